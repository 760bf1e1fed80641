// A minimal container for the control tests: a client and in-place site over a visible window,
// and a frame serving also as the document window, each writing the calls it gets to one log.
#pragma once

#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/comkit/com_object.h"
#include "platform/comkit/interface_table.h"
#include "platform/comkit/object_root.h"
#include "platform/ole/ole.h"

namespace comkit_test {

using CallLog = std::vector<std::string>;

// IOleInPlaceFrame, which is also an IOleInPlaceUIWindow; `name` prefixes its log lines.
class CTestFrame : public vantrel::comkit::ObjectRoot, public IOleInPlaceFrame {
 public:
  // The second type names the base through which an inherited interface is reached:
  // IOleInPlaceFrame derives from the other two, so one vtable serves all three.
  static constexpr auto Interfaces() {
    return vantrel::comkit::InterfaceTable<CTestFrame>()
        .Entry<IOleInPlaceFrame>()
        .Entry<IOleInPlaceUIWindow, IOleInPlaceFrame>()
        .Entry<IOleWindow, IOleInPlaceFrame>();
  }
  // The log is borrowed, not owned, and must stay valid while the frame can still be called.
  // CTestSite::GetWindowContext makes this call, so a frame has no name or window before then.
  void Attach(CallLog* log, std::string name, HWND window) {
    log_ = log;
    name_ = std::move(name);
    window_ = window;
  }
  // Returns a borrowed pointer, null when no object is active; a caller that keeps it has to add a
  // reference.
  IOleInPlaceActiveObject* Active() const { return active_.Get(); }

  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // Both requests for border space are turned down, so an object with toolbars gets no room for
  // them.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return E_NOTIMPL; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE says that the frame did not use the key, which is not a failure.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  // Null until Attach; SetActiveObject tests it before writing.
  CallLog* log_ = nullptr;
  std::string name_;
  HWND window_ = nullptr;
  // Keeps the active object alive until another, or null, is set in its place.
  vantrel::ComPtr<IOleInPlaceActiveObject> active_;
};

// IOleClientSite and IOleInPlaceSite over `window`, handing out `posRect` and the two frames.
class CTestSite : public vantrel::comkit::ObjectRoot, public IOleClientSite, public IOleInPlaceSite {
 public:
  // Both bases derive from IUnknown separately, so IOleWindow has to be routed through
  // IOleInPlaceSite, the one that inherits it.
  static constexpr auto Interfaces() {
    return vantrel::comkit::InterfaceTable<CTestSite>()
        .Entry<IOleClientSite>()
        .Entry<IOleInPlaceSite>()
        .Entry<IOleWindow, IOleInPlaceSite>();
  }
  CTestSite();
  void FinalRelease();

  // The frames write here too, through the pointer given in GetWindowContext, so calls to the site
  // and to its frames appear in one true order.
  CallLog log;
  // Set by the test. While it is null, GetWindow writes null and answers E_FAIL.
  HWND window = nullptr;
  // 180 wide and 90 high (190 - 10 by 110 - 20), and wholly inside the clip rectangle, so nothing
  // of the control is cut off.
  RECT posRect{10, 20, 190, 110};
  RECT clipRect{0, 0, 400, 300};
  // When false, CanInPlaceActivate is still logged but answers S_FALSE, which refuses activation
  // without being an error.
  bool canActivate = true;
  // Two objects of the same class, told apart in the log by the names "frame" and "document".
  vantrel::ComPtr<vantrel::comkit::ComObject<CTestFrame>> frame;
  vantrel::ComPtr<vantrel::comkit::ComObject<CTestFrame>> document;

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return Note("SaveObject"); }
  // Leaves no line in the log, and neither do GetContainer and the methods that answer E_NOTIMPL
  // outright, so expected call lists must not name them.
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override { return Note("ShowObject"); }
  STDMETHODIMP OnShowWindow(BOOL) override { return Note("OnShowWindow"); }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP GetWindow(HWND* out) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP CanInPlaceActivate() override;
  STDMETHODIMP OnInPlaceActivate() override { return Note("OnInPlaceActivate"); }
  STDMETHODIMP OnUIActivate() override { return Note("OnUIActivate"); }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** outFrame, IOleInPlaceUIWindow** outDocument, LPRECT pos,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  // The log gets the call's name without its argument, so a test cannot tell from it whether undo
  // was offered.
  STDMETHODIMP OnUIDeactivate(BOOL) override { return Note("OnUIDeactivate"); }
  STDMETHODIMP OnInPlaceDeactivate() override { return Note("OnInPlaceDeactivate"); }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  // Records the request but does not take over the rectangle: posRect stays as the test set it.
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return Note("OnPosRectChange"); }

  HRESULT Note(const char* call);
};

// A view sink counting what it hears.
class CTestSink : public vantrel::comkit::ObjectRoot, public IAdviseSinkEx {
 public:
  // IAdviseSink is answered through the derived IAdviseSinkEx, so a caller that knows just the
  // older interface reaches the same counters.
  static constexpr auto Interfaces() {
    return vantrel::comkit::InterfaceTable<CTestSink>().Entry<IAdviseSinkEx>().Entry<IAdviseSink, IAdviseSinkEx>();
  }
  int viewChanges = 0;
  int closes = 0;

  STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
  // Counts changes of whatever aspect; the arguments are not looked at.
  STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override { ++viewChanges; }
  STDMETHODIMP_(void) OnRename(IMoniker*) override {}
  STDMETHODIMP_(void) OnSave() override {}
  STDMETHODIMP_(void) OnClose() override { ++closes; }
  STDMETHODIMP_(void) OnViewStatusChange(DWORD) override {}
};

}  // namespace comkit_test
