// The process-wide table of kernel objects behind HANDLEs, shared by events, threads and waits.
//
// One lock guards the table and every object's signalled state, and one condition variable
// announces every change. That makes a wait on several objects (and the wait-all case that
// consumes several auto-reset events at once) a plain check under one lock; the system waits on a
// handful of objects, so waking every waiter on a change costs nothing that matters.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/wintypes.h"

namespace vantrel::kernel {

class Object {
 public:
  virtual ~Object() = default;
  // Both called with Kernel::mutex held.
  virtual bool Signalled() const = 0;
  // What a satisfied wait does to the object: an auto-reset event resets.
  virtual void Consume() {}
};

struct Kernel {
  std::mutex mutex;
  std::condition_variable changed;
  // Handle values are never reused, so a stale handle cannot reach a newer object.
  std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects;
  std::uintptr_t nextHandle = 0x1000;
};

// Never destroyed: detached threads may still signal their objects while the process exits.
Kernel& TheKernel();

// Registers object and returns its new handle.
HANDLE Insert(std::shared_ptr<Object> object);

// The object behind handle, or null when it is not a live handle of type T. Needs the lock.
template <class T>
std::shared_ptr<T> FindLocked(Kernel& kernel, HANDLE handle) {
  const auto it = kernel.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == kernel.objects.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
}

}  // namespace vantrel::kernel
