// Drawing an object into a container's DC: IViewObject, IViewObject2 and IViewObjectEx, in slot
// order with their standard IIDs, with the view-status, hit-test and extent-mode constants.
#pragma once

#include "platform/com/interface_id.h"
#include "platform/ole/data_object.h"
#include "platform/ole/ole_types.h"

constexpr IID IID_IViewObject = vantrel::GuidLiteral("{0000010D-0000-0000-C000-000000000046}");
constexpr IID IID_IViewObject2 = vantrel::GuidLiteral("{00000127-0000-0000-C000-000000000046}");
constexpr IID IID_IViewObjectEx = vantrel::GuidLiteral("{3AF24292-0C96-11CE-A0CF-00AA00600AB8}");

// GetViewStatus (VIEWSTATUS).
constexpr DWORD VIEWSTATUS_OPAQUE = 1;
// Each VIEWSTATUS value is a single bit, so GetViewStatus can return several in one DWORD: 1 | 16
// = 17 reports OPAQUE and SURFACE together.
constexpr DWORD VIEWSTATUS_SOLIDBKGND = 2;
constexpr DWORD VIEWSTATUS_DVASPECTOPAQUE = 4;
constexpr DWORD VIEWSTATUS_DVASPECTTRANSPARENT = 8;
constexpr DWORD VIEWSTATUS_SURFACE = 16;
constexpr DWORD VIEWSTATUS_3DSURFACE = 32;

// QueryHitPoint / QueryHitRect (HITRESULT).
constexpr DWORD HITRESULT_OUTSIDE = 0;
// Unlike the status bits above, these are consecutive values and a query answers with exactly one.
// Testing them with & would go wrong: HITRESULT_HIT (3) contains the bits of both TRANSPARENT and
// CLOSE.
constexpr DWORD HITRESULT_TRANSPARENT = 1;
constexpr DWORD HITRESULT_CLOSE = 2;
constexpr DWORD HITRESULT_HIT = 3;

// GetNaturalExtent's request (DVEXTENTMODE).
constexpr DWORD DVEXTENT_CONTENT = 0;
constexpr DWORD DVEXTENT_INTEGRAL = 1;

// The caller sets cb to sizeof(DVEXTENTINFO). The members are all built from 32-bit fields, so
// there is no padding and the size is 16 bytes on 32-bit and 64-bit builds alike.
struct DVEXTENTINFO {
  ULONG cb;
  DWORD dwExtentMode;
  SIZEL sizelProposed;
};

// Draw's callback: a long drawing asks it now and then whether to go on.
using ContinueDrawing = BOOL (*)(ULONG_PTR);

// The order of declaration is the binary contract: IUnknown takes slots 0 to 2 and Draw must be
// slot 3. Moving or inserting a method makes callers built against the standard layout call the
// wrong function.
struct IViewObject : IUnknown {
  // Output goes to drawDc; targetDc only describes the device being drawn for. continueArgument is
  // handed back unchanged to shouldContinue, whose FALSE asks the object to stop.
  STDMETHOD(Draw)(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc, HDC drawDc,
                  LPCRECTL bounds, LPCRECTL windowBounds, ContinueDrawing shouldContinue,
                  ULONG_PTR continueArgument) PURE;  // 3
  STDMETHOD(GetColorSet)(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc,
                         LOGPALETTE** colors) PURE;                                     // 4
  // The DWORD written to *freeze is the token Unfreeze needs to undo this one freeze.
  STDMETHOD(Freeze)(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) PURE;     // 5
  STDMETHOD(Unfreeze)(DWORD freeze) PURE;                                                // 6
  // There is no connection token here: the object holds one advise sink, a new call replaces it,
  // and a null sink ends the notifications.
  STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* sink) PURE;               // 7
  STDMETHOD(GetAdvise)(DWORD* aspects, DWORD* advf, IAdviseSink** sink) PURE;            // 8
};

struct IViewObject2 : IViewObject {
  STDMETHOD(GetExtent)(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) PURE;  // 9
};

// Single inheritance keeps slots 3 to 9 where the base interfaces put them, so a pointer to this
// interface also works as an IViewObject or IViewObject2 pointer.
struct IViewObjectEx : IViewObject2 {
  STDMETHOD(GetRect)(DWORD aspect, LPRECTL rect) PURE;                                                     // 10
  STDMETHOD(GetViewStatus)(DWORD* status) PURE;                                                            // 11
  // The answer is the HITRESULT in *hit; the HRESULT only tells whether the query itself worked.
  STDMETHOD(QueryHitPoint)(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint, DWORD* hit) PURE;  // 12
  STDMETHOD(QueryHitRect)(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG closeHint, DWORD* hit) PURE;  // 13
  STDMETHOD(GetNaturalExtent)(DWORD aspect, LONG index, DVTARGETDEVICE* device, HDC targetDc,
                              DVEXTENTINFO* info, LPSIZEL size) PURE;  // 14
};

VANTREL_DECLARE_IID(IViewObject, IID_IViewObject)
VANTREL_DECLARE_IID(IViewObject2, IID_IViewObject2)
VANTREL_DECLARE_IID(IViewObjectEx, IID_IViewObjectEx)
