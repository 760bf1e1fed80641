// Small COM objects for the tests.
#pragma once

#include <atomic>

#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace vantrel::testing {

// An object on the test's stack that counts its references (starting at 1, the test's own) and
// never deletes itself. It answers IUnknown and IDispatch; its value property is the VT_I4 1808.
class CountedObject final : public IDispatch {
 public:
  CountedObject() = default;
  CountedObject(const CountedObject&) = delete;
  CountedObject& operator=(const CountedObject&) = delete;

  IUnknown* AddRefed() {
    AddRef();
    return this;
  }
  IDispatch* Dispatch() { return this; }
  ULONG References() const { return refs_; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      AddRef();
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (member != DISPID_VALUE || (flags & DISPATCH_PROPERTYGET) == 0 || params->cArgs != 0 || result == nullptr)
      return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_I4;
    result->lVal = 1808;
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace vantrel::testing
