/*
 * Finds the type information for an interface, preferring the type library embedded in the calling
 * module over a registered one. A request first searches a process-wide cache under its mutex; on
 * a miss the module's resource is loaded and checked against the requested identity, and the
 * registry is the fallback. The library that answers is cached, then asked for the interface. A
 * failed load leaves no cache entry, so the next request tries again.
 */
#include "platform/typelib/module_typelib.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/base/debugout.h"
#include "platform/com/com_ptr.h"
#include "platform/res/resources.h"
#include "platform/typelib/type_lib_object.h"
#include "platform/typelib/typelib.h"

namespace vantrel::typelib {

namespace {

struct CachedLibrary {
  HINSTANCE module;
  GUID libid;
  WORD major, minor;
  ComPtr<ITypeLib> lib;
};

struct Cache {
  std::mutex mutex;
  std::vector<CachedLibrary> entries;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // never destroyed: objects may still ask during exit
  return *cache;
}

// Library 2.3 satisfies a request for 2.1, but not one for 2.4 or 3.0. The cast requires lib to be
// this implementation's TypeLib.
bool Describes(ITypeLib* lib, REFGUID libid, WORD major, WORD minor) {
  const LibraryData& d = static_cast<TypeLib*>(lib)->Data();
  return d.guid == libid && d.major == major && d.minor >= minor;
}

}  // namespace

HRESULT LoadModuleTypeLib(HINSTANCE module, ITypeLib** lib) {
  if (lib == nullptr) return E_INVALIDARG;
  *lib = nullptr;
  if (module == nullptr) return TYPE_E_CANTLOADLIBRARY;
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), u"TYPELIB");
  if (resource == nullptr) return TYPE_E_CANTLOADLIBRARY;
  const void* data = LockResource(LoadResource(module, resource));
  const DWORD size = SizeofResource(module, resource);
  if (data == nullptr) return TYPE_E_CANTLOADLIBRARY;
  const HRESULT hr = LoadTypeLibFromMemory(data, size, lib);
  if (FAILED(hr)) {
    Dl_info info{};
    const std::string name = dladdr(module, &info) != 0 && info.dli_fname ? info.dli_fname : "a module";
    OutputDebugStringA(("The type library of " + name + " is malformed\n").c_str());
  }
  return hr;
}

HRESULT GetModuleTypeInfo(HINSTANCE module, REFGUID libid, WORD major, WORD minor, REFIID iid, ITypeInfo** info) {
  if (info == nullptr) return E_INVALIDARG;
  *info = nullptr;
  Cache& cache = TheCache();
  ComPtr<ITypeLib> lib;
  {
    std::lock_guard lock(cache.mutex);
    for (const CachedLibrary& c : cache.entries)
      if (c.module == module && c.libid == libid && c.major == major && c.minor == minor) lib = c.lib;
  }
  if (!lib) {
    // Loading happens outside the lock: a registered library may be a shared library that
    // dlopen loads, and its initializers may ask here in turn. Two threads may both load; the
    // first entry is the one found afterwards.
    HRESULT hr = LoadModuleTypeLib(module, lib.put());
    // A library with another identity is dropped here, so it takes the same registry fallback as a
    // module whose library failed to load.
    if (SUCCEEDED(hr) && !Describes(lib.Get(), libid, major, minor)) lib.Reset();
    if (!lib) {
      hr = LoadRegTypeLib(libid, major, minor, LOCALE_NEUTRAL, lib.put());
      if (FAILED(hr)) return hr;
    }
    std::lock_guard lock(cache.mutex);
    cache.entries.push_back({module, libid, major, minor, lib});
  }
  return lib->GetTypeInfoOfGuid(iid, info);
}

}  // namespace vantrel::typelib
