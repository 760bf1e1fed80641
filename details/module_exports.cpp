// The library's class table and its COM exports. Registration runs the control's registry script
// and registers the library's own type library under the library's path; unregistration removes
// both (a type library that was never registered is no error).
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "details/control/tessaly_ctrl.h"
#include "details/res/resource_ids.h"
#include "platform/base/locale_info.h"
#include "platform/base/wstring.h"
#include "platform/comkit/comkit.h"
#include "platform/comkit/registrar/registrar.h"
#include "platform/typelib/module_typelib.h"
#include "platform/typelib/typelib.h"

namespace {

namespace comkit = vantrel::comkit;

constexpr comkit::ClassEntry kClasses[] = {comkit::ClassOf<vantrel::details::CTessalyCtrl>(CLSID_TessalyCtrl)};

// The library's file as an absolute path, as its class is registered; empty when it is unknown.
std::u16string LibraryPath() {
  const HINSTANCE module = comkit::ThisModule().Instance();
  Dl_info info{};
  if (dladdr(module, &info) == 0 || info.dli_fname == nullptr || info.dli_fbase != module) return {};
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
  return vantrel::Utf8ToWide(resolved ? resolved.get() : info.dli_fname);
}

HRESULT RegisterTypeLibrary() {
  const std::u16string path = LibraryPath();
  if (path.empty()) return E_HANDLE;
  vantrel::ComPtr<ITypeLib> lib;
  const HRESULT hr = vantrel::typelib::LoadModuleTypeLib(comkit::ThisModule().Instance(), lib.put());
  if (FAILED(hr)) return hr;
  return RegisterTypeLib(lib.Get(), path.c_str(), nullptr);
}

}  // namespace

extern "C" [[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return comkit::ThisModule().GetClassObject(kClasses, clsid, iid, out);
}

extern "C" [[gnu::visibility("default")]] HRESULT DllCanUnloadNow() { return comkit::ThisModule().CanUnloadNow(); }

extern "C" [[gnu::visibility("default")]] HRESULT DllRegisterServer() {
  const HRESULT hr = comkit::UpdateRegistryFromResource(comkit::ThisModule().Instance(), IDR_TESSALY_CTRL, true);
  if (FAILED(hr)) return hr;
  return RegisterTypeLibrary();
}

extern "C" [[gnu::visibility("default")]] HRESULT DllUnregisterServer() {
  const HRESULT hr = UnRegisterTypeLib(LIBID_Tessaly, 1, 0, LOCALE_NEUTRAL, SYS_WIN32);
  if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS) return hr;
  return comkit::UpdateRegistryFromResource(comkit::ThisModule().Instance(), IDR_TESSALY_CTRL, false);
}
