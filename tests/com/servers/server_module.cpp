/*
 * Keeps one lock count for the library this code is linked into, and writes or removes the
 * registry entries that let COM find its classes. Objects and factories change the count through
 * Lock and Unlock, and DllCanUnloadNow reads it through Locks. Registration and removal each do
 * their work inside a RegistryTransaction and call Commit as the last step, after the other calls
 * have succeeded.
 */
#include "tests/com/servers/server_module.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "platform/base/wstring.h"
#include "platform/registry/registry.h"
#include "platform/registry/transaction.h"

namespace test_server {

namespace {

std::atomic<LONG> g_locks{0};

// Asks the loader which file holds this function's own address, so each library that links this
// code gets its own path for InprocServer32.
std::u16string ThisLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ThisLibrary), &info) == 0 || info.dli_fname == nullptr) return {};
  return vantrel::Utf8ToWide(info.dli_fname);
}

// A null name writes the key's default value. The key is created if it is absent, together with
// missing parents.
LSTATUS SetDefault(const std::u16string& path, const std::u16string& value, const char16_t* name = nullptr) {
  vantrel::UniqueHkey key;
  LSTATUS status =
      RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr);
  if (status != ERROR_SUCCESS) return status;
  // The size is in bytes and includes the terminator: u"Apartment" has 9 characters, so (9 + 1) *
  // 2 = 20.
  return RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

}  // namespace

void Lock() { ++g_locks; }
void Unlock() { --g_locks; }
LONG Locks() { return g_locks; }

HRESULT RegisterClass(REFCLSID clsid, const char16_t* progId, const char16_t* description) {
  const std::u16string classKey = u"CLSID\\" + vantrel::GuidToWide(clsid);
  vantrel::RegistryTransaction transaction;
  LSTATUS status = transaction.Status();
  if (status == ERROR_SUCCESS) status = SetDefault(std::u16string(progId), description);
  if (status == ERROR_SUCCESS) status = SetDefault(std::u16string(progId) + u"\\CLSID", vantrel::GuidToWide(clsid));
  if (status == ERROR_SUCCESS) status = SetDefault(classKey, description);
  if (status == ERROR_SUCCESS) status = SetDefault(classKey + u"\\ProgID", progId);
  if (status == ERROR_SUCCESS) status = SetDefault(classKey + u"\\InprocServer32", ThisLibrary());
  if (status == ERROR_SUCCESS) status = SetDefault(classKey + u"\\InprocServer32", u"Apartment", u"ThreadingModel");
  if (status == ERROR_SUCCESS) status = transaction.Commit();
  return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
}

HRESULT UnregisterClass(REFCLSID clsid, const char16_t* progId) {
  const std::u16string classKey = u"CLSID\\" + vantrel::GuidToWide(clsid);
  vantrel::RegistryTransaction transaction;
  for (const std::u16string& key : {std::u16string(progId), classKey}) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    // An absent key counts as removed, so unregistering twice succeeds. Other errors return before
    // Commit.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
  }
  return HRESULT_FROM_WIN32(static_cast<DWORD>(transaction.Commit()));
}

}  // namespace test_server
