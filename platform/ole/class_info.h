// Class information and error-information support: what an object tells about itself.
//
// Replaces: IProvideClassInfo, IProvideClassInfo2 with GUIDKIND_DEFAULT_SOURCE_DISP_IID, and
// ISupportErrorInfo, declared in slot order with their standard IIDs. Only declarations: the
// class library implements them (platform/comkit/class_info_impl.h).
// Leaves out: IProvideMultipleClassInfo, IErrorInfo and the per-thread error object.
// Fails: nothing here runs.
#pragma once

#include "platform/com/interface_id.h"
#include "platform/typelib/type_info.h"

constexpr IID IID_IProvideClassInfo = vantrel::GuidLiteral("{B196B283-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IProvideClassInfo2 = vantrel::GuidLiteral("{A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}");
constexpr IID IID_ISupportErrorInfo = vantrel::GuidLiteral("{DF0B3D60-548F-101B-8E65-08002B2BD119}");

// The one kind GetGUID knows: the IID of the coclass's default outgoing dispatch interface.
constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo : IUnknown {
  STDMETHOD(GetClassInfo)(ITypeInfo** info) PURE;  // 3
};
using LPPROVIDECLASSINFO = IProvideClassInfo*;

struct IProvideClassInfo2 : IProvideClassInfo {
  STDMETHOD(GetGUID)(DWORD kind, GUID* guid) PURE;  // 4
};
using LPPROVIDECLASSINFO2 = IProvideClassInfo2*;

struct ISupportErrorInfo : IUnknown {
  STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) PURE;  // 3
};
using LPSUPPORTERRORINFO = ISupportErrorInfo*;

VANTREL_DECLARE_IID(IProvideClassInfo, IID_IProvideClassInfo)
VANTREL_DECLARE_IID(IProvideClassInfo2, IID_IProvideClassInfo2)
VANTREL_DECLARE_IID(ISupportErrorInfo, IID_ISupportErrorInfo)
