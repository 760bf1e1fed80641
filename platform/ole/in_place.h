// In-place activation: the object's side (IOleWindow, IOleInPlaceObject(Windowless),
// IOleInPlaceActiveObject) and the container's (IOleInPlaceUIWindow, IOleInPlaceFrame,
// IOleInPlaceSite, IOleInPlaceSiteEx, IOleInPlaceSiteWindowless), in slot order with their
// standard IIDs, and the frame information a site hands out.
#pragma once

#include "platform/com/interface_id.h"
#include "platform/ole/ole_types.h"

// Carries the conversation in which an embedded object becomes active inside its container's
// window, takes over menus and border space, and gives them back. The object asks its site for
// permission, announces activation, and gets the frame, document window and rectangles from
// GetWindowContext. It then negotiates tools and menus with the frame, while the container steers
// it through IOleInPlaceObject and passes keystrokes to IOleInPlaceActiveObject. Both sides derive
// from IOleWindow, so slots 3 and 4 mean the same throughout, and the later site interfaces extend
// the earlier ones without moving a slot.
constexpr IID IID_IOleWindow = vantrel::GuidLiteral("{00000114-0000-0000-C000-000000000046}");
constexpr IID IID_IOleInPlaceObject = vantrel::GuidLiteral("{00000113-0000-0000-C000-000000000046}");
constexpr IID IID_IOleInPlaceObjectWindowless = vantrel::GuidLiteral("{1C2056CC-5EF4-101B-8BC8-00AA003E3B29}");
constexpr IID IID_IOleInPlaceActiveObject = vantrel::GuidLiteral("{00000117-0000-0000-C000-000000000046}");
constexpr IID IID_IOleInPlaceUIWindow = vantrel::GuidLiteral("{00000115-0000-0000-C000-000000000046}");
constexpr IID IID_IOleInPlaceFrame = vantrel::GuidLiteral("{00000116-0000-0000-C000-000000000046}");
constexpr IID IID_IOleInPlaceSite = vantrel::GuidLiteral("{00000119-0000-0000-C000-000000000046}");
constexpr IID IID_IOleInPlaceSiteEx = vantrel::GuidLiteral("{9C2CAD80-3424-11CF-B670-00AA004CD6D8}");
constexpr IID IID_IOleInPlaceSiteWindowless = vantrel::GuidLiteral("{922EADA0-3424-11CF-B670-00AA004CD6D8}");

// What GetWindowContext fills in about the frame; the caller sets cb first.
struct OLEINPLACEFRAMEINFO {
  UINT cb;
  BOOL fMDIApp;
  HWND hwndFrame;
  HACCEL haccel;
  UINT cAccelEntries;
};
using LPOLEINPLACEFRAMEINFO = OLEINPLACEFRAMEINFO*;

// Menu items per group of a shared menu: File, Edit, Container, Object, Window, Help.
struct OLEMENUGROUPWIDTHS {
  // The container fills elements 0, 2 and 4, the object 1, 3 and 5. With File 1, Edit 1 and
  // Container 2, the Object group starts at menu position 1 + 1 + 2 = 4.
  LONG width[6];
};
using LPOLEMENUGROUPWIDTHS = OLEMENUGROUPWIDTHS*;

// OnInPlaceActivateEx flags.
constexpr DWORD ACTIVATE_WINDOWLESS = 1;

struct IOleWindow : IUnknown {
  // A windowless object has no handle to give and fails this call while active, so a caller must
  // check the result before using window.
  STDMETHOD(GetWindow)(HWND* window) PURE;             // 3
  STDMETHOD(ContextSensitiveHelp)(BOOL enter) PURE;    // 4
};
using LPOLEWINDOW = IOleWindow*;

struct IOleInPlaceObject : IOleWindow {
  // Ends the whole in-place session, so an object that is still UI active has to take down its
  // menus and tools first; UIDeactivate does just that part.
  STDMETHOD(InPlaceDeactivate)() PURE;                               // 5
  STDMETHOD(UIDeactivate)() PURE;                                    // 6
  // posRect is the object's full place and clipRect the part that may show. With posRect
  // (10,10)-(110,60) and clipRect (0,0)-(80,100), the visible area is (10,10)-(80,60), yet the
  // object still lays itself out 100 wide.
  STDMETHOD(SetObjectRects)(LPCRECT posRect, LPCRECT clipRect) PURE;  // 7
  STDMETHOD(ReactivateAndUndo)() PURE;                               // 8
};
using LPOLEINPLACEOBJECT = IOleInPlaceObject*;

struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
  // S_FALSE means the object did not handle the message, and the container then does the default
  // processing; result counts when the object did handle it.
  STDMETHOD(OnWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) PURE;  // 9
  STDMETHOD(GetDropTarget)(IDropTarget** target) PURE;                                       // 10
};

// Declared ahead because the two interfaces refer to each other: ResizeBorder takes this one, and
// SetActiveObject takes IOleInPlaceActiveObject.
struct IOleInPlaceUIWindow;

struct IOleInPlaceActiveObject : IOleWindow {
  // S_OK tells the container that the key was consumed; S_FALSE lets it go on to its own handling.
  STDMETHOD(TranslateAccelerator)(LPMSG msg) PURE;                                               // 5
  STDMETHOD(OnFrameWindowActivate)(BOOL activate) PURE;                                          // 6
  STDMETHOD(OnDocWindowActivate)(BOOL activate) PURE;                                            // 7
  // The object answers by negotiating again on uiWindow: GetBorder, RequestBorderSpace, then
  // SetBorderSpace.
  STDMETHOD(ResizeBorder)(LPCRECT border, IOleInPlaceUIWindow* uiWindow, BOOL frameWindow) PURE;  // 8
  STDMETHOD(EnableModeless)(BOOL enable) PURE;                                                   // 9
};
using LPOLEINPLACEACTIVEOBJECT = IOleInPlaceActiveObject*;

struct IOleInPlaceUIWindow : IOleWindow {
  STDMETHOD(GetBorder)(LPRECT border) PURE;                                               // 5
  // Asks whether the widths would fit and reserves nothing; SetBorderSpace is the step that claims
  // the room.
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS widths) PURE;                             // 6
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS widths) PURE;                                 // 7
  // A null object withdraws the earlier one, which must happen on UI deactivation so that the
  // frame stops sending keys to it.
  STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* object, LPCOLESTR objectName) PURE;  // 8
};
using LPOLEINPLACEUIWINDOW = IOleInPlaceUIWindow*;

struct IOleInPlaceFrame : IOleInPlaceUIWindow {
  // The menu steps have an order: the container inserts its groups, the object adds its own
  // between them, and SetMenu installs the result. On the way out the object removes its groups
  // before RemoveMenus takes the container's.
  STDMETHOD(InsertMenus)(HMENU shared, LPOLEMENUGROUPWIDTHS widths) PURE;  // 9
  STDMETHOD(SetMenu)(HMENU shared, HOLEMENU descriptor, HWND activeObject) PURE;  // 10
  STDMETHOD(RemoveMenus)(HMENU shared) PURE;                              // 11
  STDMETHOD(SetStatusText)(LPCOLESTR text) PURE;                          // 12
  STDMETHOD(EnableModeless)(BOOL enable) PURE;                            // 13
  STDMETHOD(TranslateAccelerator)(LPMSG msg, WORD id) PURE;               // 14
};
using LPOLEINPLACEFRAME = IOleInPlaceFrame*;

struct IOleInPlaceSite : IOleWindow {
  // Asked first, since the site may refuse with S_FALSE; OnInPlaceActivate and OnUIActivate then
  // report steps being taken.
  STDMETHOD(CanInPlaceActivate)() PURE;  // 5
  STDMETHOD(OnInPlaceActivate)() PURE;   // 6
  STDMETHOD(OnUIActivate)() PURE;        // 7
  STDMETHOD(GetWindowContext)(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT posRect,
                              LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo) PURE;  // 8
  STDMETHOD(Scroll)(SIZE extent) PURE;                  // 9
  STDMETHOD(OnUIDeactivate)(BOOL undoable) PURE;        // 10
  STDMETHOD(OnInPlaceDeactivate)() PURE;                // 11
  STDMETHOD(DiscardUndoState)() PURE;                   // 12
  STDMETHOD(DeactivateAndUndo)() PURE;                  // 13
  // The object asks for a new place here and waits for the container to answer with
  // SetObjectRects, instead of moving itself.
  STDMETHOD(OnPosRectChange)(LPCRECT posRect) PURE;     // 14
};
using LPOLEINPLACESITE = IOleInPlaceSite*;

struct IOleInPlaceSiteEx : IOleInPlaceSite {
  // Called in place of OnInPlaceActivate; ACTIVATE_WINDOWLESS in flags says which kind of
  // activation it is, and noRedraw brings back whether the object can skip repainting.
  STDMETHOD(OnInPlaceActivateEx)(BOOL* noRedraw, DWORD flags) PURE;  // 15
  STDMETHOD(OnInPlaceDeactivateEx)(BOOL noRedraw) PURE;              // 16
  STDMETHOD(RequestUIActivate)() PURE;                               // 17
};

// Stands in for the window a windowless object lacks. In a class derived from this, names such as
// SetCapture and GetDC hide the global functions, which then need a leading ::.
struct IOleInPlaceSiteWindowless : IOleInPlaceSiteEx {
  STDMETHOD(CanWindowlessActivate)() PURE;                                                     // 18
  STDMETHOD(GetCapture)() PURE;                                                                // 19
  STDMETHOD(SetCapture)(BOOL capture) PURE;                                                    // 20
  STDMETHOD(GetFocus)() PURE;                                                                  // 21
  STDMETHOD(SetFocus)(BOOL focus) PURE;                                                        // 22
  // A device context obtained here goes back through ReleaseDC below, not the global function,
  // because the site may have prepared it for this object.
  STDMETHOD(GetDC)(LPCRECT rect, DWORD flags, HDC* dc) PURE;                                   // 23
  STDMETHOD(ReleaseDC)(HDC dc) PURE;                                                           // 24
  STDMETHOD(InvalidateRect)(LPCRECT rect, BOOL erase) PURE;                                    // 25
  STDMETHOD(InvalidateRgn)(HRGN region, BOOL erase) PURE;                                      // 26
  STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) PURE;                    // 27
  STDMETHOD(AdjustRect)(LPRECT rect) PURE;                                                     // 28
  STDMETHOD(OnDefWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) PURE;  // 29
};

VANTREL_DECLARE_IID(IOleWindow, IID_IOleWindow)
VANTREL_DECLARE_IID(IOleInPlaceObject, IID_IOleInPlaceObject)
VANTREL_DECLARE_IID(IOleInPlaceObjectWindowless, IID_IOleInPlaceObjectWindowless)
VANTREL_DECLARE_IID(IOleInPlaceActiveObject, IID_IOleInPlaceActiveObject)
VANTREL_DECLARE_IID(IOleInPlaceUIWindow, IID_IOleInPlaceUIWindow)
VANTREL_DECLARE_IID(IOleInPlaceFrame, IID_IOleInPlaceFrame)
VANTREL_DECLARE_IID(IOleInPlaceSite, IID_IOleInPlaceSite)
VANTREL_DECLARE_IID(IOleInPlaceSiteEx, IID_IOleInPlaceSiteEx)
VANTREL_DECLARE_IID(IOleInPlaceSiteWindowless, IID_IOleInPlaceSiteWindowless)
