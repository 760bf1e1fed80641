// The sidebar host's contract with its display plug-ins: the interfaces either side implements,
// with their IIDs and CLSIDs and their methods in vtable slot order (IUnknown 0-2, IDispatch 3-6
// where an interface derives from it). The plug-in and the host both include this one
// declaration; a test calls through the raw vtables to pin the slots.
//
// Slots the plug-in never calls still exist, so that the slot numbers of those it does call
// hold; the host gives them plain behaviour of its own.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi_types.h"

struct IPicture;

namespace vantrel::sidebar {

// Display states the host reports through IPanelSite::QueryDisplayState.
constexpr long kStateExpanded = 1;
constexpr long kStateTitleOnly = 2;  // collapsed to the title, which rotates quotes
constexpr long kStateFloating = 3;

// Bits of IPanelItemHandler::ItemAction: the user's choices on a row, as the host sends them.
constexpr long kItemActionOpen = 0x1;            // open the row (what OpenItem does)
constexpr long kItemActionNotInteresting = 0x2;  // the user marks the row as not of interest

constexpr IID IID_IPanelNotify = GuidLiteral("{047ED090-1514-4731-9452-C1147CF8FC15}");
constexpr IID IID_IPanelItemHandler = GuidLiteral("{2BF1B7EE-DC5C-4F05-8DFA-273D6C199567}");
constexpr IID IID_IPanel = GuidLiteral("{5E72293F-05C2-4C1A-8E4E-3158EC3D8574}");
constexpr IID IID_IPanelItem = GuidLiteral("{666677EB-2C7A-4393-ABB1-A5994E8D09CB}");
constexpr IID IID_IPanelItemHandle = GuidLiteral("{0F561F9B-1706-43DE-A9BB-4DC5D047A100}");
constexpr IID IID_IPanelSite = GuidLiteral("{E7C0BEB7-446B-43BF-83E3-5EC37A9DBCC8}");
constexpr IID IID_IPluginRegistrar = GuidLiteral("{B7BC8A9B-DC73-42D4-AB7D-17178619C8E4}");
// The registration object's interface; the plug-in reaches it only through the registrar.
constexpr IID IID_IDisplayPluginRegistration = GuidLiteral("{5A1C7E0B-3F52-4D8E-9B64-2E7A0C9D41F3}");

constexpr CLSID CLSID_PanelService = GuidLiteral("{77679773-B804-400F-9C88-598CDD099E2F}");
constexpr CLSID CLSID_PanelItem = GuidLiteral("{E622966D-28A0-43C2-A5B8-0CAF622A6711}");
constexpr CLSID CLSID_PluginRegistrar = GuidLiteral("{AC129136-EB1C-4FFF-B0A2-6D6761BE4138}");
// The outside class that the details control's registered helper class aggregates.
constexpr CLSID CLSID_DispatchBase = GuidLiteral("{FACE4234-6A8F-48AB-898A-237F6529C70E}");

inline constexpr const char16_t* kDisplayPluginRegistrationName = u"Halvern.DisplayPluginRegistration";

struct IPanelItemHandle;

// Implemented by the plug-in object.
struct IPanelNotify : IUnknown {
  STDMETHOD(NotifyCommand)(long command) PURE;     // 3
  STDMETHOD(NotifyDisplayState)(long state) PURE;  // 4
};

// Implemented by each row (it aggregates the host's PanelItem). E_NOTIMPL leaves the action to
// the host.
struct IPanelItemHandler : IUnknown {
  STDMETHOD(DrawItem)(long state, HDC dc, RECT* bounds) PURE;  // 3
  STDMETHOD(MeasureItem)(long width, long* height) PURE;      // 4
  STDMETHOD(OpenItem)() PURE;                                 // 5
  STDMETHOD(ShowItemTip)(long x, long y) PURE;                // 6
  STDMETHOD(DropOnItem)(IUnknown* data) PURE;                 // 7
  STDMETHOD(CreateDetailsView)(BSTR* title, long* flags, IUnknown** control, long reserved) PURE;  // 8
  STDMETHOD(ItemAction)(long action) PURE;  // 9
  STDMETHOD(RemoveItem)(long reason) PURE;  // 10
};

// The panel service, aggregated by the plug-in object.
struct IPanel : IDispatch {
  STDMETHOD(PutTitle)(BSTR title) PURE;                          // 7
  STDMETHOD(PutOptions)(long mask, long options) PURE;          // 8
  STDMETHOD(PutIcons)(IPicture* small, IPicture* large) PURE;   // 9
  STDMETHOD(PutAbout)(BSTR about) PURE;                         // 10
  STDMETHOD(InsertItem)(IPanelItemHandle* item, long flags) PURE;  // 11
  STDMETHOD(GetItemCount)(long* count) PURE;                    // 12
  STDMETHOD(ClearItems)() PURE;                                 // 13
};

// A row's host side, aggregated by each row.
struct IPanelItem : IDispatch {
  STDMETHOD(PutTag)(VARIANT tag) PURE;           // 7
  STDMETHOD(GetTag)(VARIANT* tag) PURE;          // 8
  STDMETHOD(PutImage)(IPicture* image) PURE;     // 9
  STDMETHOD(GetImage)(IPicture** image) PURE;    // 10
  STDMETHOD(PutTime)(DATE time) PURE;            // 11
  STDMETHOD(GetTime)(DATE* time) PURE;           // 12
  STDMETHOD(PutTitleLine)(BSTR text) PURE;       // 13
  STDMETHOD(GetTitleLine)(BSTR* text) PURE;      // 14
  STDMETHOD(PutOrigin)(BSTR text) PURE;          // 15
  STDMETHOD(GetOrigin)(BSTR* text) PURE;         // 16
  STDMETHOD(PutValueLine)(BSTR text) PURE;       // 17
  STDMETHOD(GetValueLine)(BSTR* text) PURE;      // 18
  STDMETHOD(PutToolTip)(BSTR text) PURE;         // 19
  STDMETHOD(GetToolTip)(BSTR* text) PURE;        // 20
  STDMETHOD(PutMode)(long mode) PURE;            // 21
  STDMETHOD(GetMode)(long* mode) PURE;           // 22
  STDMETHOD(PutStyle)(long style) PURE;          // 23
  STDMETHOD(PutLongName)(BSTR text) PURE;        // 24
  STDMETHOD(GetStyle)(long* style) PURE;         // 25
  STDMETHOD(GetLongName)(BSTR* text) PURE;       // 26
};

// What InsertItem takes: the row's identity towards the panel.
struct IPanelItemHandle : IUnknown {
  STDMETHOD(GetItemId)(long* id) PURE;  // 3
};

// The site the host gives to the plug-in's IObjectWithSite.
struct IPanelSite : IDispatch {
  STDMETHOD(GetPanelWidth)(long* width) PURE;            // 7
  STDMETHOD(RequestRedraw)() PURE;                       // 8
  STDMETHOD(ShowDetails)(IPanelItemHandler* row) PURE;   // 9
  STDMETHOD(QueryDisplayState)(long* state) PURE;        // 10 (in: a default, out: the state)
};

// The host's registrar for its plug-ins.
struct IPluginRegistrar : IDispatch {
  STDMETHOD(BeginRegistration)(BSTR component, VARIANT description) PURE;  // 7
  STDMETHOD(GetRegistrationObject)(BSTR kind, IDispatch** object) PURE;   // 8
  STDMETHOD(EndRegistration)() PURE;                                       // 9
  STDMETHOD(RemoveRegistration)(BSTR component) PURE;                      // 10
};

// The registration object for display plug-ins.
struct IDisplayPluginRegistration : IDispatch {
  STDMETHOD(AddDisplayPlugin)(BSTR component, VARIANT_BOOL plugin) PURE;  // 7
};

}  // namespace vantrel::sidebar
