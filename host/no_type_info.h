// IDispatch for the host's own objects, whose interfaces derive from IDispatch but that describe
// no members: scripts reaching them late-bound find nothing, and early-bound callers use the
// vtable slots.
#pragma once

#include "platform/com/comerrors.h"
#include "platform/com/dispatch.h"

namespace vantrel::sidebar {

template <class Interface>
class NoTypeInfo : public Interface {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  STDMETHODIMP GetIDsOfNames(REFIID /*reserved*/, LPOLESTR* /*names*/, UINT count, LCID /*locale*/,
                             DISPID* ids) override {
    if (ids == nullptr && count > 0) return E_POINTER;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID /*member*/, REFIID /*reserved*/, LCID /*locale*/, WORD /*flags*/,
                      DISPPARAMS* /*params*/, VARIANT* /*result*/, EXCEPINFO* /*exception*/,
                      UINT* /*argumentError*/) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

}  // namespace vantrel::sidebar
