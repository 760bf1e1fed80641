// halvern-register: writes or removes the plug-in's class entries in the registry that
// VANTREL_REGISTRY names, so that a host can create it by CLSID or ProgID before the library
// registers itself.
//
//   halvern-register /path/to/libHalvernVantrel.so     register
//   halvern-register --remove                          remove
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/wstring.h"
#include "platform/registry/registry.h"

namespace {

// The braced text form is used twice, as the name of the key under CLSID and as the value that
// both ProgIDs map back to.
constexpr const char16_t* kClsid = u"{020E665D-53D9-428F-8735-B4B6CC72DC43}";

// A null name sets the key's default value. The key is created or, if present, opened, so
// registering again overwrites earlier values.
bool Write(const std::u16string& key, const char16_t* name, const std::u16string& value) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // REG_SZ data is sized in bytes with its terminating NUL: "Apartment" has 9 characters, so (9 +
  // 1) * 2 = 20 bytes.
  const LONG result = RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(k);
  return result == ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: halvern-register LIBRARY | --remove\n");
    return 2;
  }
  const std::u16string clsidKey = std::u16string(u"CLSID\\") + kClsid;
  if (std::strcmp(argv[1], "--remove") == 0) {
    // The results are not looked at, so removing entries that are already absent also exits with
    // 0.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, clsidKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin.1");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin");
    return 0;
  }
  char absolute[4096];
  // The host may run in another working directory, so a relative path would not do in the
  // registry. A path that cannot be resolved ends the run before any key is written.
  if (realpath(argv[1], absolute) == nullptr) {
    std::fprintf(stderr, "halvern-register: no such library: %s\n", argv[1]);
    return 1;
  }
  const std::u16string library = vantrel::Utf8ToWide(absolute);
  // The chain stops at the first failed write, and entries written before it stay. CurVer leads
  // from the unversioned ProgID to the versioned one.
  const bool ok = Write(clsidKey, nullptr, u"Tarvane Rovad Vadudaz") &&
                  Write(clsidKey + u"\\InprocServer32", nullptr, library) &&
                  Write(clsidKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment") &&
                  Write(clsidKey + u"\\ProgID", nullptr, u"HalvernVantrel.Plugin.1") &&
                  Write(u"HalvernVantrel.Plugin.1\\CLSID", nullptr, kClsid) &&
                  Write(u"HalvernVantrel.Plugin\\CLSID", nullptr, kClsid) &&
                  Write(u"HalvernVantrel.Plugin\\CurVer", nullptr, u"HalvernVantrel.Plugin.1");
  if (!ok) std::fprintf(stderr, "halvern-register: the registry could not be written\n");
  return ok ? 0 : 1;
}
