// Controls: IOleControl, IOleControlSite, IQuickActivate and ISpecifyPropertyPages, in slot order
// with their standard IIDs, with CONTROLINFO, QACONTAINER/QACONTROL, CAUUID and their flags.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/interface_id.h"
#include "platform/ole/data_object.h"
#include "platform/ole/ole_object.h"
#include "platform/ole/ole_types.h"

// Adds what a control needs beyond plain embedding: keyboard handling, ambient properties,
// coordinate conversion, property pages and a shortcut for setting up. IOleControl is the
// container's way into the control and IOleControlSite the way back; for example,
// OnControlInfoChanged tells the container to call GetControlInfo again. IQuickActivate folds the
// exchange of sites, sinks and status into one call, with QACONTAINER going in and QACONTROL
// coming out.
constexpr IID IID_IOleControl = vantrel::GuidLiteral("{B196B288-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IOleControlSite = vantrel::GuidLiteral("{B196B289-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IQuickActivate = vantrel::GuidLiteral("{CF51ED10-62FE-11CF-BF86-00A0C9034836}");
constexpr IID IID_ISpecifyPropertyPages = vantrel::GuidLiteral("{B196B28B-BAB4-101A-B69C-00AA00341D07}");

// The control's keyboard needs; the accelerator table belongs to the control.
struct CONTROLINFO {
  ULONG cb;
  HACCEL hAccel;
  USHORT cAccel;
  DWORD dwFlags;
};
using LPCONTROLINFO = CONTROLINFO*;
// While such a control has the focus, the container must not let Return or Escape press its
// default or cancel button.
constexpr DWORD CTRLINFO_EATS_RETURN = 1;
constexpr DWORD CTRLINFO_EATS_ESCAPE = 2;

// TransformCoords directions and kinds (XFORMCOORDS).
constexpr DWORD XFORMCOORDS_POSITION = 0x1;
// One kind is combined with one direction: a position from HIMETRIC to container units is 0x1 |
// 0x4 = 0x5. They differ because a position depends on the origin and a size does not.
constexpr DWORD XFORMCOORDS_SIZE = 0x2;
constexpr DWORD XFORMCOORDS_HIMETRICTOCONTAINER = 0x4;
constexpr DWORD XFORMCOORDS_CONTAINERTOHIMETRIC = 0x8;
constexpr DWORD XFORMCOORDS_EVENTCOMPAT = 0x10;

// Everything a container hands a control in one QuickActivate call; cbSize first.
struct QACONTAINER {
  ULONG cbSize;
  // The interface pointers in this structure are lent for the call; a control that keeps one takes
  // its own reference.
  IOleClientSite* pClientSite;
  IAdviseSinkEx* pAdviseSink;
  IPropertyNotifySink* pPropertyNotifySink;
  IUnknown* pUnkEventSink;
  DWORD dwAmbientFlags;
  // An OLE_COLOR may name a system colour instead of holding RGB, so it needs translating before
  // it is drawn with.
  DWORD colorFore;  // OLE_COLOR
  DWORD colorBack;  // OLE_COLOR
  IFont* pFont;
  IOleUndoManager* pUndoMgr;
  DWORD dwAppearance;
  LONG lcid;
  HPALETTE hpal;
  IBindHost* pBindHost;
  // The struct keyword declares the type on the spot, as its definition comes further down.
  struct IOleControlSite* pOleControlSite;
  IServiceProvider* pServiceProvider;
};

// What the control answers; the caller sets cbSize.
struct QACONTROL {
  ULONG cbSize;
  DWORD dwMiscStatus;
  DWORD dwViewStatus;
  // This cookie and the next are what the container later passes to Unadvise to disconnect the
  // sinks it supplied.
  DWORD dwEventCookie;
  DWORD dwPropNotifyCookie;
  DWORD dwPointerActivationPolicy;
};

// QACONTAINER::dwAmbientFlags.
constexpr DWORD QACONTAINER_SHOWHATCHING = 0x1;
// The flags are single bits and combine: user mode with a dead UI is 0x4 | 0x10 = 0x14.
constexpr DWORD QACONTAINER_SHOWGRABHANDLES = 0x2;
constexpr DWORD QACONTAINER_USERMODE = 0x4;
constexpr DWORD QACONTAINER_DISPLAYASDEFAULT = 0x8;
constexpr DWORD QACONTAINER_UIDEAD = 0x10;
constexpr DWORD QACONTAINER_AUTOCLIP = 0x20;
constexpr DWORD QACONTAINER_MESSAGEREFLECT = 0x40;
constexpr DWORD QACONTAINER_SUPPORTSMNEMONICS = 0x80;

// A counted array of GUIDs in task memory (CoTaskMemAlloc), the receiver frees pElems.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

struct IOleControl : IUnknown {
  STDMETHOD(GetControlInfo)(CONTROLINFO* info) PURE;    // 3
  STDMETHOD(OnMnemonic)(MSG* msg) PURE;                 // 4
  // DISPID_UNKNOWN means that several properties may have changed, so the control rereads those it
  // uses.
  STDMETHOD(OnAmbientPropertyChange)(DISPID dispid) PURE;  // 5
  // Calls nest: after two with TRUE, events stay frozen until the second FALSE.
  STDMETHOD(FreezeEvents)(BOOL freeze) PURE;            // 6
};

struct IOleControlSite : IUnknown {
  STDMETHOD(OnControlInfoChanged)() PURE;                                       // 3
  STDMETHOD(LockInPlaceActive)(BOOL lock) PURE;                                 // 4
  STDMETHOD(GetExtendedControl)(IDispatch** control) PURE;                      // 5
  // Both points are in-out: the direction in flags decides which is read and which is written.
  STDMETHOD(TransformCoords)(POINTL* himetric, POINTF* container, DWORD flags) PURE;  // 6
  STDMETHOD(TranslateAccelerator)(MSG* msg, DWORD modifiers) PURE;              // 7
  STDMETHOD(OnFocus)(BOOL gotFocus) PURE;                                       // 8
  STDMETHOD(ShowPropertyFrame)() PURE;                                          // 9
};

struct IQuickActivate : IUnknown {
  // Comes before the control loads its saved state, and replaces the separate site and advise
  // calls.
  STDMETHOD(QuickActivate)(QACONTAINER* container, QACONTROL* control) PURE;  // 3
  STDMETHOD(SetContentExtent)(LPSIZEL size) PURE;                             // 4
  STDMETHOD(GetContentExtent)(LPSIZEL size) PURE;                             // 5
};

struct ISpecifyPropertyPages : IUnknown {
  STDMETHOD(GetPages)(CAUUID* pages) PURE;  // 3
};

VANTREL_DECLARE_IID(IOleControl, IID_IOleControl)
VANTREL_DECLARE_IID(IOleControlSite, IID_IOleControlSite)
VANTREL_DECLARE_IID(IQuickActivate, IID_IQuickActivate)
VANTREL_DECLARE_IID(ISpecifyPropertyPages, IID_ISpecifyPropertyPages)
