// Drawing the list box: the parent's background, the frame, the rows shown with the selection
// and the focus rectangle, then the scroll bar.
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/list_box_state.h"

namespace vantrel::user::controls::list_box {

void FillColour(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

void Edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  FillColour(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  FillColour(dc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, topLeft);
  FillColour(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  FillColour(dc, {r.right - 1, r.top, r.right, r.bottom - 1}, bottomRight);
}

namespace {

// Room between a row's left edge and its text.
constexpr int kTextIndent = 2;

void DrawFrame(HWND hwnd, HDC dc, const RECT& client) {
  if (FrameWidth(hwnd) == 2) {  // sunken: dark outside the light
    Edge(dc, client, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT);
    Edge(dc, {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  } else if (FrameWidth(hwnd) == 1) {
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
}

// The dotted focus rectangle: every other pixel of the ring inverted, so it shows on the
// highlight as on the window colour.
void FocusRectangle(HDC dc, const RECT& r) {
  for (LONG x = r.left; x < r.right; x += 2) {
    PatBlt(dc, x, r.top, 1, 1, DSTINVERT);
    PatBlt(dc, x, r.bottom - 1, 1, 1, DSTINVERT);
  }
  for (LONG y = r.top + 2; y < r.bottom - 1; y += 2) {
    PatBlt(dc, r.left, y, 1, 1, DSTINVERT);
    PatBlt(dc, r.right - 1, y, 1, 1, DSTINVERT);
  }
}

// The colours the parent chose for the rows, put in the DC with the defaults before it is asked;
// the window brush when it leaves the message to its default procedure.
HBRUSH AskParentColours(HWND hwnd, HDC dc) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  LRESULT brush = 0;
  if (const HWND parent = GetParent(hwnd)) {
    brush = SendMessageW(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
  }
  return brush != 0 ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(COLOR_WINDOW);
}

void PaintRows(HWND hwnd, HDC dc, const ListBox& lb, const Layout& layout) {
  const vantrel::SavedDcState clip(dc);
  IntersectClipRect(dc, layout.rows.left, layout.rows.top, layout.rows.right, layout.rows.bottom);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  SetBkMode(dc, TRANSPARENT);
  for (int i = lb.top; i < lb.Count(); ++i) {
    const int y = static_cast<int>(layout.rows.top) + (i - lb.top) * lb.rowHeight;
    if (y >= layout.rows.bottom) break;
    const RECT row{layout.rows.left, y, layout.rows.right, y + lb.rowHeight};
    const Item& item = lb.items[static_cast<std::size_t>(i)];
    if (item.selected) FillColour(dc, row, COLOR_HIGHLIGHT);
    SetTextColor(dc, item.selected && enabled ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    TextOutW(dc, row.left + kTextIndent, y, item.text.c_str(), static_cast<int>(item.text.size()));
    if (lb.focused && i == lb.caret) FocusRectangle(dc, row);
  }
}

}  // namespace

void Paint(HWND hwnd, const ListBox& lb) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  {
    const vantrel::SavedDcState saved(dc);
    SelectObject(dc, lb.font != nullptr ? static_cast<HGDIOBJ>(lb.font) : GetStockObject(SYSTEM_FONT));
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, AskParentColours(hwnd, dc));
    DrawFrame(hwnd, dc, client);
    const Layout layout = LayoutOf(hwnd, lb);
    PaintRows(hwnd, dc, lb, layout);
    PaintBar(hwnd, dc, lb, layout);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace vantrel::user::controls::list_box
