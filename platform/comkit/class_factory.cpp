// The class factory over a creator function.
#include "platform/comkit/class_factory.h"

#include <new>

namespace vantrel::comkit {

namespace {

// Serves a class by forwarding creation requests to a stored function and server locks to the
// module. The count starts at zero, and the ComPtr built in MakeClassFactory takes the first
// reference; the last Release deletes the factory.
class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(CreatorFunction create) : create_(create) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  STDMETHODIMP_(ULONG) Release() override {
    // Acquire-release ordering makes other threads' earlier work on the object visible before
    // deletion. The result is kept in a local because members are gone after delete.
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override { return create_(outer, iid, out); }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      ThisModule().Lock();
    } else {
      ThisModule().Unlock();
    }
    return S_OK;
  }

 private:
  const CreatorFunction create_;
  std::atomic<ULONG> refs_{0};
};

}  // namespace

ComPtr<IClassFactory> MakeClassFactory(CreatorFunction create) {
  // Guarantees that a factory made here has a function to call.
  if (create == nullptr) return nullptr;
  return ComPtr<IClassFactory>(new (std::nothrow) ClassFactory(create));
}

}  // namespace vantrel::comkit
