// What every control keeps in its window's extra bytes, and the parts of painting they share.
#pragma once

#include <optional>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace vantrel::user::controls {

// Extra-byte offsets: the font from WM_SETFONT, then the control's own state bits.
inline constexpr int kFontSlot = 0;
inline constexpr int kStateSlot = static_cast<int>(sizeof(LONG_PTR));
inline constexpr int kExtraBytes = 2 * static_cast<int>(sizeof(LONG_PTR));

inline HFONT ControlFont(HWND hwnd) { return reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kFontSlot)); }
// A control without WM_SETFONT draws in the system font, as on Windows.
inline HGDIOBJ FontToDraw(HWND hwnd) {
  HFONT font = ControlFont(hwnd);
  return font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
}
inline LRESULT SetControlFont(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  SetWindowLongPtrW(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
  if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

inline LONG_PTR ControlState(HWND hwnd) { return GetWindowLongPtrW(hwnd, kStateSlot); }
inline void SetControlState(HWND hwnd, LONG_PTR state) { SetWindowLongPtrW(hwnd, kStateSlot, state); }

// Asks the parent for the paint colours with message (WM_CTLCOLORSTATIC, WM_CTLCOLORBTN) after
// putting the defaults in dc, as the default answer would; the brush answered, or the face brush
// when the parent leaves the message to its default procedure.
inline HBRUSH AskParentColours(HWND hwnd, HDC dc, UINT message) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  HWND parent = GetParent(hwnd);
  LRESULT brush = 0;
  if (parent != nullptr) brush = SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
  return brush != 0 ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(COLOR_BTNFACE);
}

// Sends WM_COMMAND with code to the parent. The parent may destroy hwnd meanwhile: callers return
// straight after.
inline void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code), reinterpret_cast<LPARAM>(hwnd));
}

inline std::u16string ControlText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

// What every control answers alike: new text and fonts repaint, and the background is left to
// WM_PAINT, which fills it with the parent's brush. Nullopt for any other message.
inline std::optional<LRESULT> CommonControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_SETTEXT: {
      const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return done;
    }
    case WM_SETFONT:
      return SetControlFont(hwnd, wParam, lParam);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(ControlFont(hwnd));
    default:
      return std::nullopt;
  }
}

// The classic 3-D look in system colours, shared by the controls that draw raised or sunken parts.
inline void Fill(HDC dc, int left, int top, int right, int bottom, int colour) {
  const RECT r{left, top, right, bottom};
  FillRect(dc, &r, GetSysColorBrush(colour));
}

// One ring of a 3-D edge: the top and left in one colour, the bottom and right in another.
inline void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  Fill(dc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

inline RECT Deflated(RECT r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The dotted focus rectangle: every other pixel of the ring in the button text colour.
inline void FocusRing(HDC dc, const RECT& r) {
  const COLORREF colour = GetSysColor(COLOR_BTNTEXT);
  for (int x = r.left; x < r.right; x += 2) {
    SetPixel(dc, x, r.top, colour);
    SetPixel(dc, x, r.bottom - 1, colour);
  }
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    SetPixel(dc, r.left, y, colour);
    SetPixel(dc, r.right - 1, y, colour);
  }
}

inline void RegisterControlClass(const char16_t* name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;  // a fast second click is still a click (and a static's STN_DBLCLK)
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kExtraBytes;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterSystemClass(wc);
}

}  // namespace vantrel::user::controls
