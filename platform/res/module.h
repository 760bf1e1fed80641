// Module instance handles and the registration of each module's own resources.
//
// A module's HINSTANCE is its load address, as on Windows: the base that the dynamic loader
// reports for an address inside it. Handles are distinct per loaded module and stay valid while it
// is loaded. Each module that embeds resources (cmake/Resources.cmake) registers them under its
// handle from a static initializer and withdraws them when it is unloaded.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

namespace vantrel::res {

// The module that holds `address` (code or data), or null when no loaded module does.
HINSTANCE ModuleOf(const void* address);
// The executable's handle: what a null module stands for.
HINSTANCE MainModule();

// Makes `blob` (vantrel-rc's layout, aligned to 8, left in place and unchanged while registered)
// the resources of `module`. False, with a line of debugger output, for a malformed blob or a
// module that has resources already.
bool RegisterModuleResources(HINSTANCE module, const void* blob, std::size_t size);
// Withdraws what RegisterModuleResources(module, blob, ...) registered; anything else is ignored.
void UnregisterModuleResources(HINSTANCE module, const void* blob);

// Registration for a module's lifetime; the generated resource source holds one.
class ModuleResources {
 public:
  ModuleResources(HINSTANCE module, const void* blob, std::size_t size)
      : module_(module), blob_(blob), registered_(RegisterModuleResources(module, blob, size)) {}
  ~ModuleResources() {
    if (registered_) UnregisterModuleResources(module_, blob_);
  }
  ModuleResources(const ModuleResources&) = delete;
  ModuleResources& operator=(const ModuleResources&) = delete;

 private:
  HINSTANCE module_;
  const void* blob_;
  bool registered_;
};

namespace {
// The handle of the module whose code calls this. Internal linkage gives every translation unit
// its own anchor, linked into the module that unit belongs to; an exported symbol could be
// resolved to another module's copy of the same name.
inline HINSTANCE ThisModule() {
  static const char anchor = 0;
  return ModuleOf(&anchor);
}
}  // namespace

}  // namespace vantrel::res
