#include "platform/user/controls/static_control.h"

#include "platform/user/controls/control_slots.h"

namespace vantrel::user::controls {
namespace {

UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_LEFTNOWORDWRAP:
      break;
    case SS_SIMPLE:
      format |= DT_SINGLELINE;
      break;
    default:
      format |= DT_WORDBREAK;
      break;
  }
  if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  if ((style & SS_ENDELLIPSIS) != 0) format = (format & ~DT_WORDBREAK) | DT_END_ELLIPSIS;
  return format;
}

bool DrawsText(DWORD style) {
  const DWORD type = style & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  RECT client;
  GetClientRect(hwnd, &client);
  // The label's font is in the DC when the parent is asked, so the parent can read it or put
  // another (a link's underlined one) in its place.
  {
    const vantrel::ObjectSelection font(dc, FontToDraw(hwnd));
    // A see-through label writes its text over the parent's pixels too, unless the parent says
    // otherwise.
    if ((exStyle & WS_EX_TRANSPARENT) != 0) SetBkMode(dc, TRANSPARENT);
    HBRUSH brush = AskParentColours(hwnd, dc, WM_CTLCOLORSTATIC);
    if ((exStyle & WS_EX_TRANSPARENT) == 0) FillRect(dc, &client, brush);
    if (DrawsText(style)) {
      if (IsWindowEnabled(hwnd) == FALSE) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      const std::u16string text = ControlText(hwnd);
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, TextFormat(style));
    }
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const auto answer = CommonControlMessage(hwnd, message, wParam, lParam)) return *answer;
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_NCHITTEST:
      if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) == 0) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) != 0) {
        NotifyParent(hwnd, message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Registered as the library loads, before any module can ask for the class by name.
const bool g_registered = (RegisterControlClass(WC_STATICW, StaticProc), true);

}  // namespace
}  // namespace vantrel::user::controls
