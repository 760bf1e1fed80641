// A small activatable control for the tests of the sidebar's details area: it answers IOleObject,
// IOleInPlaceObject and IOleInPlaceActiveObject the way an in-place control does and records
// every call its container makes, in order, into a shared log. Activated, it creates its panel as
// a child of the container's window at the rectangle given: kTestControlSize pixels filled in
// kTestPanelColor, a label 204 with the price text and a link label 201 that opens the chart
// URL (details/link). Shown (OLEIVERB_SHOW) it also becomes UI active and names itself the
// frame's active object. Its TranslateAccelerator takes Enter, opening the news URL; every other
// key it leaves. Its destructor notes "released" and, when asked, shows a message box saying so,
// which the sidebar reports.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "details/link/hyperlink.h"
#include "platform/comkit/comkit.h"
#include "platform/gdi/gdi.h"
#include "platform/ole/himetric.h"
#include "platform/ole/in_place.h"
#include "platform/ole/ole_object.h"
#include "platform/shell/shell.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "platform/user/window_class.h"

namespace vantrel::test_control {

constexpr SIZE kTestControlSize{200, 100};
constexpr COLORREF kTestPanelColor = RGB(255, 255, 204);
constexpr int kPriceLabel = 204;
constexpr int kChartLink = 201;
constexpr char16_t kPanelClass[] = u"VantrelTestDetailsPanel";

using CallLog = std::vector<std::string>;

// The window class has no background brush, so DefWindowProcW would leave the panel unpainted; the
// colour comes from here. For WM_ERASEBKGND wParam is the device context, and returning 1 says
// that the background is done.
inline LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT client{};
    GetClientRect(window, &client);
    const HBRUSH brush = CreateSolidBrush(kTestPanelColor);
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The container drives it in the order SetClientSite, DoVerb, Close, SetClientSite null. site_
// lives from the first to the last of these, while inPlaceSite_, frame_ and panel_ exist only
// between an activation and InPlaceDeactivate.
class CTestControl : public comkit::ObjectRoot,
                     public IOleObject,
                     public IOleInPlaceObject,
                     public IOleInPlaceActiveObject {
 public:
  // IOleWindow is a base of both in-place interfaces, so its entry has to name one of them as the
  // path. The single GetWindow below overrides both.
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTestControl>()
        .Entry<IOleObject>(IID_IOleObject)
        .Entry<IOleInPlaceObject>(IID_IOleInPlaceObject)
        .Entry<IOleWindow, IOleInPlaceObject>(IID_IOleWindow)
        .Entry<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
  }

  // symbol names the URLs and the price text; announce shows the release as a message box;
  // the panel's window class is registered for instance (the module that unregisters it).
  void Set(std::shared_ptr<CallLog> log, std::string symbol, bool announce, HINSTANCE instance) {
    instance_ = instance;
    log_ = std::move(log);
    symbol_ = std::move(symbol);
    announce_ = announce;
  }
  // Note accepts a missing log, so a control made without one can still announce itself through
  // the message box.
  ~CTestControl() {
    Note("released");
    if (announce_) {
      const std::string text = "details control released: " + symbol_;
      MessageBoxA(nullptr, text.c_str(), "", MB_OK);
    }
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    // Stored before the null test, so passing null also drops the reference to the old site.
    site_ = ComPtr<IOleClientSite>(site);
    if (site == nullptr) {
      Note("SetClientSite null");
      return S_OK;
    }
    Note("SetClientSite");
    // As a control does once it has a site: it asks how it is hosted.
    if (auto ambients = site_.As<IDispatch>(IID_IDispatch)) {
      VARIANT value;
      VariantInit(&value);
      DISPPARAMS none{};
      // Reads the user mode ambient property. A failed call, a value that is not VT_BOOL and a
      // false value are all logged as "off", so only "on" proves an answer.
      const HRESULT hr = ambients->Invoke(-709, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
      Note(std::string("user mode ") + (SUCCEEDED(hr) && value.vt == VT_BOOL && value.boolVal ? "on" : "off"));
    }
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite** site) override {
    if (site == nullptr) return E_POINTER;
    *site = site_.Get();
    // The caller gets a reference of its own to release. With no site the result is null and still
    // S_OK.
    if (*site != nullptr) (*site)->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  // Only an existing panel leads to "InPlaceDeactivate" in the log. The client site is kept; the
  // container takes it back with SetClientSite null.
  STDMETHODIMP Close(DWORD option) override {
    Note("Close " + std::to_string(option));
    if (panel_ != nullptr) InPlaceDeactivate();
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  // Activates in the order of the in-place protocol: ask the site, announce, fetch the frame, make
  // the window, then become UI active for OLEIVERB_SHOW. INPLACEACTIVATE followed by SHOW makes
  // one panel, and the second verb adds only the UI part.
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* active, LONG, HWND parent, LPCRECT rect) override {
    Note("DoVerb " + std::to_string(verb));
    if (verb != OLEIVERB_SHOW && verb != OLEIVERB_INPLACEACTIVATE) return OLEOBJ_E_INVALIDVERB;
    if (active == nullptr || parent == nullptr || rect == nullptr) return E_INVALIDARG;
    if (FAILED(active->QueryInterface(IID_IOleInPlaceSite, inPlaceSite_.put_void()))) return E_NOINTERFACE;
    // A site refuses with S_FALSE, which is a success code, so SUCCEEDED would let a refusal
    // through.
    if (inPlaceSite_->CanInPlaceActivate() != S_OK) return E_FAIL;
    inPlaceSite_->OnInPlaceActivate();
    ComPtr<IOleInPlaceUIWindow> document;
    RECT position{};
    RECT clip{};
    OLEINPLACEFRAMEINFO info{};
    // The caller states the structure's size before the site fills it in.
    info.cb = sizeof info;
    // Called for frame_, which UI activation needs. The rectangles returned are not used; the
    // panel goes where the verb's own rectangle says.
    inPlaceSite_->GetWindowContext(frame_.put(), document.put(), &position, &clip, &info);
    if (panel_ == nullptr) CreatePanel(parent, *rect);
    if (verb == OLEIVERB_SHOW && !uiActive_) {
      // Set before the calls out, so a container that calls back into DoVerb from one of them does
      // not start a second UI activation.
      uiActive_ = true;
      inPlaceSite_->OnUIActivate();
      if (frame_) frame_->SetActiveObject(this, nullptr);
      SetFocus(panel_);
    }
    return S_OK;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override {
    *clsid = CLSID_NULL;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override {
    if (size == nullptr) return E_POINTER;
    extent_ = *size;
    // OLE extents are in hundredths of a millimetre. Logging pixels keeps the entry readable: at
    // 96 dpi, 200 pixels are about 5292 units.
    const SIZE pixels = ole::HiMetricToPixel(*size);
    Note("SetExtent " + std::to_string(aspect) + " " + std::to_string(pixels.cx) + "x" + std::to_string(pixels.cy));
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override {
    if (size == nullptr) return E_POINTER;
    Note("GetExtent " + std::to_string(aspect));
    *size = extent_;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    *status = OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = panel_;
    // Without a panel the out value is null and the call fails, so a container can tell an
    // inactive control from an active one.
    return panel_ != nullptr ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceObject
  STDMETHODIMP InPlaceDeactivate() override {
    // Noted before the early return, so a repeated call shows in the log even though it does
    // nothing more.
    Note("InPlaceDeactivate");
    if (!inPlaceSite_) return S_OK;
    // UI deactivation comes first because it still needs frame_ and inPlaceSite_. The site hears
    // of the deactivation once the window is gone, and the references are dropped last.
    if (uiActive_) UIDeactivate();
    if (panel_ != nullptr) DestroyWindow(panel_);
    panel_ = nullptr;
    inPlaceSite_->OnInPlaceDeactivate();
    inPlaceSite_.Reset();
    frame_.Reset();
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override {
    if (!uiActive_) return S_OK;
    // Cleared before the calls out, so a container that answers by deactivating again finds
    // nothing left to do.
    uiActive_ = false;
    if (frame_) frame_->SetActiveObject(nullptr, nullptr);
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
  }
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
    if (position == nullptr) return E_POINTER;
    // Without a panel the new position is accepted and forgotten; a later DoVerb brings its own
    // rectangle.
    if (panel_ != nullptr)
      MoveWindow(panel_, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
    if (msg == nullptr) return E_POINTER;
    if (msg->message != WM_KEYDOWN) return S_FALSE;
    // Each key press is logged with its code before the choice, so Enter reads
    // "TranslateAccelerator 13". S_FALSE hands a key back to the container; S_OK keeps it.
    Note("TranslateAccelerator " + std::to_string(msg->wParam));
    if (msg->wParam != VK_RETURN) return S_FALSE;
    const std::string url = "http://test.example/news?tkr=" + symbol_;
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return S_OK;
  }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

 private:
  void Note(std::string call) {
    // A control made without a log, as the test plug-in's rows make it, records nothing.
    if (log_) log_->push_back(std::move(call));
  }
  void CreatePanel(HWND parent, const RECT& rect) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = kPanelClass;
    wc.hInstance = instance_;
    RegisterClassW(&wc);  // once a process; later calls fail harmlessly
    // Created with the same instance as the class, because a class is looked up by name and
    // module. WS_VISIBLE shows it at once, without a separate show call.
    panel_ = CreateWindowExW(0, kPanelClass, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, nullptr, instance_, nullptr);
    // Widens byte by byte, so the label reads right for ASCII symbols.
    const std::u16string price = u"price of " + std::u16string(symbol_.begin(), symbol_.end());
    // For a child window the menu parameter carries the control id, hence the cast. GetDlgItem
    // finds the label by it.
    CreateWindowExW(0, u"Static", price.c_str(), WS_CHILD | WS_VISIBLE, 4, 4, 150, 16, panel_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPriceLabel)), nullptr, nullptr);
    CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 4, 40, 150, 16, panel_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChartLink)), nullptr, nullptr);
    linkText_ = "Chart for " + symbol_;
    details::MakeHyperlink(panel_, kChartLink, linkText_.c_str(), ("http://test.example/chart?s=" + symbol_).c_str());
  }

  std::shared_ptr<CallLog> log_;
  std::string symbol_;
  std::string linkText_;
  bool announce_ = false;
  HINSTANCE instance_ = nullptr;
  bool uiActive_ = false;
  // Starts at the panel's natural size, so GetExtent has an answer before any SetExtent.
  SIZEL extent_ = ole::PixelToHiMetric(kTestControlSize);
  HWND panel_ = nullptr;
  ComPtr<IOleClientSite> site_;
  ComPtr<IOleInPlaceSite> inPlaceSite_;
  ComPtr<IOleInPlaceFrame> frame_;
};

}  // namespace vantrel::test_control
