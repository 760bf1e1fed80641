#include "host/app/control_site.h"

#include "platform/com/variant.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

namespace {

// A control that keeps asking fills no more than this of the record.
constexpr std::size_t kMaxCalls = 256;

// The ambient properties the site answers.
constexpr DISPID kAmbientBackColor = -701;  // DISPID_AMBIENT_BACKCOLOR
constexpr DISPID kAmbientLocaleId = -705;   // DISPID_AMBIENT_LOCALEID
constexpr DISPID kAmbientUserMode = -709;   // DISPID_AMBIENT_USERMODE
constexpr DISPID kAmbientUiDead = -710;     // DISPID_AMBIENT_UIDEAD

// The user's locale as the control hears it: the platform speaks US English.
constexpr LCID kUserLocale = 0x0409;

}  // namespace

void CControlSite::Note(std::string call) {
  if (calls_.size() < kMaxCalls) calls_.push_back(std::move(call));
}

void CControlSite::Detach() {
  window_ = nullptr;
  active_.Reset();
  inPlace_ = false;
  uiActive_ = false;
}

STDMETHODIMP CControlSite::SaveObject() {
  Note("SaveObject");
  return S_OK;  // nothing of the control is kept across runs
}

STDMETHODIMP CControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker == nullptr) return E_POINTER;
  *moniker = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CControlSite::GetContainer(IOleContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP CControlSite::ShowObject() {
  Note("ShowObject");
  return window_ != nullptr ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP CControlSite::OnShowWindow(BOOL show) {
  Note(show ? "OnShowWindow TRUE" : "OnShowWindow FALSE");
  return S_OK;
}

STDMETHODIMP CControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

STDMETHODIMP CControlSite::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return window_ != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP CControlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

STDMETHODIMP CControlSite::CanInPlaceActivate() {
  Note("CanInPlaceActivate");
  return window_ != nullptr ? S_OK : S_FALSE;
}

STDMETHODIMP CControlSite::OnInPlaceActivate() {
  Note("OnInPlaceActivate");
  if (window_ == nullptr) return E_UNEXPECTED;
  inPlace_ = true;
  return S_OK;
}

STDMETHODIMP CControlSite::OnUIActivate() {
  Note("OnUIActivate");
  if (window_ == nullptr) return E_UNEXPECTED;
  uiActive_ = true;
  return S_OK;
}

STDMETHODIMP CControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                            LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  Note("GetWindowContext");
  if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr || info == nullptr)
    return E_POINTER;
  *frame = nullptr;
  *document = nullptr;  // the frame is the only window around the control
  if (window_ == nullptr) return E_UNEXPECTED;
  *frame = static_cast<IOleInPlaceFrame*>(this);
  (*frame)->AddRef();
  GetClientRect(window_, position);
  *clip = *position;
  // cb is the caller's; the rest is ours: no MDI, no accelerators of the frame.
  info->fMDIApp = FALSE;
  info->hwndFrame = window_;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP CControlSite::Scroll(SIZE) { return S_FALSE; }

STDMETHODIMP CControlSite::OnUIDeactivate(BOOL) {
  Note("OnUIDeactivate");
  uiActive_ = false;
  return S_OK;
}

STDMETHODIMP CControlSite::OnInPlaceDeactivate() {
  Note("OnInPlaceDeactivate");
  inPlace_ = false;
  active_.Reset();
  return S_OK;
}

STDMETHODIMP CControlSite::DiscardUndoState() { return S_OK; }
STDMETHODIMP CControlSite::DeactivateAndUndo() { return S_OK; }

STDMETHODIMP CControlSite::OnPosRectChange(LPCRECT position) {
  if (position == nullptr) return E_POINTER;
  Note("OnPosRectChange");
  return S_OK;  // the area keeps its size: the control was given its natural extent
}

STDMETHODIMP CControlSite::GetBorder(LPRECT border) {
  if (border == nullptr) return E_POINTER;
  *border = {};
  return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP CControlSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CControlSite::SetBorderSpace(LPCBORDERWIDTHS widths) {
  // Asking for none is always granted.
  if (widths == nullptr) return S_OK;
  return widths->left == 0 && widths->top == 0 && widths->right == 0 && widths->bottom == 0 ? S_OK
                                                                                            : OLE_E_INVALIDRECT;
}

STDMETHODIMP CControlSite::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  Note(object != nullptr ? "SetActiveObject" : "SetActiveObject null");
  active_ = ComPtr<IOleInPlaceActiveObject>(object);
  return S_OK;
}

STDMETHODIMP CControlSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS widths) {
  if (widths == nullptr) return E_POINTER;
  // The frame has no menus of its own: every group stays empty.
  for (LONG& width : widths->width) width = 0;
  return S_OK;
}

STDMETHODIMP CControlSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP CControlSite::RemoveMenus(HMENU) { return S_OK; }
STDMETHODIMP CControlSite::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP CControlSite::EnableModeless(BOOL) { return S_OK; }
// The frame has no accelerators: the key goes on to the control's window.
STDMETHODIMP CControlSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

STDMETHODIMP CControlSite::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                  EXCEPINFO*, UINT*) {
  Note("ambient " + std::to_string(member));
  if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
  if (result == nullptr) return E_POINTER;
  VariantInit(result);
  switch (member) {
    case kAmbientBackColor:
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(kDetailsBackColor);
      return S_OK;
    case kAmbientUserMode:
      result->vt = VT_BOOL;
      result->boolVal = VARIANT_TRUE;
      return S_OK;
    case kAmbientUiDead:
      result->vt = VT_BOOL;
      result->boolVal = VARIANT_FALSE;
      return S_OK;
    case kAmbientLocaleId:
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(kUserLocale);
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace vantrel::sidebar
