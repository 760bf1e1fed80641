// GetWindowLongPtr and SetWindowLongPtr: the procedure (subclassing), styles, id, user data,
// instance, owner and the class's extra bytes.
#include <cstring>

#include "platform/base/errors.h"
#include "platform/user/internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

using namespace vantrel::user::detail;

namespace {

// Accepts a slot only if all its bytes lie inside the window's extra bytes. With 8 extra bytes, a
// 4-byte value fits at index 4 (4 + 4 = 8) but not at 5, and an 8-byte value fits only at 0. The
// sign is tested before the cast, since a negative index would turn into a huge unsigned number.
// Named slots are negative, so an unknown one is refused here too.
bool ExtraSlot(const Window& window, int index, std::size_t size) {
  if (index >= 0 && static_cast<std::size_t>(index) + size <= window.extra.size()) return true;
  SetLastError(ERROR_INVALID_INDEX);
  return false;
}

// The size tells the 32-bit calls from the pointer-sized ones, but it matters only for the extra
// bytes; a named slot comes back whole and GetWindowLongW narrows it afterwards.
LONG_PTR Get(HWND hwnd, int index, std::size_t size) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
      // A child reports its parent here, and a window without a parent reports its owner.
      return reinterpret_cast<LONG_PTR>(window->parent != nullptr ? window->parent : window->owner);
    case GWLP_ID:
      return window->id;
    case GWL_STYLE:
      // The cast through LONG makes the result sign-extended, so a style with the top bit set
      // (0x80000000, WS_POPUP) reads as a negative LONG_PTR. SetStyle returns the old style in the
      // same form.
      return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(window->exStyle);
    case GWLP_USERDATA:
      return window->userData;
    default:
      break;
  }
  if (!ExtraSlot(*window, index, size)) return 0;
  if (size == sizeof(LONG)) {
    LONG value;
    // The index is a byte offset with no alignment demanded of it, so the value is copied rather
    // than read through a typed pointer.
    std::memcpy(&value, window->extra.data() + index, sizeof value);
    return value;
  }
  LONG_PTR value;
  std::memcpy(&value, window->extra.data() + index, sizeof value);
  return value;
}

// Styles are changed with WM_STYLECHANGING and WM_STYLECHANGED around them.
LONG_PTR SetStyle(HWND hwnd, int index, DWORD value) {
  STYLESTRUCT change{};
  {
    // The lock covers only the reading of the old style. It is released before the message goes
    // out, because the window's procedure runs during the send and may call back into these
    // functions.
    State& state = TheState();
    const Lock lock(state.mutex);
    const Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return 0;
    change.styleOld = index == GWL_STYLE ? window->style : window->exStyle;
  }
  change.styleNew = value;
  // The procedure gets a pointer to the change and may edit styleNew. Whatever it leaves there is
  // what gets stored below and reported by WM_STYLECHANGED.
  SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    // The window is looked up afresh because the procedure may have destroyed it while handling
    // the message, which would leave the earlier pointer dangling.
    Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return 0;
    (index == GWL_STYLE ? window->style : window->exStyle) = change.styleNew;
  }
  SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  return static_cast<LONG>(change.styleOld);
}

// Styles branch off before the lock is taken, since SetStyle sends messages. The other slots are
// swapped under one lock, so the returned value is exactly the one replaced. Zero is also a
// possible old value, so it does not by itself mean failure.
LONG_PTR Set(HWND hwnd, int index, LONG_PTR value, std::size_t size, CharSet charset) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return SetStyle(hwnd, index, static_cast<DWORD>(value));
  State& state = TheState();
  const Lock lock(state.mutex);
  Window* window = FindOwnLocked(state, hwnd);
  if (window == nullptr) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWLP_WNDPROC: {
      // A new procedure takes the text of the call that installed it, and CallWindowProc learns
      // that for when it is the previous procedure of a later subclass. A procedure already
      // known (a class's, or one a subclass puts back as it goes) keeps the text it takes,
      // whichever call puts it back.
      previous = reinterpret_cast<LONG_PTR>(window->proc);
      window->proc = reinterpret_cast<WNDPROC>(value);
      window->charset = window->proc == nullptr ? charset : ProcCharSetLocked(state, window->proc, charset);
      // An existing entry is left alone, so the first recorded text wins: a procedure first
      // installed by the A call stays Ansi when a W call puts it back. A null procedure is not
      // recorded, and the window then just takes the caller's text.
      if (window->proc != nullptr) state.procCharSets.try_emplace(window->proc, charset);
      return previous;
    }
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(window->instance);
      window->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    case GWLP_HWNDPARENT: {
      previous = reinterpret_cast<LONG_PTR>(window->owner);
      // The owner changes only for a window without a parent; a child keeps its place in the tree,
      // which is SetParent's to change.
      if (window->parent == nullptr) window->owner = reinterpret_cast<HWND>(value);
      return previous;
    }
    case GWLP_ID:
      previous = window->id;
      window->id = value;
      return previous;
    case GWLP_USERDATA:
      previous = window->userData;
      window->userData = value;
      return previous;
    default:
      break;
  }
  if (!ExtraSlot(*window, index, size)) return 0;
  if (size == sizeof(LONG)) {
    LONG old;
    // Only four bytes are exchanged, so the extra bytes next to the slot stay as they are.
    const LONG narrow = static_cast<LONG>(value);
    std::memcpy(&old, window->extra.data() + index, sizeof old);
    std::memcpy(window->extra.data() + index, &narrow, sizeof narrow);
    return old;
  }
  std::memcpy(&previous, window->extra.data() + index, sizeof previous);
  std::memcpy(window->extra.data() + index, &value, sizeof value);
  return previous;
}

// The 32-bit calls cannot hold a pointer, so the pointer slots are refused, as on 64-bit Windows.
bool PointerSlot(int index) {
  if (index != GWLP_WNDPROC && index != GWLP_HINSTANCE && index != GWLP_HWNDPARENT) return false;
  SetLastError(ERROR_INVALID_INDEX);
  return true;
}

}  // namespace

// Reading gives the same answer to both variants, as Get converts no text. The two setters differ
// because a new procedure needs to know which text it takes.
extern "C" LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return Get(hwnd, index, sizeof(LONG_PTR)); }
extern "C" LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return Get(hwnd, index, sizeof(LONG_PTR)); }

extern "C" LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return Set(hwnd, index, value, sizeof(LONG_PTR), CharSet::Wide);
}
extern "C" LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  return Set(hwnd, index, value, sizeof(LONG_PTR), CharSet::Ansi);
}

extern "C" LONG GetWindowLongW(HWND hwnd, int index) {
  return PointerSlot(index) ? 0 : static_cast<LONG>(Get(hwnd, index, sizeof(LONG)));
}
extern "C" LONG GetWindowLongA(HWND hwnd, int index) { return GetWindowLongW(hwnd, index); }

extern "C" LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  // The value is widened with its sign, so writing -1 to GWLP_USERDATA fills the whole slot, not
  // just its low half. The character set has no effect on this path, because Set uses it only for
  // GWLP_WNDPROC and PointerSlot has already refused that.
  return PointerSlot(index) ? 0 : static_cast<LONG>(Set(hwnd, index, value, sizeof(LONG), CharSet::Wide));
}
extern "C" LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  return PointerSlot(index) ? 0 : static_cast<LONG>(Set(hwnd, index, value, sizeof(LONG), CharSet::Ansi));
}
