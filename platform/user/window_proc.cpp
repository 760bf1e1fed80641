// Calling window procedures, and the conversion of text messages between a wide caller and an
// ANSI procedure (or the other way round).
#include "platform/user/window_proc.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/user/messages.h"
#include "platform/user/state.h"

namespace vantrel::user::detail {
namespace {

// A WM_GETTEXT buffer made for the conversion is bounded whatever size the caller claims.
constexpr WPARAM kMaxConvertedText = 1 << 20;

// Converts one character in the direction named by the target set. Only the low byte counts on the
// way to wide, and a character that Windows-1252 lacks becomes a question mark.
WPARAM ConvertChar(WPARAM c, CharSet to) {
  if (to == CharSet::Wide) return Cp1252ToWide(static_cast<unsigned char>(c));
  unsigned char byte = '?';
  return WideToCp1252(static_cast<char16_t>(c), byte) ? byte : static_cast<unsigned char>('?');
}

// From is the caller's character type and To the procedure's. The procedure fills a temporary
// buffer of its own type, which is then converted unit by unit into the caller's. The size must be
// at least 1, which CallProc checks before it comes here.
template <class From, class To>
LRESULT GetTextConverted(WNDPROC proc, HWND hwnd, WPARAM size, LPARAM lParam) {
  const WPARAM capacity = std::min(size, kMaxConvertedText);
  std::vector<To> buffer(capacity + 1, To{});
  LRESULT n = proc(hwnd, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(buffer.data()));
  // The procedure's count is not taken at its word. For a size of 5, a result of 9 is cut to 4 and
  // a negative one becomes 0, so that the text and its terminator fit the caller's buffer.
  n = std::clamp<LRESULT>(n, 0, static_cast<LRESULT>(capacity) - 1);
  auto* out = reinterpret_cast<From*>(lParam);
  for (LRESULT i = 0; i < n; ++i) {
    // The unit goes through its unsigned type first: a plain char of 0xE9 may be negative and
    // would otherwise be widened with its sign.
    out[i] = static_cast<From>(ConvertChar(static_cast<WPARAM>(static_cast<std::make_unsigned_t<To>>(buffer[i])),
                                           sizeof(From) == 1 ? CharSet::Ansi : CharSet::Wide));
  }
  out[n] = From{};
  return n;
}

}  // namespace

LRESULT CallProc(WNDPROC proc, CharSet procSet, CharSet callerSet, HWND hwnd, UINT message, WPARAM wParam,
                 LPARAM lParam) {
  if (proc == nullptr) return 0;
  // When both sides use the same text, the message goes through untouched, with the caller's own
  // pointers.
  if (procSet == callerSet) return proc(hwnd, message, wParam, lParam);
  const bool toWide = procSet == CharSet::Wide;
  switch (message) {
    case WM_SETTEXT: {
      if (lParam == 0) break;
      if (toWide) {
        // The converted text lives only until the procedure returns, so a procedure that wants to
        // keep it must make its own copy. The same holds for the structures and names made for
        // WM_CREATE.
        const std::u16string text = AnsiToWide(reinterpret_cast<LPCSTR>(lParam));
        return proc(hwnd, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
      }
      const std::string text = WideToAnsi(reinterpret_cast<LPCWSTR>(lParam));
      return proc(hwnd, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    case WM_GETTEXT:
      // With no room or no buffer there is nothing to convert, so the message is passed on as it
      // is; this also keeps a size of zero away from GetTextConverted.
      if (wParam == 0 || lParam == 0) break;
      return toWide ? GetTextConverted<char, WCHAR>(proc, hwnd, wParam, lParam)
                    : GetTextConverted<WCHAR, char>(proc, hwnd, wParam, lParam);
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSCHAR:
      return proc(hwnd, message, ConvertChar(wParam, procSet), lParam);
    case WM_NCCREATE:
    case WM_CREATE: {
      if (lParam == 0) break;
      // Windows-1252 gives one unit per character both ways, so lengths agree across the change.
      if (toWide) {
        const auto& cs = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const std::u16string name = ToWide(cs.lpszName);
        // A class given as an integer atom is a number in pointer form. It must not be read as
        // text, so it is carried over unchanged further down.
        const std::u16string cls = IS_INTRESOURCE(cs.lpszClass) ? std::u16string() : ToWide(cs.lpszClass);
        CREATESTRUCTW wide{cs.lpCreateParams, cs.hInstance, cs.hMenu,   cs.hwndParent, cs.cy, cs.cx, cs.y, cs.x,
                           cs.style,          name.c_str(), nullptr,    cs.dwExStyle};
        wide.lpszClass = IS_INTRESOURCE(cs.lpszClass) ? reinterpret_cast<LPCWSTR>(cs.lpszClass) : cls.c_str();
        // A missing name stays null instead of turning into an empty string, so the procedure can
        // still tell the two apart.
        if (cs.lpszName == nullptr) wide.lpszName = nullptr;
        // The procedure sees a copy, so anything it writes into the structure does not reach the
        // caller's original.
        return proc(hwnd, message, wParam, reinterpret_cast<LPARAM>(&wide));
      }
      const auto& cs = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
      const std::string name = cs.lpszName == nullptr ? std::string() : WideToAnsi(cs.lpszName);
      const std::string cls = IS_INTRESOURCE(cs.lpszClass) ? std::string() : WideToAnsi(cs.lpszClass);
      CREATESTRUCTA narrow{cs.lpCreateParams, cs.hInstance, cs.hMenu, cs.hwndParent, cs.cy, cs.cx, cs.y, cs.x,
                           cs.style,          name.c_str(), nullptr,  cs.dwExStyle};
      narrow.lpszClass = IS_INTRESOURCE(cs.lpszClass) ? reinterpret_cast<LPCSTR>(cs.lpszClass) : cls.c_str();
      if (cs.lpszName == nullptr) narrow.lpszName = nullptr;
      return proc(hwnd, message, wParam, reinterpret_cast<LPARAM>(&narrow));
    }
    default:
      break;
  }
  // Every other message keeps its parameters as they came, including any pointer to text they may
  // hold.
  return proc(hwnd, message, wParam, lParam);
}

}  // namespace vantrel::user::detail

namespace {

using vantrel::user::detail::CharSet;

// Finds out which text the procedure takes, with the caller's own as the fallback, and lets
// CallProc convert if the two differ. This is how an ANSI procedure can be called from a wide
// subclass.
LRESULT CallPrevious(WNDPROC proc, CharSet caller, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  vantrel::user::detail::State& state = vantrel::user::detail::TheState();
  CharSet procSet;
  {
    // The lock covers the lookup only; held across the call, it would make other threads wait for
    // as long as the procedure runs.
    const vantrel::user::detail::Lock lock(state.mutex);
    procSet = vantrel::user::detail::ProcCharSetLocked(state, proc, caller);
  }
  return vantrel::user::detail::CallProc(proc, procSet, caller, hwnd, message, wParam, lParam);
}

}  // namespace

extern "C" LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallPrevious(proc, CharSet::Wide, hwnd, message, wParam, lParam);
}

extern "C" LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallPrevious(proc, CharSet::Ansi, hwnd, message, wParam, lParam);
}
