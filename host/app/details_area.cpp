/*
 * Hosts one OLE control in a popup window, from its first site to its release. Show builds the
 * area step by step in a unique_ptr, so an early return runs the destructor on whatever exists by
 * then. The site and the window are made before the control hears of either, and go after it has
 * been closed. While the area is up, TranslateKey offers key messages to the control.
 */
#include "host/app/details_area.h"

#include <algorithm>

#include "host/app/instance.h"
#include "platform/gdi/objects.h"
#include "platform/ole/himetric.h"

namespace vantrel::sidebar {

namespace {

void RegisterAreaClass() {
  // Registered once for the process; a second registration fails harmlessly.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    // White matches kDetailsBackColor, the ambient colour the control is told, so parts it leaves
    // unpainted blend in.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kDetailsClassName;
    return RegisterClassW(&wc) != 0;
  }();
  // The result isn't needed: without the class, CreateWindowExW returns null and Show reports
  // that.
  static_cast<void>(registered);
}

// The control's natural size in pixels, or the fallback when it names none that fits.
SIZE NaturalSize(IOleObject* object) {
  SIZEL extent{};
  if (FAILED(object->GetExtent(DVASPECT_CONTENT, &extent))) return DetailsArea::kFallbackSize;
  const SIZE size = ole::HiMetricToPixel(extent);
  // One bad side discards both: 300 by 2400 pixels becomes 280 by 160, while a side of exactly
  // 2000 is kept.
  if (size.cx <= 0 || size.cy <= 0 || size.cx > DetailsArea::kMaxSide || size.cy > DetailsArea::kMaxSide)
    return DetailsArea::kFallbackSize;
  return size;
}

}  // namespace

std::unique_ptr<DetailsArea> DetailsArea::Show(const std::u16string& title, ComPtr<IUnknown> control,
                                               std::string& error) {
  std::unique_ptr<DetailsArea> area(new DetailsArea());
  if (!control || FAILED(control->QueryInterface(IID_IOleObject, area->object_.put_void()))) {
    error = "the details control is no OLE control (it has no IOleObject)";
    return nullptr;
  }
  RegisterAreaClass();
  const std::u16string caption = u"details: " + title;
  // The window starts hidden, as WS_VISIBLE is absent, and is shown once it has the control's
  // size. WS_CLIPCHILDREN keeps its background from being painted over the control's own window.
  area->window_.reset(CreateWindowExW(0, kDetailsClassName, caption.c_str(), WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                                      kFallbackSize.cx, kFallbackSize.cy, nullptr, nullptr, nullptr, nullptr));
  area->site_ = comkit::MakeObject<CControlSite>(area->window_.get());
  if (!area->window_ || !area->site_) {
    // Released here so that the destructor doesn't close a control that never received a site.
    area->object_.Reset();
    error = "the details window could not be made";
    return nullptr;
  }
  // Before anything else: a control may read its ambients as soon as it has a site.
  HRESULT hr = area->object_->SetClientSite(area->site_.Get());
  if (FAILED(hr)) {
    error = "the details control refused its site: " + DescribeHresult(hr);
    return nullptr;  // the destructor takes the site back
  }
  const SIZE size = NaturalSize(area->object_.Get());
  SIZEL extent = ole::PixelToHiMetric(size);
  area->object_->SetExtent(DVASPECT_CONTENT, &extent);
  SetWindowPos(area->Window(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(area->Window(), SW_SHOWNA);
  // Read after the resize, so the control is activated over the final client area.
  RECT rect{};
  GetClientRect(area->Window(), &rect);
  hr = area->object_->DoVerb(OLEIVERB_SHOW, nullptr, area->site_.Get(), 0, area->Window(), &rect);
  // A control that only knows in-place activation is still shown.
  if (FAILED(hr)) hr = area->object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, area->site_.Get(), 0, area->Window(), &rect);
  if (FAILED(hr)) {
    error = "the details control could not be activated: " + DescribeHresult(hr);
    return nullptr;
  }
  area->object_.As(IID_IOleInPlaceObject, area->inPlace_.put());
  return area;
}

DetailsArea::~DetailsArea() {
  // The site knows whether the control is still active: one that has already deactivated itself
  // isn't asked again.
  if (inPlace_ && site_ && site_->InPlaceActive()) inPlace_->InPlaceDeactivate();
  inPlace_.Reset();
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_.Reset();
  }
  // The control may still hold a reference to the site, so the site must forget the window before
  // it is destroyed.
  if (site_) site_->Detach();
  site_.Reset();
  window_.reset();
}

bool DetailsArea::TranslateKey(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !window_ || !object_) return false;
  if (msg.hwnd != window_.get() && IsChild(window_.get(), msg.hwnd) == FALSE) return false;
  // The local reference keeps the object alive through the call, even if the control names another
  // active object meanwhile.
  ComPtr<IOleInPlaceActiveObject> active(site_->ActiveObject());
  if (!active) object_.As(IID_IOleInPlaceActiveObject, active.put());
  // Any result but S_OK, S_FALSE included, leaves the key to the caller.
  return active && active->TranslateAccelerator(&msg) == S_OK;
}

}  // namespace vantrel::sidebar
