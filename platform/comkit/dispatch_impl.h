// IDispatch served from a type library: the mix-in for a class that implements a dual interface.
//
// Replaces: the class library's dispatch implementation over type information. GetTypeInfoCount
// answers 1; GetTypeInfo, GetIDsOfNames and Invoke use the interface's ITypeInfo, with the
// object itself as the instance, so late-bound calls land on the vtable slots the type library
// gives. The library is found by LIBID and version for the library this class is compiled into
// (ThisModule()): its own resource TYPELIB 1 first, else the registered one, loaded once per
// module and kept (platform/typelib/module_typelib.h).
// Leaves out: more than one type information object per object, locales (every LCID is
// accepted and ignored), IDispatchEx.
// Fails: whatever finding the type information fails with (for example TYPE_E_ELEMENTNOTFOUND
// when the library does not describe the interface, TYPE_E_LIBNOTREGISTERED when there is no
// library), DISP_E_BADINDEX for a type information index other than 0, DISP_E_UNKNOWNINTERFACE
// for an Invoke whose reserved IID is not IID_NULL, and ITypeInfo::Invoke's errors.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/com_ptr.h"
#include "platform/comkit/module.h"
#include "platform/typelib/module_typelib.h"

namespace vantrel::comkit {

// The methods are hidden, as comkit's are: another library's copy of the same instantiation
// must never be the one called, since each finds the type library of the library it is in.
template <class Interface, const IID* Iid, const GUID* LibId, WORD Major = 1, WORD Minor = 0>
class DispatchImpl : public Interface {
 public:
  [[gnu::visibility("hidden")]] STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }

  [[gnu::visibility("hidden")]] STDMETHODIMP GetTypeInfo(UINT index, LCID /*locale*/, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return FindTypeInfo(info);
  }

  [[gnu::visibility("hidden")]] STDMETHODIMP GetIDsOfNames(REFIID /*reserved*/, LPOLESTR* names, UINT count,
                                                           LCID /*locale*/, DISPID* ids) override {
    ComPtr<ITypeInfo> info;
    const HRESULT hr = FindTypeInfo(info.put());
    if (FAILED(hr)) return hr;
    return info->GetIDsOfNames(names, count, ids);
  }

  [[gnu::visibility("hidden")]] STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID /*locale*/, WORD flags,
                                                    DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                                    UINT* argumentError) override {
    if (reserved != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    ComPtr<ITypeInfo> info;
    const HRESULT hr = FindTypeInfo(info.put());
    if (FAILED(hr)) return hr;
    return info->Invoke(static_cast<Interface*>(this), member, flags, params, result, exception, argumentError);
  }

 private:
  [[gnu::visibility("hidden")]] static HRESULT FindTypeInfo(ITypeInfo** info) {
    return typelib::GetModuleTypeInfo(ThisModule().Instance(), *LibId, Major, Minor, *Iid, info);
  }
};

}  // namespace vantrel::comkit
