// Test support: the test server libraries as the tests load and inspect them.
#pragma once

#include <dlfcn.h>

#include <string>

#include "platform/base/posix_owners.h"
#include "platform/base/wintypes.h"

namespace vantrel::testing {

// True while the library at path is loaded in this process.
inline bool IsLoaded(const std::string& path) {
  const UniqueLibrary handle(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD));
  return static_cast<bool>(handle);
}

// Calls one of the library's exports (DllRegisterServer, ...) and lets the library go again.
inline HRESULT CallExport(const std::string& path, const char* name) {
  const UniqueLibrary handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!handle) return static_cast<HRESULT>(0x8007007Eu);
  auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(handle.get(), name));
  return entry != nullptr ? entry() : static_cast<HRESULT>(0x8007007Fu);
}

}  // namespace vantrel::testing
