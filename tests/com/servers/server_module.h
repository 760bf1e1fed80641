// What each test server library keeps of its own: its lock count and its registration.
#pragma once

#include "tests/com/servers/test_classes.h"

namespace test_server {

// Live objects and server locks of this library; DllCanUnloadNow says S_OK at 0.
void Lock();
void Unlock();
LONG Locks();

// Writes ProgID\CLSID and CLSID\{clsid} (with InprocServer32 naming this library) in one
// registry transaction, or removes them.
HRESULT RegisterClass(REFCLSID clsid, const char16_t* progId, const char16_t* description);
HRESULT UnregisterClass(REFCLSID clsid, const char16_t* progId);

// A class factory for T, which has a static Create(IUnknown* outer, REFIID, void**).
template <class T>
class ClassFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is made for each request and counts as a lock while it lives.
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return T::Create(outer, iid, object);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    lock ? Lock() : Unlock();
    return S_OK;
  }

  ClassFactory() { Lock(); }
  ~ClassFactory() { Unlock(); }
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

 private:
  ULONG refs_ = 1;
};

template <class T>
HRESULT GetFactory(REFIID iid, void** object) {
  auto* factory = new ClassFactory<T>;
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

}  // namespace test_server
