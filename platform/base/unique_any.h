// One owner for every kind of handle.
//
// UniqueAny<Handle, Close> holds one handle and calls Close on it when it goes, is reset or is
// replaced. Each API declares its owner in one line beside its close function, for example
//   using UniqueHkey = UniqueAny<HKEY, RegCloseKey>;
// so that no module writes an owner class of its own. Invalid is the value that means "no
// handle" (nullptr for pointer handles, -1 for a file descriptor); Close is never called on it.
// put() closes what is held before it hands out the address, so reusing the owner as an
// out-parameter cannot leak. Move-only: a handle has one owner.
#pragma once

#include <utility>

namespace vantrel {

template <class Handle, auto Close, auto Invalid = nullptr>
class UniqueAny {
 public:
  static constexpr Handle kInvalid = static_cast<Handle>(Invalid);

  UniqueAny() noexcept = default;
  explicit UniqueAny(Handle handle) noexcept : handle_(handle) {}
  UniqueAny(UniqueAny&& other) noexcept : handle_(other.release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  ~UniqueAny() { reset(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != kInvalid; }

  // Gives the handle to the caller, who closes it.
  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, kInvalid); }
  void reset(Handle handle = kInvalid) noexcept {
    const Handle old = std::exchange(handle_, handle);
    if (old != kInvalid) static_cast<void>(Close(old));
  }
  Handle* put() noexcept {
    reset();
    return &handle_;
  }

 private:
  Handle handle_ = kInvalid;
};

}  // namespace vantrel
