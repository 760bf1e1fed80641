// A second process for the registry tests: writes keys under HKEY_CURRENT_USER\PREFIX.
//   registry_writer write PREFIX COUNT   COUNT keys, each with its values in one transaction
//   registry_writer hold PREFIX COUNT    one committed key "before", then COUNT keys in a
//                                        transaction left open; says "ready" and waits
//   registry_writer loop PREFIX          keys with two values each, one transaction per key,
//                                        until killed; says "started" after the first
//   registry_writer churn PREFIX COUNT   re-registers, until killed: PREFIX deleted and made
//                                        again with COUNT keys, each with "gen" = the round, in
//                                        one transaction a round; says "started" after the first
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/wstring.h"
#include "platform/registry/registry.h"
#include "platform/registry/transaction.h"

namespace {

LSTATUS WriteKey(const std::u16string& prefix, long i) {
  const std::u16string path = prefix + u"\\k" + vantrel::Utf8ToWide(std::to_string(i));
  vantrel::UniqueHkey key;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                                   nullptr);
  const DWORD value = static_cast<DWORD>(i);
  if (status == ERROR_SUCCESS)
    status = RegSetValueExW(key.get(), u"a", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  if (status == ERROR_SUCCESS)
    status = RegSetValueExW(key.get(), u"b", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  return status;
}

LSTATUS WriteKeyInTransaction(const std::u16string& prefix, long i) {
  vantrel::RegistryTransaction transaction;
  if (transaction.Status() != ERROR_SUCCESS) return transaction.Status();
  const LSTATUS status = WriteKey(prefix, i);
  return status == ERROR_SUCCESS ? transaction.Commit() : status;
}

LSTATUS Reregister(const std::u16string& prefix, long count, DWORD round) {
  vantrel::RegistryTransaction transaction;
  LSTATUS status = transaction.Status();
  if (status != ERROR_SUCCESS) return status;
  status = RegDeleteTreeW(HKEY_CURRENT_USER, prefix.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
  for (long i = 0; i < count; ++i) {
    const std::u16string path = prefix + u"\\k" + vantrel::Utf8ToWide(std::to_string(i));
    vantrel::UniqueHkey key;
    status =
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
    if (status == ERROR_SUCCESS)
      status = RegSetValueExW(key.get(), u"gen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&round), sizeof round);
    if (status != ERROR_SUCCESS) return status;
  }
  return transaction.Commit();
}

int Fail(const char* what, LSTATUS status) {
  std::fprintf(stderr, "registry_writer: %s failed with %ld\n", what, static_cast<long>(status));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  const std::u16string prefix = vantrel::Utf8ToWide(argv[2]);
  const long count = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
  if (mode == "write") {
    for (long i = 0; i < count; ++i) {
      const LSTATUS status = WriteKeyInTransaction(prefix, i);
      if (status != ERROR_SUCCESS) return Fail("write", status);
    }
    return 0;
  }
  if (mode == "hold") {
    vantrel::UniqueHkey before;
    const std::u16string path = prefix + u"\\before";
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, before.put(), nullptr);
    if (status != ERROR_SUCCESS) return Fail("before", status);
    vantrel::RegistryTransaction transaction;
    for (long i = 0; i < count; ++i) {
      if ((status = WriteKey(prefix, i)) != ERROR_SUCCESS) return Fail("hold", status);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (true) ::pause();
  }
  if (mode == "loop") {
    for (long i = 0;; ++i) {
      const LSTATUS status = WriteKeyInTransaction(prefix, i);
      if (status != ERROR_SUCCESS) return Fail("loop", status);
      if (i == 0) {
        std::printf("started\n");
        std::fflush(stdout);
      }
    }
  }
  if (mode == "churn") {
    for (DWORD round = 1;; ++round) {
      const LSTATUS status = Reregister(prefix, count, round);
      if (status != ERROR_SUCCESS) return Fail("churn", status);
      if (round == 1) {
        std::printf("started\n");
        std::fflush(stdout);
      }
    }
  }
  return 2;
}
