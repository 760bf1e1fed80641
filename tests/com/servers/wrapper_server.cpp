// libVantrelTestWrapper: the Wrapper class, which finds Counter by its ProgID and aggregates it.
#include "platform/com/classes.h"
#include "tests/com/servers/server_module.h"

namespace {

// A non-aggregatable outer object. It owns the counter through counter_, and its lifetime follows
// refs_ alone.
class Wrapper final : public IWrapper {
 public:
  // The new object starts with one reference, which belongs to this function. A successful
  // QueryInterface adds the caller's, so the Release below leaves 1. If a step fails, the same
  // Release takes the count to 0 and deletes the object.
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* wrapper = new Wrapper;
    HRESULT hr = wrapper->CreateCounter();
    if (SUCCEEDED(hr)) hr = wrapper->QueryInterface(iid, object);
    wrapper->Release();
    return hr;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IWrapper) {
      *object = static_cast<IWrapper*>(this);
      AddRef();
      return S_OK;
    }
    // Everything else is the aggregated counter's to answer.
    *object = nullptr;
    return counter_ != nullptr ? counter_->QueryInterface(iid, object) : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP Name(BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = SysAllocString(u"Wrapper");
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  Wrapper() { test_server::Lock(); }
  ~Wrapper() {
    refs_ = 1;  // the inner object's last release must not bring this one back to zero
    if (counter_ != nullptr) counter_->Release();
    test_server::Unlock();
  }

  // Runs while Create still holds its reference. If the ProgID lookup fails, counter_ stays null,
  // which QueryInterface and the destructor both check for.
  HRESULT CreateCounter() {
    CLSID clsid{};
    const HRESULT hr = CLSIDFromProgID(kCounterProgId, &clsid);
    if (FAILED(hr)) return hr;
    // The outer pointer is the same IWrapper pointer that QueryInterface hands out for IUnknown,
    // which keeps one identity. COM requires an aggregated object to be asked for IID_IUnknown
    // first.
    return CoCreateInstance(clsid, static_cast<IWrapper*>(this), CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                            IID_IUnknown, reinterpret_cast<void**>(&counter_));
  }

  ULONG refs_ = 1;
  IUnknown* counter_ = nullptr;  // the counter's non-delegating IUnknown
};

}  // namespace

VANTREL_TEST_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_TestWrapper) return CLASS_E_CLASSNOTAVAILABLE;
  return test_server::GetFactory<Wrapper>(iid, object);
}

// Wrappers and class factories each hold a lock while they live, so the library stays loaded until
// both kinds are gone and LockServer calls are balanced.
VANTREL_TEST_EXPORT HRESULT DllCanUnloadNow() { return test_server::Locks() == 0 ? S_OK : S_FALSE; }

VANTREL_TEST_EXPORT HRESULT DllRegisterServer() {
  return test_server::RegisterClass(CLSID_TestWrapper, kWrapperProgId, u"Vantrel test wrapper");
}

VANTREL_TEST_EXPORT HRESULT DllUnregisterServer() {
  return test_server::UnregisterClass(CLSID_TestWrapper, kWrapperProgId);
}
