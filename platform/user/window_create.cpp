// Creating and destroying windows.
#include <algorithm>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/user/internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

using namespace vantrel::user::detail;

namespace {

// Where a top-level window goes when its creator leaves the choice to the system.
constexpr POINT kDefaultPosition{64, 64};

// CW_USEDEFAULT in x decides y too, and in width decides height. On a 1920 by 1080 screen a
// top-level window with both left open gets {64, 64, 1024, 604}, as 64 + 960 = 1024 and 64 + 540 =
// 604.
RECT InitialRect(const State& state, bool topLevel, int x, int y, int width, int height) {
  if (topLevel && x == CW_USEDEFAULT) {
    x = kDefaultPosition.x;
    y = kDefaultPosition.y;
  }
  if (topLevel && width == CW_USEDEFAULT) {
    width = state.screen.cx / 2;
    height = state.screen.cy / 2;
  }
  // Only children and message-only windows can still hold the marker here; they get 0 for both
  // values of the pair.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  // A negative size becomes 0, so right and bottom do not start out before left and top.
  width = std::max(width, 0);
  height = std::max(height, 0);
  return RECT{x, y, x + width, y + height};
}

// Links a new window into the tables; null with the last error set when it cannot be made.
std::shared_ptr<Window> MakeWindow(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                                   HWND parent, HMENU menu, HINSTANCE instance) {
  auto queue = CurrentQueue();
  State& state = TheState();
  const Lock lock(state.mutex);
  auto cls = FindClassLocked(state, className, instance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  auto window = std::make_shared<Window>();
  // HWND_MESSAGE is a marker, not a window, so it is not looked up. Such a window gets no parent,
  // owner or surface, even with WS_CHILD.
  window->messageOnly = parent == HWND_MESSAGE;
  Window* relative = nullptr;
  if (!window->messageOnly && parent != nullptr) {
    // A window's parent or owner must be of the same thread: messages between them are calls.
    relative = FindOwnLocked(state, parent);
    if (relative == nullptr) return nullptr;
  }
  // For a child the menu argument carries the control id. For other windows a given parent becomes
  // the owner, raised to its top-level window: naming a button in a dialog makes the dialog the
  // owner.
  if ((style & WS_CHILD) != 0 && !window->messageOnly) {
    if (relative == nullptr) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    window->parent = relative->handle;
    window->id = reinterpret_cast<LONG_PTR>(menu);
  } else if (relative != nullptr) {
    window->owner = RootLocked(state, *relative)->handle;
  }
  // Must follow the branch above, which sets the parent. An owned window still counts as
  // top-level.
  const bool topLevel = window->parent == nullptr && !window->messageOnly;
  // Handles are numbers from a counter, not addresses, so one left over from a destroyed window is
  // simply not found in the table.
  window->handle = reinterpret_cast<HWND>(state.nextWindow);
  state.nextWindow += 2;
  window->cls = cls;
  window->queue = std::move(queue);
  window->style = style & ~WS_VISIBLE;  // ShowWindow sets it after WM_CREATE
  if (topLevel) window->style |= WS_CLIPSIBLINGS;
  window->exStyle = exStyle;
  window->rect = InitialRect(state, topLevel, x, y, width, height);
  // Copied rather than read through the class, so each window can have its procedure changed
  // without affecting others.
  window->proc = cls->proc;
  window->charset = cls->charset;
  window->instance = instance;
  window->extra.resize(static_cast<std::size_t>(cls->wndExtra));
  // Only top-level windows have pixels of their own; a child draws on its root's surface, offset
  // and clipped.
  if (topLevel) {
    window->surface = std::make_shared<vantrel::gdi::Surface>(window->rect.right - window->rect.left,
                                                              window->rect.bottom - window->rect.top);
  }
  state.windows[reinterpret_cast<ULONG_PTR>(window->handle)] = window;
  // New children go to the bottom of the z-order, so that the first one created is the first
  // child (a dialog's tab order); new top-level windows go on top.
  std::vector<HWND>& siblings = SiblingsLocked(state, *window);
  if (topLevel) {
    siblings.insert(siblings.begin(), window->handle);
  } else {
    siblings.push_back(window->handle);
  }
  // Paired with the decrement in Unlink. If the two got out of step, UnregisterClassW would refuse
  // an unused class or remove one in use.
  ++cls->windows;
  return window;
}

// Undoes MakeWindow and clears what still refers to the handle: timers, queued messages, focus,
// capture and ownership. An unknown handle is ignored. Sends no message, so WM_NCDESTROY must have
// gone out before.
void Unlink(HWND hwnd) {
  State& state = TheState();
  std::shared_ptr<Window> removed;  // released after the lock
  const Lock lock(state.mutex);
  const auto it = state.windows.find(reinterpret_cast<ULONG_PTR>(hwnd));
  if (it == state.windows.end()) return;
  removed = it->second;
  // Done while the window is still in the table, with removed holding it once the entry is erased.
  std::erase(SiblingsLocked(state, *removed), hwnd);
  state.windows.erase(it);
  --removed->cls->windows;
  ThreadQueue& queue = *removed->queue;
  KillWindowTimersLocked(queue, hwnd);
  std::erase_if(queue.messages, [hwnd](const QueuedMessage& m) { return !m.raw && m.msg.hwnd == hwnd; });
  if (queue.focus == hwnd) queue.focus = nullptr;
  if (queue.capture == hwnd) queue.capture = nullptr;
  // DestroyWindow normally destroys owned windows first, but a creation refused at WM_NCCREATE
  // comes here without that step, so survivors must lose the dead handle.
  for (const auto& [handle, other] : state.windows) {
    if (other->owner == hwnd) other->owner = nullptr;
  }
}

// Returns a copy, because the callers send messages while walking it and handlers may add or
// destroy children. A handle in it may therefore be dead by its turn.
std::vector<HWND> ChildrenOf(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindLocked(state, hwnd);
  return window == nullptr ? std::vector<HWND>() : window->children;
}

// WM_DESTROY goes to a window before its children; WM_NCDESTROY to the children first, so a
// window's WM_NCDESTROY is the last message it gets.
void SendDestroy(HWND hwnd) {
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : ChildrenOf(hwnd)) {
    if (IsWindow(child)) SendDestroy(child);
  }
}

// Works from the leaves up. The children's handlers may have destroyed this window meanwhile,
// hence the IsWindow test after the loop. Unlink comes last so that the handle still works during
// WM_NCDESTROY.
void FreeTree(HWND hwnd) {
  for (HWND child : ChildrenOf(hwnd)) FreeTree(child);
  if (!IsWindow(hwnd)) return;
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  Unlink(hwnd);
}

// Collects the handles under the lock and lets the caller destroy them after it is released. The
// owner must not be null, since that would match each window without an owner.
std::vector<HWND> OwnedBy(HWND owner) {
  State& state = TheState();
  const Lock lock(state.mutex);
  std::vector<HWND> owned;
  for (const auto& [handle, window] : state.windows) {
    if (window->owner == owner && !window->destroying) owned.push_back(window->handle);
  }
  return owned;
}

// The window is in the tables before its first message, so handlers can use the handle at once.
// Any message may destroy it, which is why IsWindow is asked again along the way.
HWND Create(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
            HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  const auto window = MakeWindow(exStyle, className, style, x, y, width, height, parent, menu, instance);
  if (!window) return nullptr;
  const HWND hwnd = window->handle;
  RECT rect;
  {
    // Covers only the copy of the rectangle; the lock is released before any handler runs.
    const Lock lock(TheState().mutex);
    rect = window->rect;
  }
  // CREATESTRUCTW lists height before width and y before x. Position and size are the resolved
  // ones, not CW_USEDEFAULT, while style still has WS_VISIBLE. The structure is on the stack, so a
  // handler must not keep its address.
  CREATESTRUCTW cs{param,
                   instance,
                   menu,
                   parent,
                   rect.bottom - rect.top,
                   rect.right - rect.left,
                   rect.top,
                   rect.left,
                   static_cast<LONG>(style),
                   windowName,
                   className,
                   exStyle};
  // Refusal here skips WM_DESTROY and leads straight to WM_NCDESTROY; a -1 from WM_CREATE goes
  // through the full DestroyWindow.
  if (SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == FALSE) {
    FreeTree(hwnd);
    return nullptr;
  }
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;  // destroyed itself while being created
  // Width goes in the low half and height in the high: 960 by 540 gives 0x021C03C0.
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(rect.right - rect.left), static_cast<WORD>(rect.bottom - rect.top)));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
  if ((style & WS_VISIBLE) != 0 && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

std::u16string WideName(LPCSTR name) { return ToWide(name); }

}  // namespace

extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return Create(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

extern "C" HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // An atom is passed on as it is. Null counts as one too, and ends in
  // ERROR_CANNOT_FIND_WND_CLASS.
  const std::u16string cls = IS_INTRESOURCE(className) ? std::u16string() : WideName(className);
  // These strings must outlive Create, whose CREATESTRUCTW points into them. A null title stays
  // null instead of becoming empty.
  const std::u16string name = WideName(windowName);
  return Create(exStyle, IS_INTRESOURCE(className) ? reinterpret_cast<LPCWSTR>(className) : cls.c_str(),
                windowName == nullptr ? nullptr : name.c_str(), style, x, y, width, height, parent, menu, instance,
                param);
}

// Marks and hides the window under the lock, then sends the messages without it: owned windows
// first, then WM_DESTROY down the tree, then WM_NCDESTROY and unlinking from the leaves up.
extern "C" BOOL DestroyWindow(HWND hwnd) {
  State& state = TheState();
  {
    const Lock lock(state.mutex);
    Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return FALSE;
    if (window->destroying) return TRUE;  // already on its way, from a handler of its own
    window->destroying = true;
    // Has to come before WS_VISIBLE is cleared, while the window still counts as visible; this is
    // what gets the area beneath a child repainted.
    if (window->parent != nullptr && VisibleLocked(state, *window)) InvalidateUnderLocked(state, *window, window->rect);
    window->style &= ~WS_VISIBLE;
  }
  // Owned windows go before their owner, as on Windows.
  for (HWND owned : OwnedBy(hwnd)) DestroyWindow(owned);
  ReleaseInputOf(hwnd);
  SendDestroy(hwnd);
  FreeTree(hwnd);
  return TRUE;
}

// Stays TRUE throughout destruction until Unlink removes the entry, so handlers of WM_DESTROY and
// WM_NCDESTROY still see a valid window.
extern "C" BOOL IsWindow(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  return FindLocked(state, hwnd) != nullptr ? TRUE : FALSE;
}
