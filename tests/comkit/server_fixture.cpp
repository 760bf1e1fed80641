/*
 * Registers the test server library as a COM in-process server and lets tests look at the loaded
 * copy without loading it themselves. Registration puts the library's path in the registry, from
 * where COM loads it on demand. The query functions borrow that copy for one call and report when
 * there is none. SetUp and TearDown frame each test, and TearDown expects the library to be gone
 * again.
 */
#include "tests/comkit/server_fixture.h"

#include <dlfcn.h>

#include "platform/base/posix_owners.h"
#include "platform/base/wstring.h"
#include "platform/registry/registry.h"

namespace comkit_test {

namespace {

// dlopen without loading: a reference to the copy COM holds, dropped on the way out.
class LoadedServer {
 public:
  // RTLD_NOLOAD gives null when the library is not in the process; otherwise it adds a reference,
  // which the owner has to drop.
  LoadedServer() : handle_(dlopen(COMKIT_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD)) {}

  explicit operator bool() const { return static_cast<bool>(handle_); }
  template <class F>
  F* Export(const char* name) const {
    return reinterpret_cast<F*>(dlsym(handle_.get(), name));
  }

 private:
  vantrel::UniqueLibrary handle_;
};

}  // namespace

void RegisterServerClass(REFCLSID clsid) {
  const std::u16string key = u"CLSID\\" + vantrel::GuidToWide(clsid) + u"\\InprocServer32";
  const std::u16string path = vantrel::Utf8ToWide(COMKIT_TEST_SERVER);
  vantrel::UniqueHkey hkey;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                            hkey.put(), nullptr),
            ERROR_SUCCESS);
  // The null name sets the key's default value, and the size in bytes counts the terminator.
  ASSERT_EQ(RegSetValueExW(hkey.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
}

bool ServerLoaded() { return static_cast<bool>(LoadedServer()); }

std::optional<HRESULT> ServerCanUnloadNow() {
  const LoadedServer server;
  // An empty result keeps "not loaded" apart from the server's own S_FALSE.
  if (!server) return std::nullopt;
  return server.Export<HRESULT()>("DllCanUnloadNow")();
}

HRESULT ServerGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  const LoadedServer server;
  if (!server) return CO_E_DLLNOTFOUND;
  return server.Export<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(clsid, iid, out);
}

void ServerTest::SetUp() {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  RegisterServerClass(CLSID_TestWidget);
  RegisterServerClass(CLSID_TestLoner);
}

void ServerTest::TearDown() {
  // Has to come before the check, to unload a server that is no longer in use, and the check
  // before CoUninitialize, which would unload it regardless.
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ServerLoaded()) << "an object or lock of the test server outlived the test";
  CoUninitialize();
}

}  // namespace comkit_test
