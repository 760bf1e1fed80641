// halvern-register: writes or removes the plug-in's class entries in the registry that
// VANTREL_REGISTRY names and adds the plug-in to the sidebar host's list through the host's
// registrar (when the host is installed), so that a host can show it before the library
// registers itself. Every failure is one line on stderr and exit status 1.
//
//   halvern-register /path/to/libHalvernVantrel.so     register
//   halvern-register --remove                          remove
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "host/contract/sidebar_contract.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/com/com_ptr.h"
#include "platform/registry/registry.h"

namespace {

namespace sb = vantrel::sidebar;
using vantrel::ComPtr;
using vantrel::UniqueBstr;
using vantrel::UniqueVariant;

// The plug-in's class. main writes it to the registry and AddToSidebar hands the same text to the
// registrar as the component's name, so the two must not drift apart.
constexpr const char16_t* kClsid = u"{020E665D-53D9-428F-8735-B4B6CC72DC43}";
// The options page the plug-in names; a host creates it by this class.
constexpr const char16_t* kPageClsid = u"{49232B22-CAC6-4804-B70E-52B476E0B5C9}";

// Creates the key, with any parents it lacks, or opens it if it is there, then sets one string
// value; a null name sets the key's default value. A failure is printed here, so callers only
// stop.
bool Write(const std::u16string& key, const char16_t* name, const std::u16string& value) {
  vantrel::UniqueHkey k;
  LSTATUS result =
      RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(), nullptr);
  if (result == ERROR_SUCCESS) {
    // REG_SZ data is counted in bytes and includes the terminator: "Apartment" has 9 characters,
    // so (9 + 1) * 2 = 20 bytes.
    result = RegSetValueExW(k.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  }
  if (result != ERROR_SUCCESS) {
    std::fprintf(stderr, "halvern-register: cannot write HKEY_CLASSES_ROOT\\%s (error %ld)\n",
                 vantrel::WideToUtf8(key).c_str(), static_cast<long>(result));
  }
  return result == ERROR_SUCCESS;
}

HRESULT NotAdded(const char* why, HRESULT hr) {
  std::fprintf(stderr, "halvern-register: not added to the sidebar: %s (0x%08X)\n", why, static_cast<unsigned>(hr));
  return hr;
}

// What the registrar shows for the plug-in: a vector of name and value strings, alternating.
HRESULT Describe(const std::u16string& library, UniqueVariant& description) {
  // Each name must stay directly before its value, as the pairs are told apart by position alone.
  // The icon is given as the library's path, a comma and a number.
  const std::u16string values[] = {u"Title", u"Tarvane Rovad Vadudaz", u"Description",
                                   u"Retrieve international stock and index information from Tarvane", u"Icon",
                                   library + u",230"};
  vantrel::UniqueSafeArray array(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(std::size(values))));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(std::size(values)); ++i) {
    UniqueVariant value;
    // The type tag is set only after the string exists, so a failed allocation never leaves a
    // variant that claims to hold a BSTR.
    value->bstrVal = SysAllocString(values[i].c_str());
    if (value->bstrVal == nullptr) return E_OUTOFMEMORY;
    value->vt = VT_BSTR;
    // SafeArrayPutElement stores a copy of the variant, so value still owns its own string
    // afterwards.
    if (const HRESULT hr = SafeArrayPutElement(array.get(), &i, value.get()); FAILED(hr)) return hr;
  }
  description->vt = VT_ARRAY | VT_VARIANT;
  // release() gives the array up to the description; until this point an early return leaves it
  // with the local owner.
  description->parray = array.release();
  return S_OK;
}

// The host's own list of display plug-ins: the registrar's sequence for one plug-in.
HRESULT AddToSidebar(const std::u16string& library) {
  ComPtr<sb::IPluginRegistrar> registrar;
  HRESULT hr = CoCreateInstance(sb::CLSID_PluginRegistrar, nullptr, CLSCTX_INPROC_SERVER, sb::IID_IPluginRegistrar,
                                registrar.put_void());
  if (FAILED(hr)) return NotAdded("the sidebar host's registrar cannot be created", hr);
  UniqueVariant description;
  if (FAILED(hr = Describe(library, description))) return NotAdded("the plug-in's description cannot be made", hr);
  // Both strings are made before registration begins, so running out of memory here leaves nothing
  // to undo.
  const UniqueBstr component{std::u16string_view(kClsid)};
  const UniqueBstr kind{std::u16string_view(sb::kDisplayPluginRegistrationName)};
  if (!component || !kind) return NotAdded("out of memory", E_OUTOFMEMORY);

  if (FAILED(hr = registrar->BeginRegistration(component.get(), *description.get())))
    return NotAdded("the registrar refused to begin", hr);
  // Once begun, a step that fails takes the half-made registration out again.
  const auto undo = [&](const char* why, HRESULT failed) {
    // The result is not looked at, so the error reported is the one from the step that failed.
    registrar->RemoveRegistration(component.get());
    return NotAdded(why, failed);
  };
  ComPtr<IDispatch> object;
  if (FAILED(hr = registrar->GetRegistrationObject(kind.get(), object.put())))
    return undo("the registrar has no display plug-in registration", hr);
  ComPtr<sb::IDisplayPluginRegistration> registration;
  // GetRegistrationObject yields a plain IDispatch; AddDisplayPlugin needs the typed interface, so
  // the object is asked for it.
  if (FAILED(hr = object.As(sb::IID_IDisplayPluginRegistration, registration.put())))
    return undo("the display plug-in registration has the wrong interface", hr);
  if (FAILED(hr = registration->AddDisplayPlugin(component.get(), VARIANT_FALSE)))
    return undo("the display plug-in was refused", hr);
  if (FAILED(hr = registrar->EndRegistration())) return undo("the registration could not be completed", hr);
  return S_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: halvern-register LIBRARY | --remove\n");
    return 2;
  }
  const std::u16string clsidKey = std::u16string(u"CLSID\\") + kClsid;
  const std::u16string pageKey = std::u16string(u"CLSID\\") + kPageClsid;
  if (std::strcmp(argv[1], "--remove") == 0) {
    // Each tree goes with its subkeys, so InprocServer32, ProgID and CurVer need no calls of their
    // own.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, clsidKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, pageKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin.1");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin");
    return 0;
  }
  char absolute[4096];
  // The registry needs an absolute path, because a host loads the library from its own working
  // directory. realpath also fails if the file does not exist.
  if (realpath(argv[1], absolute) == nullptr) {
    std::fprintf(stderr, "halvern-register: no such library: %s\n", argv[1]);
    return 1;
  }
  const std::u16string library = vantrel::Utf8ToWide(absolute);
  // The && chain stops at the first write that fails, so one line is printed at most.
  const bool ok = Write(clsidKey, nullptr, u"Tarvane Rovad Vadudaz") &&
                  Write(clsidKey + u"\\InprocServer32", nullptr, library) &&
                  Write(clsidKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment") &&
                  Write(clsidKey + u"\\ProgID", nullptr, u"HalvernVantrel.Plugin.1") &&
                  Write(u"HalvernVantrel.Plugin.1\\CLSID", nullptr, kClsid) &&
                  Write(u"HalvernVantrel.Plugin\\CLSID", nullptr, kClsid) &&
                  Write(u"HalvernVantrel.Plugin\\CurVer", nullptr, u"HalvernVantrel.Plugin.1") &&
                  Write(pageKey, nullptr, u"Tarvane PropertyPage Class") &&
                  Write(pageKey + u"\\InprocServer32", nullptr, library) &&
                  Write(pageKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment");
  if (!ok) return 1;
  if (const HRESULT hr = CoInitialize(nullptr); FAILED(hr)) {
    NotAdded("COM cannot be initialised", hr);
    return 1;
  }
  // The COM pointers are locals of AddToSidebar, so they are let go before CoUninitialize runs.
  // The registry entries are already written by now and stay if this step fails.
  const HRESULT hr = AddToSidebar(library);
  CoUninitialize();
  return SUCCEEDED(hr) ? 0 : 1;
}
