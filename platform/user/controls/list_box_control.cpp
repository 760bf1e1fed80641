// The list box's window procedure, its layout and the LB_ messages that read and change it.
#include "platform/user/controls/list_box_control.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/gdi/fonts.h"
#include "platform/gdi/objects.h"
#include "platform/user/controls/control_slots.h"
#include "platform/user/controls/list_box_state.h"

namespace vantrel::user::controls::list_box {

// Null before WM_NCCREATE and after WM_NCDESTROY, and so also when a parent has destroyed the list
// box during a notification.
ListBox* From(HWND hwnd) { return reinterpret_cast<ListBox*>(GetWindowLongPtrW(hwnd, 0)); }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

bool IsMulti(HWND hwnd) { return (StyleOf(hwnd) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }

int FrameWidth(HWND hwnd) {
  if ((static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE) != 0) return 2;
  return (StyleOf(hwnd) & WS_BORDER) != 0 ? 1 : 0;
}

// Works out the geometry afresh from the window size, style and row count, so nothing has to be
// kept in step. A border of 1 on a 100 by 100 client leaves 98 pixels inside; rows of 16 make 6
// full ones.
Layout LayoutOf(HWND hwnd, const ListBox& lb) {
  Layout layout;
  RECT client{};
  GetClientRect(hwnd, &client);
  const int frame = FrameWidth(hwnd);
  layout.inner = RECT{client.left + frame, client.top + frame, std::max(client.left + frame, client.right - frame),
                      std::max(client.top + frame, client.bottom - frame)};
  layout.fullRows = std::max(1, static_cast<int>(layout.inner.bottom - layout.inner.top) / lb.rowHeight);
  layout.rows = layout.inner;
  const DWORD style = StyleOf(hwnd);
  // The bar takes width but no height, so showing it does not change fullRows and the test needs
  // no second pass.
  const bool wanted = lb.Count() > layout.fullRows || (style & LBS_DISABLENOSCROLL) != 0;
  if ((style & WS_VSCROLL) != 0 && wanted) {
    const int left = std::max(layout.inner.left, layout.inner.right - GetSystemMetrics(SM_CXVSCROLL));
    layout.bar = RECT{left, layout.inner.top, layout.inner.right, layout.inner.bottom};
    layout.rows.right = left;
  }
  return layout;
}

// The highest top row that still fills the view: 10 rows with 6 visible give 4, and a list that
// fits gives 0.
int MaxTop(const ListBox& lb, const Layout& layout) { return std::max(0, lb.Count() - layout.fullRows); }

// A page keeps one row of the old view in sight, 5 of 6 for example, but still moves by 1 when a
// single row fits.
int PageOf(const Layout& layout) { return std::max(1, layout.fullRows - 1); }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void SetTop(HWND hwnd, ListBox& lb, int top) {
  // The limit comes from the present layout, so passing lb.top itself pulls a stale position back
  // into range after a change of size or font.
  top = std::clamp(top, 0, MaxTop(lb, LayoutOf(hwnd, lb)));
  if (top == lb.top) return;
  lb.top = top;
  Redraw(hwnd);
}

void EnsureVisible(HWND hwnd, ListBox& lb, int row) {
  const Layout layout = LayoutOf(hwnd, lb);
  // Scrolls just far enough: with top 0 and 6 full rows, row 9 brings top to 4. A row cut off at
  // the bottom edge counts as not visible.
  if (row < lb.top) {
    SetTop(hwnd, lb, row);
  } else if (row >= lb.top + layout.fullRows) {
    SetTop(hwnd, lb, row - layout.fullRows + 1);
  }
}

namespace {

HGDIOBJ FontOf(const ListBox& lb) { return lb.font != nullptr ? static_cast<HGDIOBJ>(lb.font) : GetStockObject(SYSTEM_FONT); }

int MeasureRowHeight(const ListBox& lb) {
  const vantrel::UniqueWindowDc dc(HWND{nullptr});
  const vantrel::ObjectSelection font(dc.get(), FontOf(lb));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc.get(), &tm);
  // At least 1, because LayoutOf and IntegralHeight divide by the row height.
  return std::max(1, static_cast<int>(tm.tmHeight));
}

// The height a window of the list box may take: whole rows inside the frame, unless that leaves
// none or LBS_NOINTEGRALHEIGHT asks for the height as given.
int IntegralHeight(HWND hwnd, const ListBox& lb, int height) {
  if ((StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT) != 0) return height;
  const int frame = 2 * FrameWidth(hwnd);
  // A height of 105 with a client edge leaves 101 pixels, so 6 rows of 16 fit and the answer is 4
  // + 96 = 100.
  const int rows = (height - frame) / lb.rowHeight;
  return rows < 1 ? height : frame + rows * lb.rowHeight;
}

// Resizes to whole rows now; later sizes are trimmed as they come (WM_WINDOWPOSCHANGING).
void FitToRows(HWND hwnd, const ListBox& lb) {
  RECT r{};
  GetClientRect(hwnd, &r);
  if (IntegralHeight(hwnd, lb, r.bottom) == r.bottom) return;
  // The height goes in untrimmed; the WM_WINDOWPOSCHANGING this call raises cuts it to whole rows.
  SetWindowPos(hwnd, nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Ends a drag of the rows or the bar, giving back the capture.
void StopDrag(HWND hwnd, ListBox& lb) {
  if (lb.drag == Drag::None) return;
  const Drag drag = lb.drag;
  // Cleared before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED, which
  // would otherwise end the bar's drag a second time.
  lb.drag = Drag::None;
  if (drag != Drag::Rows) OnBarButtonUp(hwnd, lb, drag);
  if (GetCapture() == hwnd) ReleaseCapture();
}

void OnButtonDown(HWND hwnd, UINT message, WPARAM keys, POINT p) {
  // Taking the focus tells the parent (LBN_SETFOCUS), which may destroy the list box.
  if (GetFocus() != hwnd) {
    SetFocus(hwnd);
    if (IsWindow(hwnd) == FALSE) return;
  }
  // Fetched after the focus change and not passed in, so that a pointer from before the parent's
  // handler ran is not used.
  ListBox* lb = From(hwnd);
  if (lb == nullptr) return;
  const Layout layout = LayoutOf(hwnd, *lb);
  if (Inside(layout.bar, p)) {
    if (OnBarButtonDown(hwnd, *lb, p)) SetCapture(hwnd);
  } else if (Inside(layout.rows, p)) {
    OnRowsButtonDown(hwnd, *lb, message, keys, p);
  }
}

void OnFocus(HWND hwnd, ListBox& lb, bool focused) {
  if (!focused) StopDrag(hwnd, lb);
  lb.focused = focused;
  Redraw(hwnd);
  NotifyParent(hwnd, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);  // hwnd may be gone now
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto lb = std::make_unique<ListBox>();
    // Measured before the pointer is stored, so any message that finds a ListBox also finds a row
    // height to divide by.
    lb->rowHeight = MeasureRowHeight(*lb);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(lb.release()));
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  ListBox* lb = From(hwnd);
  if (lb == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  // The list's own messages are tried first; an empty answer means the message was not one of them
  // and falls through to the switch.
  if (const auto answer = ListMessage(hwnd, *lb, message, wParam, lParam)) return *answer;
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_NCDESTROY: {
      // Takes ownership back from the window; the ListBox is deleted on return, after the default
      // procedure has finished.
      const std::unique_ptr<ListBox> owned(lb);
      SetWindowLongPtrW(hwnd, 0, 0);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_CREATE:
      FitToRows(hwnd, *lb);
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos != nullptr && (pos->flags & SWP_NOSIZE) == 0) pos->cy = IntegralHeight(hwnd, *lb, pos->cy);
      return 0;
    }
    case WM_SIZE:
      // A taller window lowers the highest top row: 10 rows at top 4 drop to top 2 when the view
      // grows from 6 to 8 rows.
      SetTop(hwnd, *lb, lb->top);
      Redraw(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFONT:
      lb->font = reinterpret_cast<HFONT>(wParam);
      // The order matters: the new row height decides the window height, and both decide how far
      // the list may be scrolled.
      lb->rowHeight = MeasureRowHeight(*lb);
      FitToRows(hwnd, *lb);
      SetTop(hwnd, *lb, lb->top);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(lb->font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      return TRUE;  // WM_PAINT fills the whole client area
    case WM_PAINT:
      Paint(hwnd, *lb);
      return 0;
    case WM_ENABLE:
      // A list box disabled in the middle of a drag gives the capture back at once instead of
      // waiting for the button to come up.
      if (wParam == FALSE) StopDrag(hwnd, *lb);
      Redraw(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocus(hwnd, *lb, message == WM_SETFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(hwnd, message, wParam, p);
      return 0;
    case WM_MOUSEMOVE:
      if (lb->drag == Drag::Rows) {
        OnRowsMouseMove(hwnd, *lb, p);
      } else if (lb->drag != Drag::None) {
        OnBarMouseMove(hwnd, *lb, p);
      }
      return 0;
    case WM_LBUTTONUP:
      StopDrag(hwnd, *lb);
      return 0;
    case WM_CAPTURECHANGED:
      // The capture was lost or released elsewhere. The bar still has to be told that its press is
      // over, but there is no capture left to give back, so StopDrag is not used.
      if (lb->drag != Drag::None && lb->drag != Drag::Rows) OnBarButtonUp(hwnd, *lb, lb->drag);
      lb->drag = Drag::None;
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, *lb, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      OnChar(hwnd, *lb, static_cast<char16_t>(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kListBoxRepeatTimer) OnRepeatTimer(hwnd, *lb);
      return 0;
    case WM_VSCROLL:
      Scroll(hwnd, *lb, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(hwnd, *lb, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace
}  // namespace vantrel::user::controls::list_box

namespace vantrel::user::controls {

ATOM RegisterListBoxClass() {
  // Registered on the first call; later calls answer with the stored atom.
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;  // LBN_DBLCLK
    wc.lpfnWndProc = list_box::ListBoxProc;
    wc.cbWndExtra = sizeof(list_box::ListBox*);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_LISTBOXW;
    return RegisterSystemClass(wc);
  }();
  return atom;
}

}  // namespace vantrel::user::controls

namespace {
// Loading the library registers the class, so CreateWindowExW finds "ListBox" with no call before.
[[maybe_unused]] const ATOM kListBoxAtom = vantrel::user::controls::RegisterListBoxClass();
}  // namespace
