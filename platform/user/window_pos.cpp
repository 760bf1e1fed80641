// Position, size, z-order, visibility and enabled state of windows, and coordinate mapping.
#include <algorithm>

#include "platform/base/errors.h"
#include "platform/user/internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

using namespace vantrel::user::detail;

namespace {

// The sibling list runs from the top of the z-order at the front to the bottom at the back. The
// window is taken out and put back at its new place, so it stays in the list exactly once.
void Reorder(State& state, Window& window, HWND insertAfter) {
  std::vector<HWND>& siblings = SiblingsLocked(state, window);
  if (insertAfter == window.handle) return;
  const bool toBottom = insertAfter == HWND_BOTTOM;
  // There is no separate topmost band: HWND_TOPMOST and HWND_NOTOPMOST both just bring the window
  // to the front of its siblings.
  const bool toTop = insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST;
  // A handle that is not a sibling leaves the order as it was. This has to be settled before the
  // erase, or the window would be removed with no place to go back to.
  if (!toBottom && !toTop && std::find(siblings.begin(), siblings.end(), insertAfter) == siblings.end()) return;
  std::erase(siblings, window.handle);
  if (toTop) {
    siblings.insert(siblings.begin(), window.handle);
  } else if (toBottom) {
    siblings.push_back(window.handle);
  } else {
    // The search is repeated because the erase shifts positions. Moving A behind B in [A, B, C]
    // first gives [B, C], then [B, A, C].
    siblings.insert(std::find(siblings.begin(), siblings.end(), insertAfter) + 1, window.handle);
  }
}

// Applies a position the window's procedure has seen in WM_WINDOWPOSCHANGING; false when the
// window went away meanwhile. pos.flags gains SWP_NOMOVE and SWP_NOSIZE for what did not change.
bool Apply(WINDOWPOS& pos) {
  State& state = TheState();
  const Lock lock(state.mutex);
  Window* window = FindOwnLocked(state, pos.hwnd);
  if (window == nullptr) return false;
  const RECT old = window->rect;
  // Visibility is taken before and after the style bits change, so that showing or hiding counts
  // as a change even when the rectangle stays the same.
  const bool wasVisible = VisibleLocked(state, *window);
  // Negative sizes collapse to zero: x = 10 with cx = -5 gives left = right = 10, so the rectangle
  // is never inverted.
  const RECT rect{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
  const bool moved = rect.left != old.left || rect.top != old.top;
  const bool sized = rect.right - rect.left != old.right - old.left || rect.bottom - rect.top != old.bottom - old.top;
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  if ((pos.flags & SWP_SHOWWINDOW) != 0) window->style |= WS_VISIBLE;
  if ((pos.flags & SWP_HIDEWINDOW) != 0) window->style &= ~WS_VISIBLE;
  const bool visible = VisibleLocked(state, *window);
  const bool redraw = (pos.flags & SWP_NOREDRAW) == 0;
  // A child that moves, shrinks or hides uncovers part of what lies beneath it, so its old area is
  // invalidated there. Windows without a parent are left out of this.
  if (redraw && wasVisible && window->parent != nullptr && (moved || sized || !visible)) {
    InvalidateUnderLocked(state, *window, old);
  }
  window->rect = rect;
  if ((pos.flags & SWP_NOZORDER) == 0) Reorder(state, *window, pos.hwndInsertAfter);
  // A window with a surface of its own gets a new one in the new size, and the old picture is not
  // carried over. That is why the test below invalidates a visible resized window even under
  // SWP_NOREDRAW.
  if (sized && window->surface) {
    window->surface = std::make_shared<vantrel::gdi::Surface>(rect.right - rect.left, rect.bottom - rect.top);
  }
  // A z-order request counts as a change even if the window ends up where it already was.
  const bool changed = moved || sized || visible != wasVisible || (pos.flags & SWP_NOZORDER) == 0;
  if (visible && ((redraw && changed) || (sized && window->surface))) InvalidateLocked(state, *window, nullptr, true);
  return true;
}

// A point of the window's client area on the screen.
bool Origin(HWND hwnd, POINT& origin) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return false;
  origin = ScreenOriginLocked(state, *window);
  return true;
}

}  // namespace

// The request travels in one WINDOWPOS: it is completed from the current rectangle, offered to the
// procedure, applied, then reported. The lock is not held during either message, so the window may
// vanish in between; Apply looks it up again and FALSE is returned if it is gone.
extern "C" BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    const Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return FALSE;
    // The parts to be kept are filled in with current values, because Apply works from the numbers
    // alone and does not consult SWP_NOMOVE or SWP_NOSIZE.
    if ((flags & SWP_NOMOVE) != 0) {
      pos.x = window->rect.left;
      pos.y = window->rect.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
      pos.cx = window->rect.right - window->rect.left;
      pos.cy = window->rect.bottom - window->rect.top;
    }
  }
  if ((flags & SWP_NOSENDCHANGING) == 0) SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // The procedure may have edited the structure. Its changes to position, size, order and flags
  // stand, but the handle is put back so that Apply works on the window that was asked for.
  pos.hwnd = hwnd;
  if (!Apply(pos)) return FALSE;
  // The flags now carry what Apply added, so the procedure can tell from SWP_NOMOVE and SWP_NOSIZE
  // that nothing moved or was resized.
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

extern "C" BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

extern "C" BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr || rect == nullptr) return FALSE;
  const POINT origin = ScreenOriginLocked(state, *window);
  *rect = RECT{origin.x, origin.y, origin.x + window->rect.right - window->rect.left,
               origin.y + window->rect.bottom - window->rect.top};
  return TRUE;
}

// The client area is the window's whole rectangle moved to zero; no frame or caption is taken off.
// This matches Origin, which maps client points from the same corner GetWindowRect reports.
extern "C" BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  return TRUE;
}

extern "C" BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  POINT origin;
  if (point == nullptr || !Origin(hwnd, origin)) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

extern "C" BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  POINT origin;
  if (point == nullptr || !Origin(hwnd, origin)) return FALSE;
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

// A null handle stands for the screen, whose origin is 0,0. With from at (100, 50) and to at (30,
// 70), the offset is (70, -20), so the point (5, 5) becomes (75, -15). The offset is returned too,
// dx in the low word and dy in the high one. Both windows are resolved before a point is touched,
// so a failure changes none.
extern "C" int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0};
  POINT b{0, 0};
  if ((from != nullptr && !Origin(from, a)) || (to != nullptr && !Origin(to, b))) return 0;
  const LONG dx = a.x - b.x;
  const LONG dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(ERROR_SUCCESS);  // a zero result is then a success
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

extern "C" BOOL ShowWindow(HWND hwnd, int command) {
  bool wasVisible;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    const Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return FALSE;
    // This is the window's own WS_VISIBLE bit, not the result of VisibleLocked that
    // IsWindowVisible gives. The return value is this earlier state, not success or failure.
    wasVisible = (window->style & WS_VISIBLE) != 0;
  }
  const bool show = command != SW_HIDE;
  // A command that changes nothing ends here, so no WM_SHOWWINDOW is sent twice for the same
  // state. Every command except SW_HIDE counts as showing.
  if (show == wasVisible) return wasVisible ? TRUE : FALSE;
  SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!show) vantrel::user::detail::ReleaseInputOf(hwnd);
  // The zeros are placeholders, since the flags keep position, size and order; the call is made
  // for the style bit, the repainting and the position messages.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  return wasVisible ? TRUE : FALSE;
}

extern "C" BOOL IsWindowVisible(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindLocked(state, hwnd);
  return window != nullptr && VisibleLocked(state, *window) ? TRUE : FALSE;
}

extern "C" BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return FALSE;
    wasDisabled = (window->style & WS_DISABLED) != 0;
    // Disabling an already disabled window, or enabling an enabled one, returns without a
    // WM_ENABLE. The result is whether the window was disabled before, so FALSE also comes back
    // from a successful first EnableWindow(hwnd, FALSE).
    if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
    window->style = enable ? window->style & ~WS_DISABLED : window->style | WS_DISABLED;
  }
  // Input is released only after the disabled bit is set and the lock is let go, and before the
  // procedure hears of the change.
  if (!enable) vantrel::user::detail::ReleaseInputOf(hwnd);
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

extern "C" BOOL IsWindowEnabled(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindLocked(state, hwnd);
  return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}
