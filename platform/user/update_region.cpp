// Update regions and where WM_PAINT comes from. A region is kept as its bounding rectangle; a
// window has at most one WM_PAINT waiting, made up when its thread's queue is otherwise empty.
#include <algorithm>

#include "platform/base/errors.h"
#include "platform/user/internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

using namespace vantrel::user::detail;

namespace vantrel::user::detail {

namespace {

// Window::rect is relative to the parent or the screen; moving it to a zero origin gives client
// coordinates, since the client area fills the window.
RECT ClientOf(const Window& window) {
  return RECT{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
}

// Parents before their children, and the bottom of a z-order before the top, so that on the
// shared surface what is painted last is what lies on top.
HWND FirstToPaint(State& state, const Window& window, HWND filter) {
  // A hidden window hides its whole subtree, so its children are not searched even when they have
  // updates pending.
  if ((window.style & WS_VISIBLE) == 0) return nullptr;
  // A window the filter rejects does not end the search: its children are still visited, so a
  // filter naming a child finds it through its ancestors.
  if (window.updatePending && (filter == nullptr || filter == window.handle)) return window.handle;
  for (auto it = window.children.rbegin(); it != window.children.rend(); ++it) {
    if (const HWND hwnd = FirstToPaint(state, *FindLocked(state, *it), filter)) return hwnd;
  }
  return nullptr;
}

}  // namespace

// Needs the lock. A null clientRect means the whole client area; an invisible window or an area
// wholly outside the client leaves no trace and wakes nobody.
void InvalidateLocked(State& state, Window& window, const RECT* clientRect, bool erase) {
  if (!VisibleLocked(state, window)) return;
  RECT area;
  if (!Intersect(area, clientRect != nullptr ? *clientRect : ClientOf(window), ClientOf(window))) return;
  // The old rectangle counts only while updatePending is set. Adding (50,50)-(60,60) to a pending
  // (0,0)-(10,10) gives (0,0)-(60,60).
  window.update = window.updatePending ? Union(window.update, area) : area;
  window.updatePending = true;
  // Once asked for, an erase stays pending; a later call without erase does not cancel it.
  window.erasePending = window.erasePending || erase;
  if ((window.style & WS_CLIPCHILDREN) == 0) {
    for (HWND hwnd : window.children) {
      Window& child = *FindLocked(state, hwnd);
      RECT covered;
      if (!Intersect(covered, area, child.rect)) continue;
      // Moves the overlap into the child's client coordinates: area (10,10)-(60,60) over a child
      // at (40,40)-(100,100) overlaps in (40,40)-(60,60), which becomes (0,0)-(20,20).
      const RECT inChild{covered.left - child.rect.left, covered.top - child.rect.top, covered.right - child.rect.left,
                         covered.bottom - child.rect.top};
      InvalidateLocked(state, child, &inChild, erase);
    }
  }
  Wake(*window.queue);
}

// The rectangle is in the parent's client area, like a child's rect. A window without a parent has
// nothing to invalidate here.
void InvalidateUnderLocked(State& state, Window& child, const RECT& rectInParent) {
  if (Window* parent = FindLocked(state, child.parent)) InvalidateLocked(state, *parent, &rectInParent, true);
}

// Only reads the state, so the same window is returned again until its update is validated.
HWND NextPaintLocked(State& state, const ThreadQueue& queue, HWND filter) {
  for (auto it = state.topLevels.rbegin(); it != state.topLevels.rend(); ++it) {
    const Window& top = *FindLocked(state, *it);
    if (top.queue.get() != &queue) continue;
    if (const HWND hwnd = FirstToPaint(state, top, filter)) return hwnd;
  }
  return nullptr;
}

}  // namespace vantrel::user::detail

extern "C" BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  State& state = TheState();
  const Lock lock(state.mutex);
  if (hwnd == nullptr) {  // every window
    for (HWND top : state.topLevels) InvalidateLocked(state, *FindLocked(state, top), nullptr, erase != FALSE);
    return TRUE;
  }
  Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return FALSE;
  InvalidateLocked(state, *window, rect, erase != FALSE);
  return TRUE;
}

extern "C" BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  State& state = TheState();
  const Lock lock(state.mutex);
  Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return FALSE;
  // With a bounding rectangle only a rectangle that covers it all takes it away.
  const RECT& u = window->update;
  // For an update of (10,10)-(50,50), validating (0,0)-(50,50) clears it, while (10,10)-(50,40)
  // leaves all of it pending.
  if (rect == nullptr || (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right && rect->bottom >= u.bottom)) {
    window->updatePending = false;
    window->erasePending = false;
  }
  return TRUE;
}

extern "C" BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  bool pending;
  bool erasePending;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    const Window* window = FindAnyLocked(state, hwnd);
    if (window == nullptr) return FALSE;
    pending = window->updatePending;
    erasePending = window->erasePending;
    if (rect != nullptr) *rect = pending ? window->update : RECT{0, 0, 0, 0};
  }
  // Runs after the block has released the mutex, which must not be held while a window procedure
  // may run.
  if (pending && erase && erasePending) EraseUpdate(hwnd);
  return pending ? TRUE : FALSE;
}

// Sends WM_PAINT directly instead of waiting for the queue to empty, so only the owning thread may
// call it. With nothing pending it still returns TRUE.
extern "C" BOOL UpdateWindow(HWND hwnd) {
  bool pending;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    const Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return FALSE;
    pending = window->updatePending && VisibleLocked(state, *window);
  }
  if (pending) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}
