// The module object: what one server library knows about itself.
//
// Each library that links comkit has its own module, reached with ThisModule(): its instance
// handle, its lock count and the class factories it made. The symbols are hidden, so two
// libraries never share one module even though both link the same comkit code; nothing of it
// lives in the platform library.
//
// A server's exports are then one line each:
//   extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
//     return vantrel::comkit::ThisModule().GetClassObject(kClasses, clsid, iid, out);
//   }
//   extern "C" HRESULT DllCanUnloadNow() { return vantrel::comkit::ThisModule().CanUnloadNow(); }
#pragma once

#include <atomic>
#include <mutex>
#include <span>
#include <vector>

#include "platform/com/com_ptr.h"

namespace vantrel::comkit {

// Makes an object of one class: the factory's CreateInstance without the factory.
using CreatorFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

// One row of a library's class table.
struct ClassEntry {
  CLSID clsid;
  CreatorFunction create;
};

class [[gnu::visibility("hidden")]] Module {
 public:
  Module();
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The library's instance handle: its load address (vantrel::res::ModuleOf), the value the
  // resource functions take, known from the start; nothing has to set it.
  HINSTANCE Instance() const { return instance_.load(std::memory_order_acquire); }
  // For a DllMain that is handed its handle and keeps it, as a Windows one does.
  void SetInstance(HINSTANCE instance) { instance_.store(instance, std::memory_order_release); }

  // Every live object and every LockServer(TRUE) holds one lock. Both return the new count.
  LONG Lock() { return lockCount_.fetch_add(1, std::memory_order_relaxed) + 1; }
  LONG Unlock() { return lockCount_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  LONG LockCount() const { return lockCount_.load(std::memory_order_acquire); }

  // DllCanUnloadNow: S_OK when nothing holds a lock, else S_FALSE.
  HRESULT CanUnloadNow() const { return LockCount() == 0 ? S_OK : S_FALSE; }

  // DllGetClassObject over the library's class table. A class's factory is made on the first
  // request and kept until the library goes, so two requests (from any threads) get the same
  // one. CLASS_E_CLASSNOTAVAILABLE for a CLSID not in the table; E_POINTER for a null out.
  HRESULT GetClassObject(std::span<const ClassEntry> classes, REFCLSID clsid, REFIID iid, void** out);

 private:
  struct MadeFactory {
    CLSID clsid;
    ComPtr<IClassFactory> factory;
  };

  std::atomic<HINSTANCE> instance_;
  std::atomic<LONG> lockCount_{0};
  std::mutex factoriesMutex_;
  std::vector<MadeFactory> factories_;
};

// The module of the library this call is compiled into.
[[gnu::visibility("hidden")]] Module& ThisModule();

}  // namespace vantrel::comkit
