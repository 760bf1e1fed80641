// Data transfer and change notification: IAdviseSink(Ex), IDataObject, the format and advise
// enumerators and IOleAdviseHolder, in slot order with their standard IIDs.
#pragma once

#include "platform/com/interface_id.h"
#include "platform/ole/ole_types.h"

// Lets an object hand out its data in a negotiated format and report changes to those who asked to
// hear of them. A consumer describes what it wants in a FORMATETC, receives a STGMEDIUM from an
// IDataObject, and can register an IAdviseSink there with DAdvise, keeping the returned number to
// end the registration. IOleAdviseHolder runs a second list of sinks, for rename, save and close.
// The methods are virtual, so declaration order is the binary contract: the trailing numbers are
// vtable slots, counted from zero with IUnknown in 0 to 2.
constexpr IID IID_IAdviseSink = vantrel::GuidLiteral("{0000010F-0000-0000-C000-000000000046}");
constexpr IID IID_IAdviseSinkEx = vantrel::GuidLiteral("{3AF24290-0C96-11CE-A0CF-00AA00600AB8}");
constexpr IID IID_IDataObject = vantrel::GuidLiteral("{0000010E-0000-0000-C000-000000000046}");
constexpr IID IID_IEnumFORMATETC = vantrel::GuidLiteral("{00000103-0000-0000-C000-000000000046}");
constexpr IID IID_IEnumSTATDATA = vantrel::GuidLiteral("{00000105-0000-0000-C000-000000000046}");
constexpr IID IID_IOleAdviseHolder = vantrel::GuidLiteral("{00000111-0000-0000-C000-000000000046}");

// The sink's methods are asynchronous notifications: they return nothing.
struct IAdviseSink : IUnknown {
  // The medium still belongs to the data object, so the sink copies what it needs during the call
  // and does not release it.
  STDMETHOD_(void, OnDataChange)(FORMATETC* format, STGMEDIUM* medium) PURE;  // 3
  STDMETHOD_(void, OnViewChange)(DWORD aspect, LONG index) PURE;              // 4
  STDMETHOD_(void, OnRename)(IMoniker* moniker) PURE;                         // 5
  STDMETHOD_(void, OnSave)() PURE;                                            // 6
  STDMETHOD_(void, OnClose)() PURE;                                           // 7
};
using LPADVISESINK = IAdviseSink*;

// Deriving keeps slots 3 to 7 as they are and puts the new method at 8, so a caller that knows
// just IAdviseSink can use the same pointer.
struct IAdviseSinkEx : IAdviseSink {
  STDMETHOD_(void, OnViewStatusChange)(DWORD viewStatus) PURE;  // 8
};

struct IEnumFORMATETC : IUnknown {
  // S_FALSE reports that fewer than count items were left, with fetched telling how many arrived.
  // By COM convention fetched may be null when count is 1.
  STDMETHOD(Next)(ULONG count, FORMATETC* formats, ULONG* fetched) PURE;  // 3
  STDMETHOD(Skip)(ULONG count) PURE;                                      // 4
  STDMETHOD(Reset)() PURE;                                                // 5
  STDMETHOD(Clone)(IEnumFORMATETC** copy) PURE;                           // 6
};

struct IEnumSTATDATA : IUnknown {
  STDMETHOD(Next)(ULONG count, STATDATA* items, ULONG* fetched) PURE;  // 3
  STDMETHOD(Skip)(ULONG count) PURE;                                   // 4
  STDMETHOD(Reset)() PURE;                                             // 5
  STDMETHOD(Clone)(IEnumSTATDATA** copy) PURE;                         // 6
};

struct IDataObject : IUnknown {
  // Here the object provides the medium and the caller frees it with ReleaseStgMedium; in
  // GetDataHere the caller brings the medium and the object fills it.
  STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) PURE;                                 // 3
  STDMETHOD(GetDataHere)(FORMATETC* format, STGMEDIUM* medium) PURE;                             // 4
  STDMETHOD(QueryGetData)(FORMATETC* format) PURE;                                               // 5
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* in, FORMATETC* out) PURE;                          // 6
  // When release is TRUE and the call succeeds, the medium passes to the data object; otherwise
  // the caller must still free it.
  STDMETHOD(SetData)(FORMATETC* format, STGMEDIUM* medium, BOOL release) PURE;                   // 7
  STDMETHOD(EnumFormatEtc)(DWORD direction, IEnumFORMATETC** formats) PURE;                      // 8
  STDMETHOD(DAdvise)(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) PURE;  // 9
  STDMETHOD(DUnadvise)(DWORD connection) PURE;                                                   // 10
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** advises) PURE;                                          // 11
};
using LPDATAOBJECT = IDataObject*;

struct IOleAdviseHolder : IUnknown {
  STDMETHOD(Advise)(IAdviseSink* sink, DWORD* connection) PURE;  // 3
  STDMETHOD(Unadvise)(DWORD connection) PURE;                    // 4
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** advises) PURE;           // 5
  STDMETHOD(SendOnRename)(IMoniker* moniker) PURE;               // 6
  STDMETHOD(SendOnSave)() PURE;                                  // 7
  STDMETHOD(SendOnClose)() PURE;                                 // 8
};

VANTREL_DECLARE_IID(IAdviseSink, IID_IAdviseSink)
VANTREL_DECLARE_IID(IAdviseSinkEx, IID_IAdviseSinkEx)
VANTREL_DECLARE_IID(IEnumFORMATETC, IID_IEnumFORMATETC)
VANTREL_DECLARE_IID(IEnumSTATDATA, IID_IEnumSTATDATA)
VANTREL_DECLARE_IID(IDataObject, IID_IDataObject)
VANTREL_DECLARE_IID(IOleAdviseHolder, IID_IOleAdviseHolder)
