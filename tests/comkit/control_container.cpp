// The control tests' container: every call it gets is logged, in order.
#include "tests/comkit/control_container.h"

namespace comkit_test {

namespace comkit = vantrel::comkit;

STDMETHODIMP CTestFrame::GetWindow(HWND* window) {
  *window = window_;
  return S_OK;
}

STDMETHODIMP CTestFrame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR /*name*/) {
  // Nothing is logged before Attach. The suffix tells clearing from setting: a frame named "frame"
  // writes "frame.SetActiveObject(null)" when it is given no object.
  if (log_ != nullptr) log_->push_back(name_ + (object != nullptr ? ".SetActiveObject" : ".SetActiveObject(null)"));
  // Takes a reference to the new object and releases the previous one. A null object leaves none
  // active.
  active_ = vantrel::ComPtr<IOleInPlaceActiveObject>(object);
  return S_OK;
}

CTestSite::CTestSite() : frame(comkit::MakeObject<CTestFrame>()), document(comkit::MakeObject<CTestFrame>()) {}

// Gives up the site's references to its two frames; a frame that is held elsewhere lives on.
void CTestSite::FinalRelease() {
  frame = nullptr;
  document = nullptr;
}

// Returning S_OK lets a method log and answer in one expression; methods with another answer
// ignore it.
HRESULT CTestSite::Note(const char* call) {
  log.emplace_back(call);
  return S_OK;
}

STDMETHODIMP CTestSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  *moniker = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CTestSite::GetContainer(IOleContainer** container) {
  *container = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP CTestSite::GetWindow(HWND* out) {
  Note("GetWindow");
  *out = window;
  return window != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP CTestSite::CanInPlaceActivate() {
  Note("CanInPlaceActivate");
  return canActivate ? S_OK : S_FALSE;
}

STDMETHODIMP CTestSite::GetWindowContext(IOleInPlaceFrame** outFrame, IOleInPlaceUIWindow** outDocument, LPRECT pos,
                                         LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  Note("GetWindowContext");
  // Attached on each call, so the frames take the window the test has set by then and write to the
  // site's log under different names.
  frame->Attach(&log, "frame", window);
  document->Attach(&log, "document", window);
  // The temporary converts to the interface type, and CopyTo adds the reference that the caller
  // must release.
  vantrel::ComPtr<IOleInPlaceFrame>(frame).CopyTo(outFrame);
  vantrel::ComPtr<IOleInPlaceUIWindow>(document).CopyTo(outDocument);
  *pos = posRect;
  *clip = clipRect;
  // The caller has to set cb to the structure's size before the call.
  if (info->cb != sizeof(OLEINPLACEFRAMEINFO)) return E_INVALIDARG;
  info->fMDIApp = FALSE;
  info->hwndFrame = window;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

}  // namespace comkit_test
