// ComObject<T>: a comkit class made into a COM object, and the creators that make one.
//
// ComObject<T> derives from the class and supplies IUnknown for every interface it inherits.
// Plain, QueryInterface answers from the class's interface table and the object deletes itself
// on its last Release. Aggregated (made with an outer unknown), every interface of the class
// delegates QueryInterface, AddRef and Release to the outer object, and the creator hands the
// outer object the separate non-delegating IUnknown that owns the reference count.
// Only the creators below make a ComObject; nothing else news or deletes one.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "platform/comkit/class_factory.h"
#include "platform/com/com_ptr.h"
#include "platform/comkit/interface_table.h"
#include "platform/comkit/module.h"
#include "platform/comkit/object_root.h"

namespace vantrel::comkit {

template <class T>
concept ComkitClass = std::is_base_of_v<ObjectRoot, T> && requires { T::Interfaces(); };

template <class T>
class ComObject final : public T {
 public:
  template <class... Args>
  explicit ComObject(IUnknown* outer, Args&&... args) : T(std::forward<Args>(args)...), nonDelegating_(this) {
    ObjectRoot::outer_ = outer;
    ObjectRoot::identity_ = kTable[0].cast(this);
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (ObjectRoot::outer_ != nullptr) return ObjectRoot::outer_->QueryInterface(iid, out);
    return InternalQueryInterface(iid, out);
  }
  STDMETHODIMP_(ULONG) AddRef() override {
    if (ObjectRoot::outer_ != nullptr) return ObjectRoot::outer_->AddRef();
    return InternalAddRef();
  }
  STDMETHODIMP_(ULONG) Release() override {
    if (ObjectRoot::outer_ != nullptr) return ObjectRoot::outer_->Release();
    return InternalRelease();
  }

  // The table's answer, never delegated.
  HRESULT InternalQueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) return Answer(ObjectRoot::identity_, out);
    for (const auto& entry : kTable) {
      switch (entry.kind) {
        case Kind::kInterface:
          if (IsEqualIID(iid, entry.iid)) return Answer(entry.cast(this), out);
          break;
        case Kind::kAggregate:
          if (IsEqualIID(iid, entry.iid) && SUCCEEDED(QueryInner(entry, iid, out))) return S_OK;
          break;
        case Kind::kAggregateBlind:
          if (SUCCEEDED(QueryInner(entry, iid, out))) return S_OK;
          break;
      }
    }
    return E_NOINTERFACE;
  }
  ULONG InternalAddRef() { return ObjectRoot::refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG InternalRelease() {
    const ULONG left = ObjectRoot::refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) Destroy();
    return left;
  }

  // What the outer object holds when this one is aggregated.
  IUnknown* NonDelegatingUnknown() { return &nonDelegating_; }

  // The class's FinalConstruct, with an exception turned into an HRESULT.
  HRESULT GuardedFinalConstruct() noexcept {
    try {
      return this->FinalConstruct();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  using Kind = typename InterfaceEntry<T>::Kind;
  static constexpr auto kTable = T::Interfaces();
  static_assert(kTable.size() > 0 && kTable[0].kind == Kind::kInterface,
                "the first interface table entry is the object's identity and must be one of its interfaces");

  class NonDelegating final : public IUnknown {
   public:
    explicit NonDelegating(ComObject* owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
      if (out == nullptr) return E_POINTER;
      if (IsEqualIID(iid, IID_IUnknown)) {
        *out = static_cast<IUnknown*>(this);
        owner_->InternalAddRef();
        return S_OK;
      }
      return owner_->InternalQueryInterface(iid, out);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return owner_->InternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_->InternalRelease(); }

   private:
    ComObject* const owner_;
  };

  static HRESULT Answer(IUnknown* p, void** out) {
    *out = p;
    p->AddRef();  // through the answered interface, so an aggregated object counts on its outer
    return S_OK;
  }

  HRESULT QueryInner(const InterfaceEntry<T>& entry, REFIID iid, void** out) {
    return (static_cast<T&>(*this).*entry.inner).Query(ObjectRoot::ControllingUnknown(), iid, out);
  }

  void Destroy() {
    // Pinned at one while tearing down, so that references taken and dropped on the way (an
    // inner object's release calling back into its outer one) cannot start a second teardown.
    ObjectRoot::refs_.store(1, std::memory_order_relaxed);
    this->FinalRelease();
    for (const auto& entry : kTable)
      if (entry.kind != Kind::kInterface) (static_cast<T&>(*this).*entry.inner).Reset();
    delete this;
  }

  NonDelegating nonDelegating_;
};

// The creator of a class: IClassFactory::CreateInstance for T. With an outer unknown, T must be
// aggregatable and iid must be IID_IUnknown, else CLASS_E_NOAGGREGATION; the result is then the
// non-delegating IUnknown. E_OUTOFMEMORY when memory runs out, FinalConstruct's failure, or
// E_NOINTERFACE; *out is null on every failure and the object is gone.
template <ComkitClass T>
HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr && (!T::kAggregatable || !IsEqualIID(iid, IID_IUnknown))) return CLASS_E_NOAGGREGATION;
  ComObject<T>* object = nullptr;
  try {
    object = new ComObject<T>(outer);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
  object->InternalAddRef();  // holds the object while FinalConstruct hands out references
  HRESULT hr = object->GuardedFinalConstruct();
  if (SUCCEEDED(hr)) {
    if (outer != nullptr) {
      *out = object->NonDelegatingUnknown();
      object->InternalAddRef();
    } else {
      hr = object->InternalQueryInterface(iid, out);
    }
  }
  object->InternalRelease();  // the last one when the creation failed
  return hr;
}

// A plain object made directly by the library's own code, with constructor arguments; it holds
// one reference. Null when memory runs out or FinalConstruct fails.
template <ComkitClass T, class... Args>
ComPtr<ComObject<T>> MakeObject(Args&&... args) noexcept {
  ComPtr<ComObject<T>> object;
  try {
    object = ComPtr<ComObject<T>>(new ComObject<T>(nullptr, std::forward<Args>(args)...));
  } catch (...) {
    return nullptr;
  }
  if (FAILED(object->GuardedFinalConstruct())) return nullptr;
  return object;
}

// A class table row: ClassOf<CTestObject>(CLSID_TestObject).
template <ComkitClass T>
constexpr ClassEntry ClassOf(const CLSID& clsid) {
  return {clsid, &CreateInstance<T>};
}

template <ComkitClass T>
ComPtr<IClassFactory> MakeClassFactory() {
  return MakeClassFactory(&CreateInstance<T>);
}

}  // namespace vantrel::comkit
