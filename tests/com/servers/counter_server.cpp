// libVantrelTestCounter: the Counter class, which can be aggregated.
#include "tests/com/servers/server_module.h"

namespace {

// Has two IUnknown faces. Inner owns the reference count and the object's identity, while the
// ICounter methods forward to controlling_, which is the outer object in an aggregate and Inner
// otherwise. Clients of an aggregate thus see one identity and one count.
class Counter final : public ICounter {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // An aggregate's outer object may ask only for the inner object's own IUnknown.
    if (outer != nullptr && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    // The count starts at 1 for this function. A successful QueryInterface adds the caller's
    // reference, and the Release below drops ours, leaving 1. If the query fails, that Release
    // reaches 0 and deletes the object.
    auto* counter = new Counter(outer);
    const HRESULT hr = counter->inner_.QueryInterface(iid, object);
    counter->inner_.Release();
    return hr;
  }

  // ICounter's IUnknown: the controlling unknown (the outer object's when aggregated).
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return controlling_->QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return controlling_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return controlling_->Release(); }

  STDMETHODIMP Increment(LONG* value) override {
    if (value == nullptr) return E_POINTER;
    *value = ++count_;
    return S_OK;
  }
  STDMETHODIMP Count(LONG* value) override {
    if (value == nullptr) return E_POINTER;
    *value = count_;
    return S_OK;
  }

 private:
  // The non-delegating IUnknown: the object's own identity and reference count.
  class Inner final : public IUnknown {
   public:
    explicit Inner(Counter& owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
      if (object == nullptr) return E_POINTER;
      if (iid == IID_IUnknown) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
      }
      if (iid == IID_ICounter) {
        *object = static_cast<ICounter*>(&owner_);
        // Goes through the owner so that the reference is counted by the controlling unknown,
        // which in an aggregate is the outer object.
        owner_.AddRef();
        return S_OK;
      }
      *object = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
      const ULONG left = --refs_;
      // This destroys the Inner as well, since it is a member of the owner, so the result is
      // returned from a local.
      if (left == 0) delete &owner_;
      return left;
    }

   private:
    Counter& owner_;
    ULONG refs_ = 1;
  };

  explicit Counter(IUnknown* outer) : inner_(*this), controlling_(outer != nullptr ? outer : &inner_) {
    // Counts the living object, so DllCanUnloadNow answers S_FALSE until the destructor gives the
    // lock back.
    test_server::Lock();
  }
  ~Counter() { test_server::Unlock(); }

  Inner inner_;
  // Holds no reference: the outer object owns the inner one, and a counted pointer back would keep
  // both alive.
  IUnknown* controlling_;
  LONG count_ = 0;
};

}  // namespace

VANTREL_TEST_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The output is already null here, so a refused class leaves no stale pointer behind.
  if (clsid != CLSID_TestCounter) return CLASS_E_CLASSNOTAVAILABLE;
  return test_server::GetFactory<Counter>(iid, object);
}

VANTREL_TEST_EXPORT HRESULT DllCanUnloadNow() { return test_server::Locks() == 0 ? S_OK : S_FALSE; }

VANTREL_TEST_EXPORT HRESULT DllRegisterServer() {
  return test_server::RegisterClass(CLSID_TestCounter, kCounterProgId, u"Vantrel test counter");
}

VANTREL_TEST_EXPORT HRESULT DllUnregisterServer() {
  return test_server::UnregisterClass(CLSID_TestCounter, kCounterProgId);
}
