// IProvideClassInfo2 and ISupportErrorInfo: the mix-ins for what an object says about itself.
//
// ProvideClassInfo2Impl<CLSID_Widget, LIBID_WidgetLib> answers GetClassInfo with the coclass's
// type information from the type library of the library this class is compiled into, found as
// dispatch_impl.h finds it (its own TYPELIB 1 first, else the registered one), and GetGUID
// with the IID of the coclass's default source interface, read from that type information.
// SupportErrorInfoImpl<IID_IWidget, ...> says which interfaces set error information.
// Fails: E_POINTER for null out-parameters; GetClassInfo with what finding the type
// information fails with (TYPE_E_ELEMENTNOTFOUND when the library has no such coclass);
// GetGUID with E_INVALIDARG for a kind other than GUIDKIND_DEFAULT_SOURCE_DISP_IID, and with
// GetClassInfo's errors; a coclass without a default source gives IID_NULL and S_OK.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/comkit/module.h"
#include "platform/ole/class_info.h"
#include "platform/typelib/module_typelib.h"

namespace vantrel::comkit {

// The IID of the interface the coclass marks [default, source]; IID_NULL when it marks none.
HRESULT DefaultSourceIid(ITypeInfo* coclass, GUID* iid);

// Hidden, as dispatch_impl.h's are: each library's copy finds its own type library.
template <CLSID Clsid, GUID LibId, WORD Major = 1, WORD Minor = 0>
class ProvideClassInfo2Impl : public IProvideClassInfo2 {
 public:
  [[gnu::visibility("hidden")]] STDMETHODIMP GetClassInfo(ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    return typelib::GetModuleTypeInfo(ThisModule().Instance(), LibId, Major, Minor, Clsid, info);
  }

  [[gnu::visibility("hidden")]] STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    *guid = IID_NULL;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    ComPtr<ITypeInfo> coclass;
    const HRESULT hr = GetClassInfo(coclass.put());
    if (FAILED(hr)) return hr;
    return DefaultSourceIid(coclass.Get(), guid);
  }
};

template <GUID... Iids>
class SupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override {
    return ((IsEqualIID(iid, Iids)) || ...) ? S_OK : S_FALSE;
  }
};

}  // namespace vantrel::comkit
