// Handle values for the objects of this folder (icons, image lists), looked up instead of
// followed.
//
// Each registry hands out base + 4 * n below its limit, never reusing a value. The bases end in
// binary 10, so no value equals a GDI handle or a system cursor (both multiples of 4); registries
// keep to ranges of their own, and every value fits the 32 bits of an OLE_HANDLE. A lookup holds the object by shared_ptr for the length of a call, so another
// thread's destroy never frees it underneath.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vantrel::icon {

template <class Handle, class Object>
class HandleRegistry {
 public:
  HandleRegistry(std::uintptr_t base, std::uintptr_t limit) : next_(base), limit_(limit) {}

  // Null when the values have run out.
  Handle Insert(std::shared_ptr<Object> object) {
    std::lock_guard lock(mutex_);
    if (next_ >= limit_) return nullptr;
    const std::uintptr_t value = next_;
    next_ += 4;
    objects_.emplace(value, std::move(object));
    return reinterpret_cast<Handle>(value);
  }
  std::shared_ptr<Object> Find(Handle handle) const {
    std::lock_guard lock(mutex_);
    auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == objects_.end() ? nullptr : found->second;
  }
  // The object, now out of the registry; null when the handle was not in it.
  std::shared_ptr<Object> Remove(Handle handle) {
    std::lock_guard lock(mutex_);
    auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == objects_.end()) return nullptr;
    std::shared_ptr<Object> object = std::move(found->second);
    objects_.erase(found);
    return object;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects_;
  std::uintptr_t next_;
  const std::uintptr_t limit_;
};

}  // namespace vantrel::icon
