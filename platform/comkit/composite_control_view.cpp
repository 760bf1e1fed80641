// The composite-control base's picture and the smaller control interfaces: IViewObject(2, Ex),
// IOleControl, IQuickActivate and IDataObject.
#include "platform/comkit/composite_control.h"

#include <cstddef>

#include "platform/base/errors.h"
#include "platform/gdi/drawing.h"
#include "platform/user/paint.h"

namespace vantrel::comkit {

namespace {

// A window paints only itself on UpdateWindow; its children each paint their own.
void PaintTree(HWND hwnd) {
  // UpdateWindow sends WM_PAINT at once, and only when the window has a pending update region, so
  // windows already up to date cost nothing. The parent goes before its children, and the
  // recursion reaches grandchildren too.
  UpdateWindow(hwnd);
  for (HWND child = ::GetWindow(hwnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    PaintTree(child);
  }
}

// Right and bottom edges are outside: in a rectangle from (0,0) to (10,10) the point (9,9) is a
// hit and (10,5) is not.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Strict comparisons make rectangles that merely share an edge miss each other: spans 0-10 and
// 10-20 fail on 10 < 10.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// The new size is stored before the notification, so a sink that calls back finds it in extent_.
// Storing an equal size notifies nobody.
void CompositeControl::StoreExtent(const SIZEL& size) {
  const bool changed = size.cx != extent_.cx || size.cy != extent_.cy;
  extent_ = size;
  if (changed) FireViewChange();
}

void CompositeControl::FireViewChange() {
  if (!viewSink_ || (viewAspects_ & DVASPECT_CONTENT) == 0) return;
  // A one-time advise ends with its first notification; the sink may call back meanwhile.
  const ComPtr<IAdviseSink> sink = viewSink_;
  // Cleared before the call, not after: a sink that calls SetAdvise from OnViewChange would
  // otherwise have its new registration wiped. The local reference keeps the old sink alive
  // through the call.
  if ((viewAdvf_ & ADVF_ONLYONCE) != 0) viewSink_ = nullptr;
  sink->OnViewChange(DVASPECT_CONTENT, -1);
}

// IViewObject, IViewObject2, IViewObjectEx

STDMETHODIMP CompositeControl::Draw(DWORD aspect, LONG index, void* /*aspectInfo*/, DVTARGETDEVICE* /*device*/,
                                    HDC /*targetDc*/, HDC drawDc, LPCRECTL bounds, LPCRECTL /*windowBounds*/,
                                    ContinueDrawing /*shouldContinue*/, ULONG_PTR /*continueArgument*/) {
  // The opaque and transparent aspects are accepted and give the same picture as the content
  // aspect.
  if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_OPAQUE && aspect != DVASPECT_TRANSPARENT) return DV_E_DVASPECT;
  if (index != -1) return DV_E_LINDEX;
  if (drawDc == nullptr || bounds == nullptr) return E_INVALIDARG;
  const HWND panel = Handle();
  // The picture is copied from the live window, so there is none without a visible panel.
  // IsWindowVisible also answers FALSE when an ancestor is hidden.
  if (panel == nullptr || IsWindowVisible(panel) == FALSE) return OLE_E_BLANK;

  // Pending paints must be finished before the copy below, or it would pick up stale pixels.
  PaintTree(panel);
  RECT client{};
  GetClientRect(panel, &client);
  const UniqueWindowDc source(panel);
  if (!source) return VIEW_E_DRAW;
  // A client rectangle starts at (0,0), so its right and bottom are the source width and height.
  // The copy scales to bounds: a 200 by 100 panel drawn into 400 by 200 comes out doubled.
  const BOOL drawn = StretchBlt(drawDc, bounds->left, bounds->top, bounds->right - bounds->left,
                                bounds->bottom - bounds->top, source.get(), 0, 0, client.right, client.bottom, SRCCOPY);
  return drawn != FALSE ? S_OK : VIEW_E_DRAW;
}

STDMETHODIMP CompositeControl::GetColorSet(DWORD /*aspect*/, LONG /*index*/, void* /*aspectInfo*/,
                                           DVTARGETDEVICE* /*device*/, HDC /*targetDc*/, LOGPALETTE** colors) {
  // The out pointer is cleared even though the call is refused, so the caller is not left with an
  // uninitialized palette pointer.
  if (colors != nullptr) *colors = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CompositeControl::Freeze(DWORD /*aspect*/, LONG /*index*/, void* /*aspectInfo*/, DWORD* freeze) {
  if (freeze != nullptr) *freeze = 0;
  return E_NOTIMPL;
}

STDMETHODIMP CompositeControl::Unfreeze(DWORD /*freeze*/) { return E_NOTIMPL; }

// There is room for one sink: a new one replaces the old, and null ends the advise. Nothing is
// sent from here whatever the flags; FireViewChange reads them later.
STDMETHODIMP CompositeControl::SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* sink) {
  viewSink_ = ComPtr<IAdviseSink>(sink);
  viewAspects_ = aspects;
  viewAdvf_ = advf;
  return S_OK;
}

// Each out parameter is optional. After a one-time advise has fired the sink is gone, but the
// aspects and flags still read as they were set.
STDMETHODIMP CompositeControl::GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) {
  if (aspects != nullptr) *aspects = viewAspects_;
  if (advf != nullptr) *advf = viewAdvf_;
  if (sink != nullptr) viewSink_.CopyTo(sink);
  return S_OK;
}

// Index and device make no difference to the size, so this overload defers to the one that takes
// just the aspect.
STDMETHODIMP CompositeControl::GetExtent(DWORD aspect, LONG /*index*/, DVTARGETDEVICE* /*device*/, LPSIZEL size) {
  return GetExtent(aspect, size);
}

STDMETHODIMP CompositeControl::GetRect(DWORD /*aspect*/, LPRECTL /*rect*/) { return E_NOTIMPL; }

STDMETHODIMP CompositeControl::GetViewStatus(DWORD* status) {
  if (status == nullptr) return E_POINTER;
  // The dialog manager fills the panel's background before anything is drawn on it.
  *status = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
  return S_OK;
}

// The test uses the caller's rectangle, not the window's, so it works without a panel as long as
// bounds and location share one coordinate system.
STDMETHODIMP CompositeControl::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG /*closeHint*/,
                                             DWORD* hit) {
  if (bounds == nullptr || hit == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  *hit = Contains(*bounds, location) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

STDMETHODIMP CompositeControl::QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG /*closeHint*/,
                                            DWORD* hit) {
  if (bounds == nullptr || location == nullptr || hit == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  *hit = Overlap(*bounds, *location) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

STDMETHODIMP CompositeControl::GetNaturalExtent(DWORD aspect, LONG /*index*/, DVTARGETDEVICE* /*device*/,
                                                HDC /*targetDc*/, DVEXTENTINFO* info, LPSIZEL size) {
  if (info == nullptr || size == nullptr) return E_POINTER;
  // Just the content mode is answered; a request to fit a proposed size gets E_NOTIMPL and leaves
  // size untouched.
  if (aspect != DVASPECT_CONTENT || info->dwExtentMode != DVEXTENT_CONTENT) return E_NOTIMPL;
  *size = naturalExtent_;
  return S_OK;
}

// IOleControl

STDMETHODIMP CompositeControl::GetControlInfo(CONTROLINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->cb = sizeof(CONTROLINFO);
  // A null table with a zero count tells the container that there are no accelerators to match.
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

STDMETHODIMP CompositeControl::OnMnemonic(MSG* /*msg*/) { return E_NOTIMPL; }

STDMETHODIMP CompositeControl::OnAmbientPropertyChange(DISPID /*dispid*/) { return S_OK; }

// Freezes nest: after two freezes and one thaw the count is 1, still frozen. A surplus thaw leaves
// it at 0, so the next freeze still counts.
STDMETHODIMP CompositeControl::FreezeEvents(BOOL freeze) {
  if (freeze != FALSE) {
    ++freezeCount_;
  } else if (freezeCount_ > 0) {
    --freezeCount_;
  }
  return S_OK;
}

// IQuickActivate

STDMETHODIMP CompositeControl::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  if (container == nullptr || control == nullptr) return E_POINTER;
  // Older containers hand shorter records; the fields read here are in every one of them.
  if (container->cbSize < offsetof(QACONTAINER, dwAmbientFlags) ||
      control->cbSize < offsetof(QACONTROL, dwPointerActivationPolicy)) {
    return E_INVALIDARG;
  }
  SetClientSite(container->pClientSite);
  // A null sink skips the call because SetAdvise would take it as the end of an existing advise.
  // Flags of 0 make this advise last beyond its first notification.
  if (container->pAdviseSink != nullptr) SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
  // Zeroed first because the result of GetMiscStatus is not checked here.
  control->dwMiscStatus = 0;
  GetMiscStatus(DVASPECT_CONTENT, &control->dwMiscStatus);
  GetViewStatus(&control->dwViewStatus);
  // Both cookies start at 0, so one that ConnectQuickSinks does not set reads as no connection.
  // Clearing them after that call would lose the cookies.
  control->dwEventCookie = 0;
  control->dwPropNotifyCookie = 0;
  // The size check above admits records that end before this field, and writing it there would run
  // past the caller's memory.
  if (control->cbSize >= sizeof(QACONTROL)) control->dwPointerActivationPolicy = 0;
  ConnectQuickSinks(*container, *control);
  return S_OK;
}

STDMETHODIMP CompositeControl::SetContentExtent(LPSIZEL size) { return SetExtent(DVASPECT_CONTENT, size); }

STDMETHODIMP CompositeControl::GetContentExtent(LPSIZEL size) { return GetExtent(DVASPECT_CONTENT, size); }

// IDataObject: the control renders no data formats.

STDMETHODIMP CompositeControl::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (format == nullptr || medium == nullptr) return E_INVALIDARG;
  return DATA_E_FORMATETC;
}

STDMETHODIMP CompositeControl::GetDataHere(FORMATETC* /*format*/, STGMEDIUM* /*medium*/) { return E_NOTIMPL; }

STDMETHODIMP CompositeControl::QueryGetData(FORMATETC* format) {
  if (format == nullptr) return E_INVALIDARG;
  return DATA_E_FORMATETC;
}

STDMETHODIMP CompositeControl::GetCanonicalFormatEtc(FORMATETC* /*in*/, FORMATETC* out) {
  // A null target device leaves the caller no stray pointer to free, even though the call is
  // refused.
  if (out != nullptr) out->ptd = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CompositeControl::SetData(FORMATETC* /*format*/, STGMEDIUM* /*medium*/, BOOL /*release*/) {
  return E_NOTIMPL;
}

STDMETHODIMP CompositeControl::EnumFormatEtc(DWORD /*direction*/, IEnumFORMATETC** formats) {
  if (formats != nullptr) *formats = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CompositeControl::DAdvise(FORMATETC* /*format*/, DWORD /*advf*/, IAdviseSink* /*sink*/,
                                       DWORD* connection) {
  // Cookie 0 goes with the refusal, so the caller holds nothing that looks like a connection.
  if (connection != nullptr) *connection = 0;
  return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CompositeControl::DUnadvise(DWORD /*connection*/) { return OLE_E_ADVISENOTSUPPORTED; }

STDMETHODIMP CompositeControl::EnumDAdvise(IEnumSTATDATA** advises) {
  if (advises != nullptr) *advises = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

}  // namespace vantrel::comkit
