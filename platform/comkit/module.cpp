// The module object of the library this file is linked into.
#include "platform/comkit/module.h"

#include <dlfcn.h>

#include <algorithm>
#include <new>

#include "platform/comkit/class_factory.h"

namespace vantrel::comkit {

namespace {

// An address inside this library. The handle is the base the dynamic loader reports for it,
// which is the same value vantrel::res::ModuleOf gives for any address in the library, so
// resources found by Instance() are this library's own.
const char kAnchor = 0;

HINSTANCE LoadedBase(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

}  // namespace

Module::Module() : instance_(LoadedBase(&kAnchor)) {}

Module::~Module() = default;

HRESULT Module::GetClassObject(std::span<const ClassEntry> classes, REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const auto entry =
      std::find_if(classes.begin(), classes.end(), [&](const ClassEntry& e) { return IsEqualCLSID(e.clsid, clsid); });
  if (entry == classes.end()) return CLASS_E_CLASSNOTAVAILABLE;

  ComPtr<IClassFactory> factory;
  {
    std::lock_guard lock(factoriesMutex_);
    const auto made = std::find_if(factories_.begin(), factories_.end(),
                                   [&](const MadeFactory& m) { return IsEqualCLSID(m.clsid, clsid); });
    if (made != factories_.end()) {
      factory = made->factory;
    } else {
      factory = MakeClassFactory(entry->create);
      if (!factory) return E_OUTOFMEMORY;
      try {
        factories_.push_back({clsid, factory});
      } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
      }
    }
  }
  return factory->QueryInterface(iid, out);
}

Module& ThisModule() {
  static Module module;
  return module;
}

}  // namespace vantrel::comkit
