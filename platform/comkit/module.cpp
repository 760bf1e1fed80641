// The module object of the library this file is linked into.
#include "platform/comkit/module.h"

#include <algorithm>
#include <new>

#include "platform/comkit/class_factory.h"
#include "platform/res/module.h"

namespace vantrel::comkit {

namespace {

// An address inside the library this module belongs to; its module handle is the library's, so
// resources looked up with Instance() are the library's own.
const char kAnchor = 0;

}  // namespace

Module::Module() : instance_(res::ModuleOf(&kAnchor)) {}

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
