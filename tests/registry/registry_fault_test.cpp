// A re-registration on a disk that fails: each write and sync of its transaction fails once in
// turn (or the disk fills up from it on), and afterwards the registry opens and holds the old
// registration or the new one, never a part, and the failure was reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/wstring.h"
#include "platform/registry/registry.h"
#include "platform/registry/transaction.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"
#include "tests/sqlite/fault_vfs.h"

namespace {

namespace fs = std::filesystem;
using vantrel::UniqueHkey;
using vantrel::sqlite::testing::Failure;
using vantrel::sqlite::testing::FaultVfs;

constexpr const char16_t* kClassKey = u"CLSID\\{5D0C3B21-9A4E-4C7F-8B16-2E3F4A5B6C7D}";

LSTATUS SetText(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& text) {
  UniqueHkey key;
  LSTATUS status =
      RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
  if (status == ERROR_SUCCESS) status = vantrel::testing::SetString(key.get(), name, text);
  return status;
}

// What a server's registration writes, as one transaction that stops at the first failure.
LSTATUS Register(int version) {
  vantrel::RegistryTransaction transaction;
  LSTATUS status = transaction.Status();
  const std::u16string v = vantrel::Utf8ToWide(std::to_string(version));
  const std::u16string progId = u"Vantrel.FaultTest." + v;
  const std::u16string server = std::u16string(kClassKey) + u"\\InprocServer32";
  if (status == ERROR_SUCCESS) {
    status = RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  if (status == ERROR_SUCCESS) status = SetText(HKEY_CLASSES_ROOT, kClassKey, nullptr, u"Fault test " + v);
  if (status == ERROR_SUCCESS) status = SetText(HKEY_CLASSES_ROOT, server, nullptr, u"/lib/libfault" + v + u".so");
  if (status == ERROR_SUCCESS) status = SetText(HKEY_CLASSES_ROOT, server, u"ThreadingModel", u"Both");
  if (status == ERROR_SUCCESS)
    status = SetText(HKEY_CLASSES_ROOT, std::u16string(kClassKey) + u"\\ProgID", nullptr, progId);
  if (status == ERROR_SUCCESS)
    status = SetText(HKEY_CLASSES_ROOT, progId + u"\\CLSID", nullptr, u"{5D0C3B21-9A4E-4C7F-8B16-2E3F4A5B6C7D}");
  if (status == ERROR_SUCCESS) status = SetText(HKEY_CURRENT_USER, u"Software\\FaultTest", u"version", v);
  return status == ERROR_SUCCESS ? transaction.Commit() : status;
}

// Every key and value below key, one line each.
void DumpBelow(HKEY key, const std::string& path, std::string& out) {
  out += path + "\n";
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD chars = 256;
    BYTE data[1024];
    DWORD bytes = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &bytes) != ERROR_SUCCESS) break;
    out += path + " " + vantrel::WideToUtf8(std::u16string_view(name, chars)) + "=" +
           std::string(reinterpret_cast<const char*>(data), bytes) + "\n";
  }
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD chars = 256;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    UniqueHkey child;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, child.put()) != ERROR_SUCCESS) break;
    DumpBelow(child.get(), path + "\\" + vantrel::WideToUtf8(std::u16string_view(name, chars)), out);
  }
}

// Runs calls on a thread of its own, whose connection to the store closes when they return.
template <typename Calls>
void OnOwnConnection(Calls calls) {
  std::thread(calls).join();
}

class RegistryFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    OnOwnConnection([] { ASSERT_EQ(Register(1), ERROR_SUCCESS); });
    baseline_ = registry_.Folder() + "/baseline.sqlite3";
    fs::copy_file(registry_.File(), baseline_);
    oldState_ = State();
    OnOwnConnection([] { ASSERT_EQ(Register(2), ERROR_SUCCESS); });
    newState_ = State();
    ASSERT_NE(oldState_, newState_);
  }

  // Back to the old registration, with no log or index left from the last attempt.
  void Reset() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(registry_.File() + suffix);
    fs::copy_file(baseline_, registry_.File());
  }

  // The registry as a new process finds it, with the plain VFS; fails the test unless the file
  // is whole.
  std::string State() {
    EXPECT_EQ(vantrel::sqlite::testing::IntegrityOf(registry_.File()), "ok");
    std::string out;
    OnOwnConnection([&] {
      DumpBelow(HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", out);
      DumpBelow(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", out);
    });
    return out;
  }

  vantrel::testing::PrivateRegistry registry_;
  std::string baseline_;
  std::string oldState_;
  std::string newState_;
};

TEST_F(RegistryFaults, EveryFailedWriteOrSyncIsReportedAndLeavesTheOldRegistration) {
  for (const Failure failure : {Failure::kIoErrorOnce, Failure::kDiskFull}) {
    SCOPED_TRACE(vantrel::sqlite::testing::FailureName(failure));
    const std::string what = std::string("a re-registration, ") + vantrel::sqlite::testing::FailureName(failure);
    const long points = vantrel::sqlite::testing::ForEachFaultPoint(what, [&](long n) {
      Reset();
      LSTATUS status = ERROR_SUCCESS;
      bool failedInside = false;
      bool fired = false;
      {
        FaultVfs vfs;
        vfs.Arm(failure, n);
        // The thread's connection closes with the fault still armed: a full disk stays full.
        OnOwnConnection([&] {
          status = Register(2);
          failedInside = vfs.Fired();
        });
        fired = vfs.Fired();
      }
      if (failedInside) {
        EXPECT_NE(status, ERROR_SUCCESS) << "write or sync " << n << " failed unreported";
      }
      EXPECT_EQ(State(), status == ERROR_SUCCESS ? newState_ : oldState_)
          << "write or sync " << n << " answered " << status;
      return fired;
    });
    EXPECT_GT(points, 3);
  }
}

TEST_F(RegistryFaults, AfterAFailedRegistrationTheSameThreadRegistersOnceTheDiskIsWell) {
  for (const Failure failure : {Failure::kIoErrorOnce, Failure::kDiskFull}) {
    SCOPED_TRACE(vantrel::sqlite::testing::FailureName(failure));
    const std::string what =
        std::string("a re-registration, then again, ") + vantrel::sqlite::testing::FailureName(failure);
    vantrel::sqlite::testing::ForEachFaultPoint(what, [&](long n) {
      Reset();
      bool fired = false;
      {
        FaultVfs vfs;
        OnOwnConnection([&] {
          vfs.Arm(failure, n);
          const LSTATUS first = Register(2);
          fired = vfs.Fired();
          vfs.Disarm();
          if (fired) {
            EXPECT_NE(first, ERROR_SUCCESS) << "write or sync " << n;
            EXPECT_EQ(Register(2), ERROR_SUCCESS) << "after write or sync " << n;
          }
        });
      }
      EXPECT_EQ(State(), newState_) << "write or sync " << n;
      return fired;
    });
  }
}

}  // namespace
