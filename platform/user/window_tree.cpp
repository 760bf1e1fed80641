// The window tree: parents, owners, siblings in z-order and children by control id.
#include <algorithm>
#include <unistd.h>

#include "platform/base/errors.h"
#include "platform/user/internal.h"
#include "platform/user/window.h"

using namespace vantrel::user::detail;

// Tells which text the window's current procedure takes. SetWindowLongPtr updates this when it
// installs a procedure, so the answer can change during the window's life.
extern "C" BOOL IsWindowUnicode(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  return window != nullptr && window->charset == CharSet::Wide ? TRUE : FALSE;
}

extern "C" DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return 0;
  // The windows here belong to this process, so its own id is the answer for each of them. A null
  // pointer means the caller wants just the thread id.
  if (processId != nullptr) *processId = static_cast<DWORD>(getpid());
  return window->queue->threadId;
}

// Null can mean a bad handle, a child-less-style window without a parent, or a pop-up without an
// owner. An owner is reported only when WS_POPUP is set, and a real parent comes first.
extern "C" HWND GetParent(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return nullptr;
  if (window->parent != nullptr) return window->parent;
  // A pop-up's parent is its owner, as GetParent reports it on Windows.
  return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

// Moves a window to the top of its new parent's children, or to the top of the top-level windows
// for a null parent. All checks come before the first change, so a refusal leaves the tree as it
// was. The rectangle keeps its numbers. A window that had no parent also gives null on success.
extern "C" HWND SetParent(HWND child, HWND newParent) {
  State& state = TheState();
  const Lock lock(state.mutex);
  Window* window = FindOwnLocked(state, child);
  if (window == nullptr || window->messageOnly) return nullptr;
  Window* parent = nullptr;
  if (newParent != nullptr) {
    parent = FindOwnLocked(state, newParent);
    if (parent == nullptr) return nullptr;
    // The walk starts at the new parent itself, so making a window its own parent is refused as
    // well. Moving A under C, where C is in B and B is in A, climbs C, B, A and stops there. A
    // cycle would keep loops such as the one in IsChild from ending.
    for (Window* w = parent; w != nullptr; w = FindLocked(state, w->parent)) {
      if (w == window) {  // a window cannot go under its own child
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
    }
  }
  const HWND previous = window->parent;
  // The uncovered area belongs to the old parent, so this has to happen while the window is still
  // linked to it.
  if (VisibleLocked(state, *window) && window->parent != nullptr) InvalidateUnderLocked(state, *window, window->rect);
  // The window is removed from its old list before the parent field changes, since that field
  // decides which list its siblings are in.
  std::erase(SiblingsLocked(state, *window), child);
  window->parent = parent != nullptr ? parent->handle : nullptr;
  if (parent != nullptr) {
    parent->children.insert(parent->children.begin(), child);
    // A child has no surface of its own, while a window moved to the top level gets a new one in
    // its current size. Either way the picture is gone, hence the full invalidation at the end.
    window->surface.reset();
  } else {
    state.topLevels.insert(state.topLevels.begin(), child);
    window->surface = std::make_shared<vantrel::gdi::Surface>(window->rect.right - window->rect.left,
                                                              window->rect.bottom - window->rect.top);
  }
  InvalidateLocked(state, *window, nullptr, true);
  return previous;
}

extern "C" HWND GetAncestor(HWND hwnd, UINT flags) {
  State& state = TheState();
  const Lock lock(state.mutex);
  Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return nullptr;
  switch (flags) {
    case GA_PARENT:
      // This is the parent in the tree only; unlike GetParent, it does not report a pop-up's
      // owner.
      return window->parent;
    case GA_ROOT:
      return RootLocked(state, *window)->handle;
    // Climbs by turns through parents and owners: for a control in a dialog owned by a main
    // window, first to the dialog, then to the main window.
    case GA_ROOTOWNER: {
      Window* w = RootLocked(state, *window);
      while (w->owner != nullptr) w = RootLocked(state, *FindLocked(state, w->owner));
      return w->handle;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

extern "C" HWND GetWindow(HWND hwnd, UINT command) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return nullptr;
  // Front is the top of the z-order, so this is the topmost child.
  if (command == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  if (command == GW_OWNER) return window->owner;
  const std::vector<HWND>& siblings = SiblingsLocked(state, *window);
  const auto at = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    // Next means further down in the z-order and previous means further up; past either end the
    // answer is null.
    case GW_HWNDNEXT:
      return at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
      return at == siblings.begin() ? nullptr : *(at - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// The lock is confined to the branch for top-level windows, as GetWindow takes it for itself.
extern "C" HWND GetTopWindow(HWND hwnd) {
  if (hwnd == nullptr) {
    State& state = TheState();
    const Lock lock(state.mutex);
    return state.topLevels.empty() ? nullptr : state.topLevels.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

// Climbs the parent links from hwnd, so descendants at any depth count, but a window is not its
// own child and owners are not followed. A null parent gives FALSE, as the loop ends before it
// could match.
extern "C" BOOL IsChild(HWND parent, HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindLocked(state, hwnd);
  while (window != nullptr && window->parent != nullptr) {
    if (window->parent == parent) return TRUE;
    window = FindLocked(state, window->parent);
  }
  return FALSE;
}

extern "C" int GetDlgCtrlID(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  return window == nullptr ? 0 : static_cast<int>(window->id);
}

// Searches direct children only, from the top of the z-order down, so the topmost wins if two
// share an id. Ids are compared as int, the form GetDlgCtrlID returns them in.
extern "C" HWND GetDlgItem(HWND dialog, int id) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, dialog);
  if (window == nullptr) return nullptr;
  for (HWND child : window->children) {
    if (static_cast<int>(FindLocked(state, child)->id) == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

namespace vantrel::user {

// Hands out a copy, topmost first, so the caller can walk it without the lock while windows come
// and go; a handle in it may therefore be out of date by the time it is used.
std::vector<HWND> TopLevelWindows() {
  State& state = TheState();
  const Lock lock(state.mutex);
  return state.topLevels;
}

}  // namespace vantrel::user
