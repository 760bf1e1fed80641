// halvern-register: writes or removes the plug-in's class entries in the registry that
// VANTREL_REGISTRY names and adds the plug-in to the sidebar host's list through the host's
// registrar (when the host is installed), so that a host can show it before the library
// registers itself.
//
//   halvern-register /path/to/libHalvernVantrel.so     register
//   halvern-register --remove                          remove
#include <cstdio>
#include <cstring>
#include <string>

#include "host/contract/sidebar_contract.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/registry/registry.h"

namespace {

constexpr const char16_t* kClsid = u"{020E665D-53D9-428F-8735-B4B6CC72DC43}";

bool Write(const std::u16string& key, const char16_t* name, const std::u16string& value) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG result = RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(k);
  return result == ERROR_SUCCESS;
}

// The host's own list of display plug-ins: the registrar's sequence for one plug-in.
HRESULT AddToSidebar(const std::u16string& library) {
  namespace sb = vantrel::sidebar;
  sb::IPluginRegistrar* registrar = nullptr;
  HRESULT hr = CoCreateInstance(sb::CLSID_PluginRegistrar, nullptr, CLSCTX_INPROC_SERVER, sb::IID_IPluginRegistrar,
                                reinterpret_cast<void**>(&registrar));
  if (FAILED(hr)) return hr;
  const std::u16string values[] = {u"Title", u"Tarvane Rovad Vadudaz", u"Description",
                                   u"Retrieve international stock and index information from Tarvane", u"Icon",
                                   library + u",230"};
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 6);
  for (LONG i = 0; i < 6; ++i) {
    VARIANT v{};
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(values[i].c_str());
    SafeArrayPutElement(array, &i, &v);
    VariantClear(&v);
  }
  VARIANT description{};
  description.vt = VT_ARRAY | VT_VARIANT;
  description.parray = array;
  BSTR component = SysAllocString(kClsid);
  hr = registrar->BeginRegistration(component, description);
  if (SUCCEEDED(hr)) {
    IDispatch* object = nullptr;
    BSTR kind = SysAllocString(sb::kDisplayPluginRegistrationName);
    hr = registrar->GetRegistrationObject(kind, &object);
    SysFreeString(kind);
    sb::IDisplayPluginRegistration* registration = nullptr;
    if (SUCCEEDED(hr))
      hr = object->QueryInterface(sb::IID_IDisplayPluginRegistration, reinterpret_cast<void**>(&registration));
    if (SUCCEEDED(hr)) hr = registration->AddDisplayPlugin(component, VARIANT_FALSE);
    if (SUCCEEDED(hr)) hr = registrar->EndRegistration();
    if (FAILED(hr)) registrar->RemoveRegistration(component);
    if (registration != nullptr) registration->Release();
    if (object != nullptr) object->Release();
  }
  SysFreeString(component);
  VariantClear(&description);
  registrar->Release();
  return hr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: halvern-register LIBRARY | --remove\n");
    return 2;
  }
  const std::u16string clsidKey = std::u16string(u"CLSID\\") + kClsid;
  if (std::strcmp(argv[1], "--remove") == 0) {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, clsidKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin.1");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin");
    return 0;
  }
  char absolute[4096];
  if (realpath(argv[1], absolute) == nullptr) {
    std::fprintf(stderr, "halvern-register: no such library: %s\n", argv[1]);
    return 1;
  }
  const std::u16string library = vantrel::Utf8ToWide(absolute);
  const bool ok = Write(clsidKey, nullptr, u"Tarvane Rovad Vadudaz") &&
                  Write(clsidKey + u"\\InprocServer32", nullptr, library) &&
                  Write(clsidKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment") &&
                  Write(clsidKey + u"\\ProgID", nullptr, u"HalvernVantrel.Plugin.1") &&
                  Write(u"HalvernVantrel.Plugin.1\\CLSID", nullptr, kClsid) &&
                  Write(u"HalvernVantrel.Plugin\\CLSID", nullptr, kClsid) &&
                  Write(u"HalvernVantrel.Plugin\\CurVer", nullptr, u"HalvernVantrel.Plugin.1");
  if (!ok) {
    std::fprintf(stderr, "halvern-register: the registry could not be written\n");
    return 1;
  }
  CoInitialize(nullptr);
  const HRESULT hr = AddToSidebar(library);
  CoUninitialize();
  if (FAILED(hr)) std::fprintf(stderr, "halvern-register: not added to the sidebar (0x%08X)\n", static_cast<unsigned>(hr));
  return SUCCEEDED(hr) ? 0 : 1;
}
