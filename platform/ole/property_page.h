// Property pages: the interfaces between a property frame and the pages it shows.
//
// Replaces: IPropertyPage, IPropertyPage2, IPropertyPageSite, PROPPAGEINFO and the
// PROPPAGESTATUS flags, declared in slot order with their standard IIDs. Only declarations: a
// page is written with the class library's page base (platform/comkit/property_page_impl.h),
// a frame is the host's own.
// Leaves out: OleCreatePropertyFrame and the frame itself, IPerPropertyBrowsing. IPropertyNotifySink
// is with the connection points (connection_points.h).
// Fails: nothing here runs.
//
// PROPPAGEINFO keeps the natural layout of its members, so on a 64-bit build it is 48 bytes
// (28 on a 32-bit one); a page fills cb with sizeof(PROPPAGEINFO), and a frame built with this
// header expects that.
#pragma once

#include <cstddef>

#include "platform/com/dispatch.h"
#include "platform/com/interface_id.h"
#include "platform/gdi/gdi_types.h"
#include "platform/user/user_types.h"

constexpr IID IID_IPropertyPage = vantrel::GuidLiteral("{B196B28D-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IPropertyPage2 = vantrel::GuidLiteral("{01E44665-24AC-101B-84ED-08002B2EC713}");
constexpr IID IID_IPropertyPageSite = vantrel::GuidLiteral("{B196B28C-BAB4-101A-B69C-00AA00341D07}");

// What OnStatusChange tells the frame.
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;     // a value changed: Apply has something to do
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;  // a good moment to validate and apply
constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;     // nothing left to apply

// The page's answer to GetPageInfo; the strings are task memory (CoTaskMemAlloc) the frame frees.
struct PROPPAGEINFO {
  ULONG cb;
  LPOLESTR pszTitle;
  SIZE size;  // pixels
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
};
using LPPROPPAGEINFO = PROPPAGEINFO*;

static_assert(offsetof(PROPPAGEINFO, pszTitle) == alignof(LPOLESTR) &&
                  offsetof(PROPPAGEINFO, dwHelpContext) == offsetof(PROPPAGEINFO, pszHelpFile) + sizeof(LPOLESTR),
              "PROPPAGEINFO keeps the natural layout of its members");

struct IPropertyPageSite : IUnknown {
  STDMETHOD(OnStatusChange)(DWORD flags) PURE;             // 3
  STDMETHOD(GetLocaleID)(LCID* locale) PURE;               // 4
  STDMETHOD(GetPageContainer)(IUnknown** container) PURE;  // 5
  STDMETHOD(TranslateAccelerator)(MSG* msg) PURE;          // 6
};
using LPPROPERTYPAGESITE = IPropertyPageSite*;

struct IPropertyPage : IUnknown {
  STDMETHOD(SetPageSite)(IPropertyPageSite* site) PURE;                 // 3
  STDMETHOD(Activate)(HWND parent, LPCRECT rect, BOOL modal) PURE;      // 4
  STDMETHOD(Deactivate)() PURE;                                         // 5
  STDMETHOD(GetPageInfo)(PROPPAGEINFO* info) PURE;                      // 6
  STDMETHOD(SetObjects)(ULONG count, IUnknown** objects) PURE;          // 7
  STDMETHOD(Show)(UINT command) PURE;                                   // 8
  STDMETHOD(Move)(LPCRECT rect) PURE;                                   // 9
  STDMETHOD(IsPageDirty)() PURE;                                        // 10
  STDMETHOD(Apply)() PURE;                                              // 11
  STDMETHOD(Help)(LPCOLESTR helpDirectory) PURE;                        // 12
  STDMETHOD(TranslateAccelerator)(MSG* msg) PURE;                       // 13
};
using LPPROPERTYPAGE = IPropertyPage*;

// A page that can bring one property's control into view.
struct IPropertyPage2 : IPropertyPage {
  STDMETHOD(EditProperty)(DISPID dispid) PURE;  // 14
};

VANTREL_DECLARE_IID(IPropertyPageSite, IID_IPropertyPageSite)
VANTREL_DECLARE_IID(IPropertyPage, IID_IPropertyPage)
VANTREL_DECLARE_IID(IPropertyPage2, IID_IPropertyPage2)
