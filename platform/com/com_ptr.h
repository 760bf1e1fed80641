// An owning COM interface pointer.
//
// Holds one reference. The one rule that keeps out-parameters from leaking: put(), put_void()
// and operator& release what was held before they hand out the address, so
//   factory->CreateInstance(nullptr, IID_IFoo, foo.put_void());
// can be called again on the same pointer. Use std::addressof to take the address of the
// ComPtr object itself.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/com/interface_id.h"

namespace vantrel {

template <class T>
class ComPtr {
 public:
  using Interface = T;

  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
  // Takes a new reference on p (use Attach to adopt one).
  explicit ComPtr(T* p) noexcept : p_(p) { AddRefHeld(); }
  ComPtr(const ComPtr& other) noexcept : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  // From a pointer to a derived interface or class.
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(const ComPtr<U>& other) noexcept : ComPtr(static_cast<T*>(other.Get())) {}  // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(ComPtr<U>&& other) noexcept : p_(other.Detach()) {}  // NOLINT

  ComPtr& operator=(const ComPtr& other) noexcept {
    ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  ~ComPtr() { Reset(); }

  T* Get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // Adopts p's reference without AddRef, releasing what was held.
  void Attach(T* p) noexcept {
    T* old = std::exchange(p_, p);
    if (old != nullptr) old->Release();
  }
  // Gives up the reference to the caller.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(p_, nullptr); }
  void Reset() noexcept { Attach(nullptr); }
  void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

  // For out-parameters: releases first.
  T** put() noexcept {
    Reset();
    return &p_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
  T** operator&() noexcept { return put(); }  // NOLINT(google-runtime-operator)

  // A new reference for the caller's out-parameter.
  HRESULT CopyTo(T** out) const noexcept {
    if (out == nullptr) return E_POINTER;
    *out = p_;
    AddRefHeld();
    return S_OK;
  }
  HRESULT CopyTo(REFIID iid, void** out) const noexcept {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (p_ == nullptr) return E_POINTER;
    return p_->QueryInterface(iid, out);
  }

  // QueryInterface into an out-parameter, typically &otherComPtr; E_POINTER when nothing is held.
  template <class U>
  HRESULT As(REFIID iid, U** out) const noexcept {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (p_ == nullptr) return E_POINTER;
    return p_->QueryInterface(iid, reinterpret_cast<void**>(out));
  }
  template <class U>
  ComPtr<U> As(REFIID iid) const noexcept {
    ComPtr<U> out;
    As(iid, out.put());
    return out;
  }
  // For interfaces that declared their IID (interface_id.h).
  template <HasDeclaredIid U>
  ComPtr<U> As() const noexcept {
    return As<U>(IidOf<U>());
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
  friend bool operator==(const ComPtr& a, const T* b) noexcept { return a.p_ == b; }

 private:
  void AddRefHeld() const noexcept {
    if (p_ != nullptr) p_->AddRef();
  }

  T* p_ = nullptr;
};

// Adopts an out-parameter's reference.
template <class T>
ComPtr<T> Adopt(T* p) noexcept {
  ComPtr<T> out;
  out.Attach(p);
  return out;
}

// Whether two interface pointers belong to one COM object (their IUnknown identities match).
inline bool SameObject(IUnknown* a, IUnknown* b) noexcept {
  if (a == nullptr || b == nullptr) return a == b;
  ComPtr<IUnknown> ia;
  ComPtr<IUnknown> ib;
  if (FAILED(a->QueryInterface(IID_IUnknown, ia.put_void())) || FAILED(b->QueryInterface(IID_IUnknown, ib.put_void())))
    return false;
  return ia == ib;
}

}  // namespace vantrel
