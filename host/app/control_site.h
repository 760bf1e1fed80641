// The container side of the details control: the client site, the in-place site and the
// in-place frame the sidebar gives the control it shows, all answered by one object around the
// details area's window (details_area.h), and the ambient properties through IDispatch.
// The frame has no menus, tool space or status line: it refuses border space and takes no
// menus; the control stays in its window. Ambients: the back colour of the area (white), user
// mode, UI not dead and the user's locale; every other one is DISP_E_MEMBERNOTFOUND, so the
// control uses its own default. The site keeps the active object the control names (for its
// keys) and a record of the calls the control made, in order, for the tests and the log.
#pragma once

#include <string>
#include <vector>

#include "host/no_type_info.h"
#include "platform/comkit/comkit.h"
#include "platform/ole/in_place.h"
#include "platform/ole/ole_object.h"

namespace vantrel::sidebar {

// The area's back colour, which the control hears as its ambient back colour.
constexpr COLORREF kDetailsBackColor = 0xFFFFFF;

class CControlSite : public comkit::ObjectRoot,
                     public IOleClientSite,
                     public IOleInPlaceSite,
                     public IOleInPlaceFrame,
                     public NoTypeInfo<IDispatch> {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CControlSite>()
        .Entry<IOleClientSite>(IID_IOleClientSite)
        .Entry<IOleInPlaceSite>(IID_IOleInPlaceSite)
        .Entry<IOleWindow, IOleInPlaceSite>(IID_IOleWindow)
        .Entry<IOleInPlaceFrame>(IID_IOleInPlaceFrame)
        .Entry<IOleInPlaceUIWindow, IOleInPlaceFrame>(IID_IOleInPlaceUIWindow)
        .Entry<IDispatch>(IID_IDispatch);
  }
  static constexpr bool kAggregatable = false;

  explicit CControlSite(HWND window) : window_(window) {}
  // The area's window is going: the site answers as if it had none.
  void Detach();

  // What the control called, in order ("OnInPlaceActivate", "ambient -709", ...).
  const std::vector<std::string>& Calls() const { return calls_; }
  // The object the control made active, null when none is.
  IOleInPlaceActiveObject* ActiveObject() const { return active_.Get(); }
  bool InPlaceActive() const { return inPlace_; }

  // IOleClientSite
  STDMETHODIMP SaveObject() override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override;
  STDMETHODIMP OnShowWindow(BOOL show) override;
  STDMETHODIMP RequestNewObjectLayout() override;

  // IOleWindow (of both the in-place site and the frame)
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override;
  STDMETHODIMP OnInPlaceActivate() override;
  STDMETHODIMP OnUIActivate() override;
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE extent) override;
  STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
  STDMETHODIMP OnInPlaceDeactivate() override;
  STDMETHODIMP DiscardUndoState() override;
  STDMETHODIMP DeactivateAndUndo() override;
  STDMETHODIMP OnPosRectChange(LPCRECT position) override;

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT border) override;
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  STDMETHODIMP SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
  STDMETHODIMP RemoveMenus(HMENU shared) override;
  STDMETHODIMP SetStatusText(LPCOLESTR text) override;
  STDMETHODIMP EnableModeless(BOOL enable) override;
  STDMETHODIMP TranslateAccelerator(LPMSG msg, WORD id) override;

  // IDispatch: the ambient properties, by DISPID only (no names, no type information).
  STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  void Note(std::string call);

  HWND window_;
  bool inPlace_ = false;
  bool uiActive_ = false;
  ComPtr<IOleInPlaceActiveObject> active_;
  std::vector<std::string> calls_;
};

}  // namespace vantrel::sidebar
