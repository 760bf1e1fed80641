// Module handles from the dynamic loader, and the table of registered resources.
#include <dlfcn.h>
#include <sys/auxv.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/base/debugout.h"
#include "platform/base/errors.h"
#include "platform/res/module.h"
#include "platform/res/module_table.h"

namespace vantrel::res {

namespace {

struct ModuleBlob {
  HINSTANCE module;
  BlobView blob;
};

class ModuleTable {
 public:
  // The search and the insertion share one exclusive lock, so two threads cannot both register the
  // same module.
  bool Add(HINSTANCE module, const BlobView& blob) {
    std::unique_lock lock(mutex_);
    if (std::any_of(modules_.begin(), modules_.end(), [&](const ModuleBlob& m) { return m.module == module; }))
      return false;
    modules_.push_back({module, blob});
    return true;
  }

  // Matching the base as well keeps a module whose second blob was refused from removing the first
  // one when it withdraws the second.
  void Remove(HINSTANCE module, const void* base) {
    std::unique_lock lock(mutex_);
    std::erase_if(modules_, [&](const ModuleBlob& m) { return m.module == module && m.blob.Base() == base; });
  }

  // Returns a copy of the view, usable after the lock is released, but the bytes it points at are
  // still the module's.
  std::optional<BlobView> Find(HINSTANCE module) const {
    std::shared_lock lock(mutex_);
    for (const ModuleBlob& m : modules_)
      if (m.module == module) return m.blob;
    return std::nullopt;
  }

 private:
  mutable std::shared_mutex mutex_;
  std::vector<ModuleBlob> modules_;
};

// Never destroyed: modules withdraw their resources from their own static destructors, which
// may run after this library's.
ModuleTable& Table() {
  // Placement new into static storage leaves no destructor to run at exit, and the static
  // pointer's initialization builds the table exactly once, even with threads racing.
  alignas(ModuleTable) static unsigned char storage[sizeof(ModuleTable)];
  static ModuleTable* const table = new (storage) ModuleTable;
  return *table;
}

}  // namespace

// Any address inside a loaded module gives that module's load base, which serves as its handle.
HINSTANCE ModuleOf(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

HINSTANCE MainModule() {
  // The executable's program headers lie in its first mapped page.
  static const HINSTANCE main = ModuleOf(reinterpret_cast<const void*>(getauxval(AT_PHDR)));
  return main;
}

namespace {

void ReportRegistration(HINSTANCE module, const char* what) {
  Dl_info info{};
  // The handle is itself an address in the module, so dladdr can find the file name from it.
  const std::string name = dladdr(module, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "a module";
  OutputDebugStringA(("The resources of " + name + " " + what + "\n").c_str());
}

}  // namespace

// The blob is checked before the table is locked, and only a view that passed is stored. Every
// refusal is reported, returns false and leaves the table as it was.
bool RegisterModuleResources(HINSTANCE module, const void* blob, std::size_t size) {
  const std::optional<BlobView> view = BlobView::Open(blob, size);
  if (module == nullptr) {
    // Null stands for the executable in every lookup, so nothing can be registered under it.
    ReportRegistration(module, "belong to no module the loader knows; they are not registered.");
    return false;
  }
  if (!view) {
    ReportRegistration(module, "are malformed; it has none.");
    return false;
  }
  if (!Table().Add(module, *view)) {
    ReportRegistration(module, "were registered already; the first ones stay.");
    return false;
  }
  return true;
}

void UnregisterModuleResources(HINSTANCE module, const void* blob) { Table().Remove(module, blob); }

// Null is swapped for the executable's handle before the search, since no entry is stored under
// null.
std::optional<BlobView> FindModuleBlob(HINSTANCE module) {
  std::optional<BlobView> blob = Table().Find(module != nullptr ? module : MainModule());
  if (!blob) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return blob;
}

}  // namespace vantrel::res
