// The default window procedure: window text, painting and background, hit-testing, the cursor,
// the context menu and the size and move notifications.
#include <algorithm>

#include "platform/user/input.h"
#include "platform/user/internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "platform/user/window_proc.h"

using namespace vantrel::user::detail;

namespace {

// Answers the messages a window procedure leaves to the system, in one switch. Cases that need
// facts about the window copy them under the state mutex through Look and then work on the copy,
// so the messages sent from here go out with that lock released. Window text is read and written
// straight in the window record under the same mutex. Some messages turn into others: a right
// button release becomes WM_CONTEXTMENU, which is passed up to the parent, and a position change
// becomes WM_MOVE and WM_SIZE.
struct Facts {
  HWND parent = nullptr;
  RECT rect{};  // in the parent's client area (on the screen for a top-level window)
  POINT screenOrigin{};
  HCURSOR cursor = nullptr;
};

// Returns false for an unknown handle and leaves facts at its defaults. The copy can be out of
// date as soon as the lock is gone, so treat it as a snapshot.
bool Look(HWND hwnd, Facts& facts) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return false;
  facts.parent = window->parent;
  facts.rect = window->rect;
  facts.screenOrigin = ScreenOriginLocked(state, *window);
  facts.cursor = window->cls->cursor;
  return true;
}

LRESULT SetText(HWND hwnd, LPCWSTR text) {
  State& state = TheState();
  const Lock lock(state.mutex);
  Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return FALSE;
  window->text = text == nullptr ? std::u16string() : std::u16string(text);
  return TRUE;
}

// size counts the terminator: "Hello" with size 4 copies "Hel", ends it and returns 3. The early
// return for size 0 also keeps size - 1 from wrapping.
LRESULT GetText(HWND hwnd, WPARAM size, LPWSTR out) {
  if (out == nullptr || size == 0) return 0;
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) {
    out[0] = u'\0';
    return 0;
  }
  const std::size_t n = std::min<std::size_t>(window->text.size(), size - 1);
  std::copy_n(window->text.begin(), n, out);
  out[n] = u'\0';
  return static_cast<LRESULT>(n);
}

LRESULT TextLength(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  return window == nullptr ? 0 : static_cast<LRESULT>(window->text.size());
}

// Keeps the low 16 bits of each value: -5 travels as 0xFFFB and GET_X_LPARAM reads it back as -5.
// Coordinates outside -32768 to 32767 wrap.
LPARAM Pack(LONG x, LONG y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace

extern "C" LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The name may be an ordinal instead of a pointer; reading it as text would dereference a
      // small number.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) SetText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      return SetText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
      return GetText(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return TextLength(hwnd);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The BeginPaint and EndPaint pair validates the update region; without it WM_PAINT would
      // keep coming back.
      if (BeginPaint(hwnd, &ps) != nullptr) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_NCHITTEST: {
      Facts facts;
      if (!Look(hwnd, facts)) return HTNOWHERE;
      const POINT p{GET_X_LPARAM(lParam) - facts.screenOrigin.x, GET_Y_LPARAM(lParam) - facts.screenOrigin.y};
      // The whole window rectangle, moved to the origin, counts as client area, so no border or
      // caption codes come from here.
      const RECT client{0, 0, facts.rect.right - facts.rect.left, facts.rect.bottom - facts.rect.top};
      return Contains(client, p) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR: {
      // The parent has the first say, so a dialog can set the cursor over all its controls.
      Facts facts;
      if (!Look(hwnd, facts)) return FALSE;
      if (facts.parent != nullptr && SendMessageW(facts.parent, WM_SETCURSOR, wParam, lParam) != FALSE) return TRUE;
      if (static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))) == HTCLIENT) {
        // Without a class cursor the shown one stays, and FALSE lets a child that asked this
        // window go on to its own class cursor.
        if (facts.cursor == nullptr) return FALSE;
        SetCursor(facts.cursor);
        return TRUE;
      }
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      // WM_CONTEXTMENU carries screen coordinates. It goes to the window itself first, so its own
      // procedure can answer before the default passes it up.
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), Pack(p.x, p.y));
      return 0;
    }
    case WM_CONTEXTMENU: {
      // Unanswered, the request goes up to the parent.
      Facts facts;
      if (Look(hwnd, facts) && facts.parent != nullptr) SendMessageW(facts.parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (pos == nullptr) return 0;
      // The flags are negative: a set SWP_NOMOVE means no WM_MOVE. A procedure that handles
      // WM_WINDOWPOSCHANGED without calling this one gets neither message.
      if ((pos->flags & SWP_NOMOVE) == 0) SendMessageW(hwnd, WM_MOVE, 0, Pack(pos->x, pos->y));
      if ((pos->flags & SWP_NOSIZE) == 0) SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, Pack(pos->cx, pos->cy));
      return 0;
    }
    default:
      return 0;
  }
}

// Converts the message for the wide default procedure and the answer back.
extern "C" LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallProc(DefWindowProcW, CharSet::Wide, CharSet::Ansi, hwnd, message, wParam, lParam);
}
