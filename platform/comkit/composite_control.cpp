// The composite-control base's embedding and in-place activation: IOleObject, IOleInPlaceObject
// and IOleInPlaceActiveObject over the panel dialog.
#include "platform/comkit/composite_control.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/base/errors.h"
#include "platform/comkit/control_registry.h"
#include "platform/user/dialog/dialog_units.h"

namespace vantrel::comkit {

CompositeControl::CompositeControl(const CLSID& clsid, UINT templateId, HINSTANCE instance)
    : DialogImpl(templateId, instance), clsid_(clsid) {
  // Advise then never allocates, so it cannot fail for memory halfway.
  advises_.reserve(kMaxControlAdvises);
  // A template that cannot be found does not stop construction: both extents then stay 0 by 0.
  if (const std::optional<res::DialogTemplate> tmpl = FindTemplate()) {
    // HIMETRIC counts hundredths of a millimetre, 2540 to the inch, so at 96 dpi a template of 192
    // by 96 pixels gives 5080 by 2540.
    naturalExtent_ = ole::PixelToHiMetric(user::dialog::TemplatePixelSize(*tmpl));
  }
  extent_ = naturalExtent_;
}

CompositeControl::~CompositeControl() = default;

// The derived control sees each message first, and TRUE from it ends the matter here, so a control
// that handles WM_MOUSEACTIVATE itself also suppresses the UI activation below.
BOOL CompositeControl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (ProcessControlMessage(hwnd, message, wParam, lParam, result) != FALSE) return TRUE;
  // A click into an in-place active panel makes it the UI-active object; the dialog manager
  // still answers the message.
  if (message == WM_MOUSEACTIVATE && inPlaceActive_ && !uiActive_ && clientSite_) {
    // The local reference keeps the site alive if the container replaces or clears the client site
    // during the activation calls. The result is dropped because a click has no caller to report
    // it to.
    const ComPtr<IOleClientSite> site = clientSite_;
    ActivateInPlace(site.Get(), true);
  }
  return FALSE;
}

// IOleObject

STDMETHODIMP CompositeControl::SetClientSite(IOleClientSite* site) {
  clientSite_ = ComPtr<IOleClientSite>(site);
  return S_OK;
}

STDMETHODIMP CompositeControl::GetClientSite(IOleClientSite** site) {
  return clientSite_.CopyTo(site);
}

STDMETHODIMP CompositeControl::SetHostNames(LPCOLESTR /*containerApp*/, LPCOLESTR /*containerObject*/) { return S_OK; }

// Deactivation comes first because it still needs inPlaceSite_ to notify the site; only after the
// sinks have been told is that pointer let go. The client site and the advise connections stay.
STDMETHODIMP CompositeControl::Close(DWORD /*saveOption*/) {
  InPlaceDeactivate();
  // A sink may unadvise while it hears OnClose: tell the ones held when Close began.
  std::array<ComPtr<IAdviseSink>, kMaxControlAdvises> sinks;
  std::size_t count = 0;
  // The fixed array cannot overflow, since Advise refuses a sink once kMaxControlAdvises are held.
  for (const AdviseConnection& entry : advises_) sinks[count++] = entry.sink;
  for (std::size_t i = 0; i < count; ++i) sinks[i]->OnClose();
  inPlaceSite_ = nullptr;
  return S_OK;
}

STDMETHODIMP CompositeControl::SetMoniker(DWORD /*whichMoniker*/, IMoniker* /*moniker*/) { return E_NOTIMPL; }

STDMETHODIMP CompositeControl::GetMoniker(DWORD /*assign*/, DWORD /*whichMoniker*/, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CompositeControl::InitFromData(IDataObject* /*data*/, BOOL /*creation*/, DWORD /*reserved*/) {
  return E_NOTIMPL;
}

STDMETHODIMP CompositeControl::GetClipboardData(DWORD /*reserved*/, IDataObject** data) {
  if (data != nullptr) *data = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CompositeControl::DoVerb(LONG verb, LPMSG /*msg*/, IOleClientSite* activeSite, LONG /*index*/,
                                      HWND /*parent*/, LPCRECT /*posRect*/) {
  // The site passed with the verb wins over the stored one. With neither, site is null and
  // ActivateInPlace answers E_UNEXPECTED.
  IOleClientSite* site = activeSite != nullptr ? activeSite : clientSite_.Get();
  switch (verb) {
    case OLEIVERB_INPLACEACTIVATE:
      return ActivateInPlace(site, false);
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
      return ActivateInPlace(site, true);
    case OLEIVERB_HIDE:
      // Hiding gives up UI activation but leaves the object in-place active with its window
      // intact, so a later show verb skips the activation handshake and shows the same panel
      // again.
      UIDeactivate();
      if (Handle() != nullptr) ShowWindow(Handle(), SW_HIDE);
      return S_OK;
    case OLEIVERB_DISCARDUNDOSTATE:
      return S_OK;
    default:
      break;
  }
  // Negative numbers are OLE's predefined verbs, so one not handled above is refused. A positive
  // one such as 7 goes on to activate, and success is reported as OLEOBJ_S_INVALIDVERB instead of
  // S_OK.
  if (verb < 0) return E_NOTIMPL;
  // A verb of the object's own that it does not know runs as the primary one.
  const HRESULT hr = ActivateInPlace(site, true);
  return FAILED(hr) ? hr : OLEOBJ_S_INVALIDVERB;
}

STDMETHODIMP CompositeControl::EnumVerbs(IEnumOLEVERB** verbs) {
  if (verbs == nullptr) return E_POINTER;
  *verbs = nullptr;
  return OLEOBJ_E_NOVERBS;
}

STDMETHODIMP CompositeControl::Update() { return S_OK; }

STDMETHODIMP CompositeControl::IsUpToDate() { return S_OK; }

STDMETHODIMP CompositeControl::GetUserClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

STDMETHODIMP CompositeControl::GetUserType(DWORD form, LPOLESTR* userType) {
  return ReadUserType(clsid_, form, userType);
}

STDMETHODIMP CompositeControl::SetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_INVALIDARG;
  StoreExtent(*size);
  return S_OK;
}

STDMETHODIMP CompositeControl::GetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_INVALIDARG;
  *size = extent_;
  return S_OK;
}

// Cookies start at 1, so the 0 written before the checks cannot be mistaken for a first connection
// when the call fails.
STDMETHODIMP CompositeControl::Advise(IAdviseSink* sink, DWORD* connection) {
  if (connection == nullptr) return E_POINTER;
  *connection = 0;
  if (sink == nullptr) return E_INVALIDARG;
  if (advises_.size() >= kMaxControlAdvises) return E_OUTOFMEMORY;
  advises_.push_back({nextCookie_, ComPtr<IAdviseSink>(sink)});
  *connection = nextCookie_++;
  return S_OK;
}

STDMETHODIMP CompositeControl::Unadvise(DWORD connection) {
  const auto found = std::find_if(advises_.begin(), advises_.end(),
                                  [connection](const AdviseConnection& e) { return e.cookie == connection; });
  if (found == advises_.end()) return OLE_E_NOCONNECTION;
  // Erasing does not turn nextCookie_ back: with cookies 1 and 2 given out and 1 removed, the next
  // sink gets 3, so a stale cookie does not match a newer connection.
  advises_.erase(found);
  return S_OK;
}

STDMETHODIMP CompositeControl::EnumAdvise(IEnumSTATDATA** advises) { return EnumerateAdvises(advises_, advises); }

STDMETHODIMP CompositeControl::GetMiscStatus(DWORD aspect, DWORD* status) {
  return ReadMiscStatus(clsid_, aspect, status);
}

STDMETHODIMP CompositeControl::SetColorScheme(LOGPALETTE* /*palette*/) { return E_NOTIMPL; }

// Activation

HRESULT CompositeControl::ActivateInPlace(IOleClientSite* site, bool uiActivate) {
  if (site == nullptr) return E_UNEXPECTED;
  if (!inPlaceActive_) {
    ComPtr<IOleInPlaceSite> inPlace;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, inPlace.put_void())) ||
        !inPlace) {
      return E_NOINTERFACE;
    }
    // S_FALSE is how a site says no, and it counts as a success code, so the test is against S_OK
    // and not with FAILED.
    if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
    inPlaceSite_ = inPlace;
    // Set before the site is told, so a call that comes back in from OnInPlaceActivate finds the
    // object active and does not start the handshake again. A refusal takes the flag back without
    // sending OnInPlaceDeactivate.
    inPlaceActive_ = true;
    const HRESULT activated = inPlaceSite_->OnInPlaceActivate();
    if (FAILED(activated)) {
      inPlaceActive_ = false;
      return activated;
    }
  }

  HWND parent = nullptr;
  HRESULT hr = inPlaceSite_->GetWindow(&parent);
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT pos{}, clip{};
  OLEINPLACEFRAMEINFO frameInfo{};
  frameInfo.cb = sizeof(frameInfo);
  if (SUCCEEDED(hr)) {
    hr = inPlaceSite_->GetWindowContext(frame.put(), document.put(), &pos, &clip, &frameInfo);
  }
  if (SUCCEEDED(hr)) hr = ShowPanel(parent, pos);
  if (FAILED(hr)) {
    // The site has already accepted OnInPlaceActivate by now, so the failure must go through the
    // full deactivation to balance it with OnInPlaceDeactivate.
    InPlaceDeactivate();
    return hr;
  }
  // Stored before ActivateUI, which announces the active object through these two pointers.
  frame_ = frame;
  document_ = document;

  if (uiActivate && !uiActive_) {
    hr = ActivateUI();
    // A refused UI activation leaves the panel visible and in-place active; only the error is
    // returned, and ShowObject is not sent.
    if (FAILED(hr)) return hr;
  }
  site->ShowObject();
  return S_OK;
}

HRESULT CompositeControl::ShowPanel(HWND parent, const RECT& posRect) {
  // An existing panel is reused and merely moved and shown, so the parent matters only when the
  // window is first made.
  if (Handle() == nullptr) {
    if (parent == nullptr) return OLE_E_INVALIDHWND;
    if (Create(parent) == nullptr) {
      const DWORD error = GetLastError();
      // HRESULT_FROM_WIN32 turns error 0 into S_OK, so a failure without an error code becomes
      // E_FAIL to keep it from passing as success.
      return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
  }
  SetObjectRects(&posRect, &posRect);
  ShowWindow(Handle(), SW_SHOW);
  return S_OK;
}

HRESULT CompositeControl::ActivateUI() {
  // Raised before the site and the focus are touched, so that a nested activation or a mouse
  // message arriving meanwhile does not UI-activate a second time.
  uiActive_ = true;
  const HRESULT hr = inPlaceSite_->OnUIActivate();
  if (FAILED(hr)) {
    uiActive_ = false;
    return hr;
  }
  // The panel takes the focus unless one of its controls already has it.
  const HWND focus = ::GetFocus();
  // IsChild is false for the window itself, hence the separate comparison. Leaving a focused child
  // alone keeps the user's place in the panel.
  if (focus != Handle() && IsChild(Handle(), focus) == FALSE) ::SetFocus(Handle());
  IOleInPlaceActiveObject* active = this;
  if (frame_) frame_->SetActiveObject(active, nullptr);
  if (document_) document_->SetActiveObject(active, nullptr);
  return S_OK;
}

// IOleWindow, IOleInPlaceObject

STDMETHODIMP CompositeControl::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = Handle();
  return *window != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP CompositeControl::ContextSensitiveHelp(BOOL /*enter*/) { return E_NOTIMPL; }

STDMETHODIMP CompositeControl::InPlaceDeactivate() {
  if (!inPlaceActive_) return S_OK;
  // Must precede the clearing of frame_ and document_, through which UIDeactivate withdraws the
  // active object.
  UIDeactivate();
  // Cleared before the window goes and the site is told, so a nested InPlaceDeactivate returns at
  // once and the site is notified once.
  inPlaceActive_ = false;
  DestroyWindow();
  frame_ = nullptr;
  document_ = nullptr;
  // The site may release this object while it hears the news.
  const ComPtr<IOleInPlaceSite> site = inPlaceSite_;
  if (site) site->OnInPlaceDeactivate();
  return S_OK;
}

STDMETHODIMP CompositeControl::UIDeactivate() {
  if (!uiActive_) return S_OK;
  uiActive_ = false;
  if (frame_) frame_->SetActiveObject(nullptr, nullptr);
  if (document_) document_->SetActiveObject(nullptr, nullptr);
  const ComPtr<IOleInPlaceSite> site = inPlaceSite_;
  // FALSE says that no undo state is kept, in line with ReactivateAndUndo being refused.
  if (site) site->OnUIDeactivate(FALSE);
  return S_OK;
}

STDMETHODIMP CompositeControl::SetObjectRects(LPCRECT posRect, LPCRECT /*clipRect*/) {
  if (posRect == nullptr) return E_POINTER;
  posRect_ = *posRect;
  if (Handle() != nullptr) {
    // Right and bottom are edges, not sizes: a rectangle of 10, 20, 110, 70 puts the panel at 10,
    // 20 with size 100 by 50. Stacking order and activation are left as they were.
    SetWindowPos(Handle(), nullptr, posRect->left, posRect->top, posRect->right - posRect->left,
                 posRect->bottom - posRect->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return S_OK;
}

STDMETHODIMP CompositeControl::ReactivateAndUndo() { return E_NOTIMPL; }

STDMETHODIMP CompositeControl::OnWindowMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* result) {
  if (result == nullptr) return E_POINTER;
  *result = 0;
  return S_FALSE;
}

STDMETHODIMP CompositeControl::GetDropTarget(IDropTarget** target) {
  if (target == nullptr) return E_POINTER;
  *target = nullptr;
  return E_NOTIMPL;
}

// IOleInPlaceActiveObject

STDMETHODIMP CompositeControl::TranslateAccelerator(LPMSG msg) {
  if (msg == nullptr) return E_POINTER;
  // S_FALSE hands the message back to the container, which may then try its own accelerators.
  return TakeDialogMessage(*msg) ? S_OK : S_FALSE;
}

STDMETHODIMP CompositeControl::OnFrameWindowActivate(BOOL /*activate*/) { return S_OK; }

STDMETHODIMP CompositeControl::OnDocWindowActivate(BOOL /*activate*/) { return S_OK; }

STDMETHODIMP CompositeControl::ResizeBorder(LPCRECT /*border*/, IOleInPlaceUIWindow* /*uiWindow*/,
                                            BOOL /*frameWindow*/) {
  return S_OK;
}

STDMETHODIMP CompositeControl::EnableModeless(BOOL /*enable*/) { return S_OK; }

}  // namespace vantrel::comkit
