/*
 * Draws and runs push buttons and check boxes through one window procedure. ButtonProc offers each
 * message to CommonControlMessage first and handles the rest itself. Check, pressed look, focus
 * and two private press bits share one state word per window, which Change normally updates,
 * asking for a repaint when needed. A mouse or Space press sets a private bit, and the release
 * leads to Click only if that bit is still set. Click notifies the parent, which may destroy the
 * window, so callers do nothing with the window after it.
 */
#include "platform/user/controls/button_control.h"

#include "platform/user/controls/control_slots.h"

namespace vantrel::user::controls {
namespace {

// State bits beside the BST_ ones: the left button went down on us and we hold the capture;
// Space went down while we had the focus.
constexpr LONG_PTR kTracking = 0x100;
constexpr LONG_PTR kSpaceDown = 0x200;
// The two bits that hold the check. They are cleared together before a new value is set, and they
// are all that BM_GETCHECK reports.
constexpr LONG_PTR kCheckBits = BST_CHECKED | BST_INDETERMINATE;

constexpr int kCheckBoxSize = 13;
constexpr int kCheckTextGap = 4;

// The style is read afresh on each call, so a change through BM_SETSTYLE counts from the next
// paint or click. The mask drops the other flags that share the style word.
DWORD Type(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
bool IsCheckBox(DWORD type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX; }

void DrawLabel(HWND hwnd, HDC dc, RECT r, UINT format) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) != FALSE ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  const std::u16string text = ControlText(hwnd);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void PaintPushButton(HWND hwnd, HDC dc, RECT r, LONG_PTR state) {
  // The default button's extra frame uses up one pixel on each side, so everything after it is
  // drawn in the smaller rectangle.
  if (Type(hwnd) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = Deflated(r, 1);
  }
  RECT label = r;
  if ((state & BST_PUSHED) != 0) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    // The pressed look has a one-pixel edge and the raised look two, hence the fill inset of 1
    // here and 2 below.
    Fill(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, COLOR_BTNFACE);
    // Moving all four sides keeps the label's size, so the centred text shifts by exactly one
    // pixel right and down.
    label = RECT{label.left + 1, label.top + 1, label.right + 1, label.bottom + 1};  // the face sinks
  } else {
    Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, Deflated(r, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
    Fill(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, COLOR_BTNFACE);
  }
  DrawLabel(hwnd, dc, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if ((state & BST_FOCUS) != 0) FocusRing(dc, Deflated(r, 3));
}

void PaintCheckBox(HWND hwnd, HDC dc, const RECT& client, LONG_PTR state) {
  // Centres the box vertically: in a client area 20 high, (20 - 13) / 2 puts it at 3 to 16.
  const int top = (client.bottom - kCheckBoxSize) / 2;
  const RECT box{0, top, kCheckBoxSize, top + kCheckBoxSize};
  Ring(dc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  Ring(dc, Deflated(box, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  // A grey inside shows that the box is being pressed or is disabled.
  const bool grey = (state & BST_PUSHED) != 0 || IsWindowEnabled(hwnd) == FALSE;
  Fill(dc, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2, grey ? COLOR_BTNFACE : COLOR_WINDOW);
  if ((state & kCheckBits) != 0) {
    // The tick: seven columns three pixels tall, down then up.
    constexpr int kRise[] = {2, 3, 4, 3, 2, 1, 0};
    const int colour = (state & BST_INDETERMINATE) != 0 || IsWindowEnabled(hwnd) == FALSE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    for (int i = 0; i < 7; ++i) {
      // With the box at 0,0 the first column covers x 3, y 5 to 7, the lowest x 5, y 7 to 9, and
      // the last x 9, y 3 to 5, all inside the two-pixel edge.
      const int x = box.left + 3 + i, y = box.top + 3 + kRise[i];
      Fill(dc, x, y, x + 1, y + 3, colour);
    }
  }
  RECT label{kCheckBoxSize + kCheckTextGap, client.top, client.right, client.bottom};
  DrawLabel(hwnd, dc, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if ((state & BST_FOCUS) != 0) {
    RECT extent = label;
    const std::u16string text = ControlText(hwnd);
    // DT_CALCRECT draws nothing; it shrinks extent to the size of the text, so the focus ring fits
    // the words and not the whole label area.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    const int height = extent.bottom - extent.top;
    // The measured rectangle still starts at the top of the client area, while the label was drawn
    // centred, so the top is worked out again. Text 14 high in a client area of 20 starts at 3,
    // and the ring spans 2 to 18.
    const int textTop = (client.bottom - height) / 2;
    FocusRing(dc, RECT{extent.left - 1, textTop - 1, extent.right + 1, textTop + height + 1});
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(hwnd, &client);
  {
    // The inner block ends the font selection before EndPaint gives up the DC.
    const vantrel::ObjectSelection font(dc, FontToDraw(hwnd));  // in the DC before the parent is asked
    FillRect(dc, &client, AskParentColours(hwnd, dc, WM_CTLCOLORBTN));
    const LONG_PTR state = ControlState(hwnd);
    if (IsCheckBox(Type(hwnd))) {
      PaintCheckBox(hwnd, dc, client, state);
    } else {
      PaintPushButton(hwnd, dc, client, state);
    }
  }
  EndPaint(hwnd, &ps);
}

// Sets or clears bits of the state, repainting when the look changes.
void Change(HWND hwnd, LONG_PTR set, LONG_PTR clear) {
  const LONG_PTR before = ControlState(hwnd);
  // Bits in set win over the same bits in clear, so a caller can clear a whole group and set one
  // value of it.
  const LONG_PTR after = (before & ~clear) | set;
  if (after == before) return;
  SetControlState(hwnd, after);
  // The private press bits do not show, so changing only those asks for no repaint.
  if (((after ^ before) & (BST_PUSHED | BST_FOCUS | kCheckBits)) != 0) InvalidateRect(hwnd, nullptr, TRUE);
}

// The click: an automatic check box turns over first, so the parent reads the new state.
void Click(HWND hwnd) {
  if (Type(hwnd) == BS_AUTOCHECKBOX) {
    const bool checked = (ControlState(hwnd) & BST_CHECKED) != 0;
    // A checked box becomes clear; a clear or indeterminate one becomes checked. From
    // indeterminate, (2 & ~3) | 1 gives 1. A plain BS_CHECKBOX is left alone for its parent to
    // set.
    Change(hwnd, checked ? 0 : BST_CHECKED, kCheckBits);
  }
  NotifyParent(hwnd, BN_CLICKED);  // hwnd may be gone now
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  // Right and bottom are exclusive: a button 75 wide accepts x from 0 to 74. While the mouse is
  // captured, coordinates can be negative or beyond the far edges.
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

LRESULT OnMouse(HWND hwnd, UINT message, LPARAM lParam) {
  const LONG_PTR state = ControlState(hwnd);
  switch (message) {
    case WM_LBUTTONDOWN:
    // A quick second press arrives as a double click in place of a button-down, so it must start a
    // press too or fast clicking would lose every other click.
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      SetCapture(hwnd);
      Change(hwnd, kTracking | BST_PUSHED, 0);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button raises it but keeps kTracking, so dragging back sinks it again.
      if ((state & kTracking) != 0) Change(hwnd, Inside(hwnd, lParam) ? BST_PUSHED : 0, Inside(hwnd, lParam) ? 0 : BST_PUSHED);
      return 0;
    default: {  // WM_LBUTTONUP
      if ((state & kTracking) == 0) return 0;
      // The bits are cleared before ReleaseCapture because that call sends WM_CAPTURECHANGED back
      // to this window, whose handler then finds nothing left to change.
      Change(hwnd, 0, kTracking | BST_PUSHED);
      ReleaseCapture();
      // Releasing outside the button cancels the press without a click.
      if (Inside(hwnd, lParam)) Click(hwnd);
      return 0;
    }
  }
}

LRESULT OnKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam != static_cast<WPARAM>(VK_SPACE)) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_KEYDOWN) {
    // Auto-repeat sends more key-downs while Space is held; the bits are already set, so Change
    // returns at once.
    Change(hwnd, kSpaceDown | BST_PUSHED, 0);
  } else if ((ControlState(hwnd) & kSpaceDown) != 0) {
    Change(hwnd, 0, kSpaceDown | BST_PUSHED);
    Click(hwnd);
  }
  return 0;
}

LRESULT SetStyle(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  // Only the low word, which holds the button styles, is replaced; the window styles above it
  // stay. 0x50010001 with a new style of 0 becomes 0x50010000.
  SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & 0xFFFF0000u) | LOWORD(wParam)));
  if (lParam != 0) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const auto answer = CommonControlMessage(hwnd, message, wParam, lParam)) return *answer;
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ENABLE:
      if (wParam == FALSE) {
        // Disabling in the middle of a press must give the capture back, or the mouse would stay
        // tied to a button that can no longer be clicked.
        if ((ControlState(hwnd) & kTracking) != 0) ReleaseCapture();
        // The state is written directly because the repaint below happens in any case.
        SetControlState(hwnd, ControlState(hwnd) & ~(kTracking | kSpaceDown | BST_PUSHED));
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return OnMouse(hwnd, message, lParam);
    case WM_CAPTURECHANGED:
      // Losing the capture for whatever reason ends the press with no click.
      Change(hwnd, 0, kTracking | BST_PUSHED);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      return OnKey(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
      Change(hwnd, BST_FOCUS, 0);
      return 0;
    case WM_KILLFOCUS: {
      if ((ControlState(hwnd) & kTracking) != 0) ReleaseCapture();
      // Losing focus abandons a press by mouse or by Space, so a later release does nothing.
      Change(hwnd, 0, BST_FOCUS | BST_PUSHED | kSpaceDown | kTracking);
      return 0;
    }
    case WM_GETDLGCODE: {
      const DWORD type = Type(hwnd);
      if (IsCheckBox(type)) return DLGC_BUTTON;
      // Tells the dialog manager which push button is the default, so that it can move the default
      // look as focus changes.
      return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case BM_GETCHECK:
      return ControlState(hwnd) & kCheckBits;
    case BM_SETCHECK:
      // Push buttons have no check, and a value with bits outside the check bits is ignored.
      // Unlike a click, this message does not notify the parent.
      if (!IsCheckBox(Type(hwnd)) || (wParam & ~static_cast<WPARAM>(kCheckBits)) != 0) return 0;
      Change(hwnd, static_cast<LONG_PTR>(wParam), kCheckBits);
      return 0;
    case BM_GETSTATE:
      // The mask keeps the private press bits from callers.
      return ControlState(hwnd) & (kCheckBits | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE:
      Change(hwnd, wParam != 0 ? BST_PUSHED : 0, wParam != 0 ? 0 : BST_PUSHED);
      return 0;
    case BM_SETSTYLE:
      return SetStyle(hwnd, wParam, lParam);
    case BM_CLICK:
      // Goes straight to Click without taking focus or showing the pressed look; a disabled button
      // ignores it.
      if (IsWindowEnabled(hwnd) != FALSE) Click(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Registered as the library loads, before any module can ask for the class by name.
const bool g_registered = (RegisterControlClass(WC_BUTTONW, ButtonProc), true);

}  // namespace
}  // namespace vantrel::user::controls
