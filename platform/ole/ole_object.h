// Embedding: IOleClientSite, IOleObject and the verb enumerator, in slot order with their
// standard IIDs, and the verb, status, close and user-type constants.
#pragma once

#include "platform/com/interface_id.h"
#include "platform/ole/data_object.h"
#include "platform/ole/ole_types.h"

constexpr IID IID_IOleClientSite = vantrel::GuidLiteral("{00000118-0000-0000-C000-000000000046}");
constexpr IID IID_IOleObject = vantrel::GuidLiteral("{00000112-0000-0000-C000-000000000046}");
constexpr IID IID_IEnumOLEVERB = vantrel::GuidLiteral("{00000104-0000-0000-C000-000000000046}");

// The predefined verbs; positive numbers are the object's own (its Verb registry entries).
constexpr LONG OLEIVERB_PRIMARY = 0;
// The predefined verbs run downwards from 0 and an object's own run upwards from 1, so a verb
// number has to stay signed all the way to DoVerb.
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr LONG OLEIVERB_PROPERTIES = -7;

// What GetMiscStatus reports (OLEMISC).
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
// Each OLEMISC value is a single bit, from 0x1 up to 0x200000 without a gap, so a status is an OR
// of them: OLEMISC_INSIDEOUT with OLEMISC_ACTIVATEWHENVISIBLE is 0x80 | 0x100 = 0x180. Test one
// with &, not ==.
constexpr DWORD OLEMISC_ONLYICONIC = 0x2;
constexpr DWORD OLEMISC_INSERTNOTREPLACE = 0x4;
constexpr DWORD OLEMISC_STATIC = 0x8;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_CANLINKBYOLE1 = 0x20;
constexpr DWORD OLEMISC_ISLINKOBJECT = 0x40;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_RENDERINGISDEVICEINDEPENDENT = 0x200;
constexpr DWORD OLEMISC_INVISIBLEATRUNTIME = 0x400;
constexpr DWORD OLEMISC_ALWAYSRUN = 0x800;
constexpr DWORD OLEMISC_ACTSLIKEBUTTON = 0x1000;
constexpr DWORD OLEMISC_ACTSLIKELABEL = 0x2000;
constexpr DWORD OLEMISC_NOUIACTIVATE = 0x4000;
constexpr DWORD OLEMISC_ALIGNABLE = 0x8000;
constexpr DWORD OLEMISC_SIMPLEFRAME = 0x10000;
// Asks the container to call SetClientSite before it loads or initialises the object, because the
// object wants to read from its site while it does so.
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;
constexpr DWORD OLEMISC_IMEMODE = 0x40000;
constexpr DWORD OLEMISC_IGNOREACTIVATEWHENVISIBLE = 0x80000;
constexpr DWORD OLEMISC_WANTSTOMENUMERGE = 0x100000;
constexpr DWORD OLEMISC_SUPPORTSMULTILEVELUNDO = 0x200000;

// Close options (OLECLOSE), user-type forms (USERCLASSTYPE), moniker requests.
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
// From here to OLEWHICHMK_OBJFULL the values are plain choices, not bits: OLEWHICHMK_OBJFULL (3)
// is not CONTAINER and OBJREL together. The groups also reuse the same numbers, so only the
// parameter a value is passed to tells them apart.
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD OLECLOSE_PROMPTSAVE = 2;
constexpr DWORD USERCLASSTYPE_FULL = 1;
constexpr DWORD USERCLASSTYPE_SHORT = 2;
constexpr DWORD USERCLASSTYPE_APPNAME = 3;
constexpr DWORD OLEGETMONIKER_ONLYIFTHERE = 1;
constexpr DWORD OLEWHICHMK_CONTAINER = 1;
constexpr DWORD OLEWHICHMK_OBJREL = 2;
constexpr DWORD OLEWHICHMK_OBJFULL = 3;

// One verb, as EnumVerbs lists it; the name is task memory.
struct OLEVERB {
  // The number to hand to DoVerb to run this verb.
  LONG lVerb;
  // Whoever receives the entry from Next frees this string with CoTaskMemFree.
  LPOLESTR lpszVerbName;
  // Menu flags (MF_*) for showing the verb as a menu item.
  DWORD fuFlags;
  DWORD grfAttribs;
};
using LPOLEVERB = OLEVERB*;

// The trailing numbers are vtable slots; IUnknown takes 0 to 2. Callers reach methods by slot, so
// reordering or inserting one breaks every binary caller without a compile error.
struct IEnumOLEVERB : IUnknown {
  // By the COM enumerator convention, S_FALSE means fewer than `count` entries were left, and
  // `fetched` may be null only when `count` is 1.
  STDMETHOD(Next)(ULONG count, OLEVERB* verbs, ULONG* fetched) PURE;  // 3
  STDMETHOD(Skip)(ULONG count) PURE;                                  // 4
  STDMETHOD(Reset)() PURE;                                            // 5
  // The copy starts at this enumerator's current position and then moves on its own; the caller
  // releases it.
  STDMETHOD(Clone)(IEnumOLEVERB** copy) PURE;                         // 6
};

// The container implements this and the embedded object calls it, the reverse of IOleObject.
struct IOleClientSite : IUnknown {
  STDMETHOD(SaveObject)() PURE;                                                    // 3
  STDMETHOD(GetMoniker)(DWORD assign, DWORD whichMoniker, IMoniker** moniker) PURE;  // 4
  // The container comes back with a reference that the caller must release.
  STDMETHOD(GetContainer)(IOleContainer** container) PURE;                         // 5
  STDMETHOD(ShowObject)() PURE;                                                    // 6
  STDMETHOD(OnShowWindow)(BOOL show) PURE;                                         // 7
  STDMETHOD(RequestNewObjectLayout)() PURE;                                        // 8
};
using LPOLECLIENTSITE = IOleClientSite*;

// The embedded object implements this for its container. Object and site usually hold references
// to each other, so the container has to break the cycle when it lets go.
struct IOleObject : IUnknown {
  // A null site detaches the object and makes it release the one it held.
  STDMETHOD(SetClientSite)(IOleClientSite* site) PURE;                                 // 3
  STDMETHOD(GetClientSite)(IOleClientSite** site) PURE;                                // 4
  STDMETHOD(SetHostNames)(LPCOLESTR containerApp, LPCOLESTR containerObject) PURE;     // 5
  // Takes one of the OLECLOSE values; where saving is called for, the object asks its site through
  // SaveObject.
  STDMETHOD(Close)(DWORD saveOption) PURE;                                             // 6
  STDMETHOD(SetMoniker)(DWORD whichMoniker, IMoniker* moniker) PURE;                   // 7
  STDMETHOD(GetMoniker)(DWORD assign, DWORD whichMoniker, IMoniker** moniker) PURE;    // 8
  STDMETHOD(InitFromData)(IDataObject* data, BOOL creation, DWORD reserved) PURE;      // 9
  STDMETHOD(GetClipboardData)(DWORD reserved, IDataObject** data) PURE;                // 10
  // One method over two lines, so it takes the single slot 11 and EnumVerbs follows at 12.
  STDMETHOD(DoVerb)(LONG verb, LPMSG msg, IOleClientSite* activeSite, LONG index, HWND parent,
                    LPCRECT posRect) PURE;                                             // 11
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** verbs) PURE;                                     // 12
  STDMETHOD(Update)() PURE;                                                            // 13
  STDMETHOD(IsUpToDate)() PURE;                                                        // 14
  STDMETHOD(GetUserClassID)(CLSID* clsid) PURE;                                        // 15
  // `form` is one of the USERCLASSTYPE values; the string is task memory that the caller frees.
  STDMETHOD(GetUserType)(DWORD form, LPOLESTR* userType) PURE;                         // 16
  // Sizes are in HIMETRIC, not pixels: 96 pixels at 96 to the inch are 2540 units.
  STDMETHOD(SetExtent)(DWORD aspect, SIZEL* size) PURE;                                // 17
  STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) PURE;                                // 18
  // The number given back in `connection` is what Unadvise needs to end this subscription.
  STDMETHOD(Advise)(IAdviseSink* sink, DWORD* connection) PURE;                        // 19
  STDMETHOD(Unadvise)(DWORD connection) PURE;                                          // 20
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** advises) PURE;                                 // 21
  STDMETHOD(GetMiscStatus)(DWORD aspect, DWORD* status) PURE;                          // 22
  STDMETHOD(SetColorScheme)(LOGPALETTE* palette) PURE;                                 // 23
};
using LPOLEOBJECT = IOleObject*;

VANTREL_DECLARE_IID(IEnumOLEVERB, IID_IEnumOLEVERB)
VANTREL_DECLARE_IID(IOleClientSite, IID_IOleClientSite)
VANTREL_DECLARE_IID(IOleObject, IID_IOleObject)
