#include "details/control/tessaly_ctrl.h"

#include <string>

#include "details/control/panel_content.h"
#include "details/link/hyperlink.h"
#include "details/res/resource_ids.h"
#include "platform/gdi/gdi.h"

namespace vantrel::details {

namespace {

// The panel's background, made once when the library loads and shared by every panel of the
// process; it lives as long as the process, so no panel ever paints with a deleted brush.
const HBRUSH kPanelBrush = CreateSolidBrush(RGB(255, 255, 255));

// The frame that holds the container is pulled 100 pixels to the left, keeping its top and size.
constexpr int kFrameShift = 100;

void MoveFrame(HWND panel) {
  const HWND frame = GetParent(GetParent(panel));
  if (frame == nullptr) return;
  RECT rect{};
  if (!GetWindowRect(frame, &rect)) return;
  SetWindowPos(frame, HWND_TOP, rect.left - kFrameShift, rect.top, 0, 0, SWP_NOSIZE);
}

}  // namespace

CTessalyCtrl::CTessalyCtrl() : CompositeControlImpl(CLSID_TessalyCtrl, IDD_TESSALY) {}

HRESULT CTessalyCtrl::FinalConstruct() {
  SetStockHooks({PointOf(IID_IPropertyNotifySink), [this] { return Handle(); }, [this](DISPID) { SetDirty(true); }});
  return S_OK;
}

void CTessalyCtrl::FinalRelease() {
  // The panel goes first, so no label still shows a picture the player frees.
  InPlaceDeactivate();
  player_.Unload();
}

STDMETHODIMP CTessalyCtrl::Load(LPSTREAM stream) {
  const HRESULT hr = PersistStreamInitImpl::Load(stream);
  if (FAILED(hr)) return hr;
  SIZEL size{cx_, cy_};
  SetExtent(DVASPECT_CONTENT, &size);
  SetDirty(false);
  return hr;
}

STDMETHODIMP CTessalyCtrl::Save(LPSTREAM stream, BOOL clearDirty) {
  const SIZEL size = Extent();
  cx_ = size.cx;
  cy_ = size.cy;
  return PersistStreamInitImpl::Save(stream, clearDirty);
}

void CTessalyCtrl::ConnectQuickSinks(const QACONTAINER& container, QACONTROL& control) {
  if (container.pUnkEventSink != nullptr)
    if (comkit::ConnectionPoint* events = PointOf(DIID__ITessalyCtrlEvents))
      events->Advise(container.pUnkEventSink, &control.dwEventCookie);
  if (container.pPropertyNotifySink != nullptr)
    if (comkit::ConnectionPoint* notify = PointOf(IID_IPropertyNotifySink))
      notify->Advise(container.pPropertyNotifySink, &control.dwPropNotifyCookie);
}

void CTessalyCtrl::BuildPanel(HWND panel) {
  MoveFrame(panel);

  // The link labels show their texts from here for as long as the panel lives.
  links_ = PanelLinks(values_);
  for (const PanelLink& link : links_) MakeHyperlink(panel, link.id, link.text.c_str(), link.url.c_str());

  for (const PanelLabel& label : PanelLabels(values_)) {
    const std::string text(label.text);
    SetDlgItemTextA(panel, label.id, text.c_str());
  }
  changeColour_ = PriceChangeColour(values_);

  if (const HWND arrow = GetDlgItem(panel, IDC_DIRECTION_ARROW); arrow != nullptr) {
    player_.Unload();
    if (player_.Attach(arrow) && player_.LoadFromResource(ArrowResourceId(values_), kArrowResourceType))
      player_.Draw();
  }
}

BOOL CTessalyCtrl::ProcessControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_INITDIALOG:
      BuildPanel(hwnd);
      result = TRUE;  // the dialog manager sets the default focus
      return TRUE;
    case WM_CTLCOLORDLG:
      result = reinterpret_cast<LRESULT>(kPanelBrush);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_PRICECHG) SetTextColor(dc, changeColour_);
      result = reinterpret_cast<LRESULT>(kPanelBrush);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace vantrel::details
