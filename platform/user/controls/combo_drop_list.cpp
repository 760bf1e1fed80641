// The extended combo box's drop-down list: a pop-up window of the box's own private class that
// holds the capture while open, and the drawing of an item, which the box shares.
#include <algorithm>
#include <utility>

#include "platform/user/controls/combo_box_ex_state.h"
#include "platform/user/controls/control_slots.h"

namespace vantrel::user::controls::combo_ex {
namespace {

constexpr const char16_t* kListClass = u"VantrelComboExList";

// The list's class is local to a module handle no caller has, so only the box can make one.
char g_listModule = 0;
// Only the variable's address matters: it is unique in the process, and its value is not used.
HINSTANCE ListModule() { return reinterpret_cast<HINSTANCE>(&g_listModule); }

// Gives the item at a client height, or -1 on the frame or below the last item. With rows 18
// pixels high and top 3, y = 40 gives 3 + (40 - 1) / 18 = 5.
int RowAt(const ComboEx& c, HWND list, int y) {
  RECT client{};
  GetClientRect(list, &client);
  if (y < kListBorder || y >= client.bottom - kListBorder) return -1;
  const int index = c.top + (y - kListBorder) / ItemHeight(c);
  return c.Valid(index) ? index : -1;
}

// The capture also delivers points outside the pop-up, where coordinates can be negative; the
// GET_X_LPARAM and GET_Y_LPARAM macros keep their sign.
bool Inside(HWND list, LPARAM lParam) {
  RECT client{};
  GetClientRect(list, &client);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

void PaintList(HWND list, const ComboEx& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  if (dc == nullptr) return;
  {
    const vantrel::ObjectSelection font(dc, FontOf(c));
    RECT client{};
    GetClientRect(list, &client);
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    const RECT inner = Deflated(client, kListBorder);
    // Frame and fill together cover the client area, including the space after the last item,
    // since WM_ERASEBKGND erases nothing.
    FillRect(dc, &inner, GetSysColorBrush(COLOR_WINDOW));
    const int height = ItemHeight(c);
    for (int r = 0; r < c.rows && c.Valid(c.top + r); ++r) {
      const int index = c.top + r;
      const Item& item = c.items[static_cast<std::size_t>(index)];
      // The indent moves only the left end: an indent of 2 starts the row 20 pixels further in.
      const RECT row{inner.left + item.indent * kIndentWidth, inner.top + r * height, inner.right,
                     inner.top + (r + 1) * height};
      const bool hot = index == c.hot;
      DrawItem(dc, c, item, row, ItemLook{hot, hot, false, false});
    }
  }
  EndPaint(list, &ps);
}

void OnMouse(HWND combo, HWND list, ComboEx& c, UINT message, LPARAM lParam) {
  const bool inside = Inside(list, lParam);
  const int row = inside ? RowAt(c, list, GET_Y_LPARAM(lParam)) : -1;
  switch (message) {
    case WM_MOUSEMOVE:
      // Off the items the highlight stays on the last row it reached.
      if (row >= 0) SetHot(c, row);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!inside) {
        CloseList(combo, Close::Cancel);  // the click is spent closing, wherever it lands
      } else if (row >= 0) {
        SetHot(c, row);
      }
      return;
    default:  // WM_LBUTTONUP
      if (row >= 0) {
        // CloseList takes whatever is highlighted, so the row under the pointer must become that
        // first. This also serves a press on the box that is dragged to an item and released
        // there.
        SetHot(c, row);
        CloseList(combo, Close::Choose);
      } else if (c.pressing) {
        // The press that opened the list ended off its items: the list stays for a click.
        c.pressing = false;
        InvalidateRect(combo, nullptr, FALSE);
      }
      return;
  }
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The slot holds the box's window handle rather than its state, so each message looks the
    // state up again through From and notices when the box has gone.
    if (cs != nullptr) SetWindowLongPtrW(list, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return DefWindowProcW(list, message, wParam, lParam);
  }
  const auto combo = reinterpret_cast<HWND>(GetWindowLongPtrW(list, 0));
  ComboEx* c = combo != nullptr ? From(combo) : nullptr;
  // Until the box takes it as its list, and once it has let it go, the pop-up is inert.
  if (c == nullptr || c->list != list) return DefWindowProcW(list, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      PaintList(list, *c);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      OnMouse(combo, list, *c, message, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so clicks outside would no longer arrive here. Closing
      // the list does not lead back to this line, because DropList clears c.list before it
      // destroys the pop-up.
      if (reinterpret_cast<HWND>(lParam) != list) CloseList(combo, Close::Cancel);
      return 0;
    default:
      return DefWindowProcW(list, message, wParam, lParam);
  }
}

bool RegisterListClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ListProc;
    // Room for the box's handle, stored at WM_NCCREATE.
    wc.cbWndExtra = sizeof(HWND);
    wc.hInstance = ListModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kListClass;
    return RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

// Where the list goes on the screen: under the box, or above it when the screen ends first.
RECT ListRect(HWND combo, const ComboEx& c, int rows) {
  RECT box{};
  GetWindowRect(combo, &box);
  const int height = rows * ItemHeight(c) + 2 * kListBorder;
  int top = box.bottom;
  // With the box from 1036 to 1060 on a screen 1080 high, a list of 92 pixels would end at 1152,
  // so it goes above, from 944 to 1036. If it fits neither way it stays below.
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && box.top - height >= 0) top = box.top - height;
  return RECT{box.left, top, box.right, top + height};
}

int RowsFor(HWND combo, const ComboEx& c) {
  RECT box{};
  GetWindowRect(combo, &box);
  // For a requested height of 200 and a box of 24, 200 - 24 - 2 leaves 174 pixels, which is 9 rows
  // of 18, or fewer if there are fewer items. A request smaller than the box still gives one row.
  const int room = c.droppedHeight - (box.bottom - box.top) - 2 * kListBorder;
  return std::clamp(room / ItemHeight(c), 1, std::max(1, c.Count()));
}

}  // namespace

// Measures afresh on each call, so a new font or image list counts at once. Text 13 high beside
// pictures 16 high gives 18. The two added pixels also keep the result above zero for the
// divisions in RowAt and RowsFor.
int ItemHeight(const ComboEx& c) {
  int height = 0;
  if (const vantrel::UniqueWindowDc dc(HWND{nullptr}); dc) {
    const vantrel::ObjectSelection font(dc.get(), FontOf(c));
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc.get(), &tm) != FALSE) height = tm.tmHeight;
  }
  int cx = 0, cy = 0;
  if (c.images != nullptr && ImageList_GetIconSize(c.images, &cx, &cy) != FALSE) height = std::max(height, cy);
  return height + 2;
}

void DrawItem(HDC dc, const ComboEx& c, const Item& item, const RECT& row, const ItemLook& look) {
  int x = row.left;
  int cx = 0, cy = 0;
  // A list leaves the picture's room beside every text, drawn or not.
  if (c.images != nullptr && ImageList_GetIconSize(c.images, &cx, &cy) != FALSE) {
    // The selected picture is used only when the look asks for it and the item was given one.
    const int index = look.selectedPicture && item.hasSelectedImage ? item.selectedImage : item.image;
    if (index >= 0 && index < ImageList_GetImageCount(c.images)) {
      ImageList_Draw(c.images, index, dc, x, row.top + (row.bottom - row.top - cy) / 2, ILD_NORMAL);
    }
    x += cx + kPictureGap;
  }
  const int length = static_cast<int>(item.text.size());
  SIZE size{};
  GetTextExtentPoint32W(dc, item.text.c_str(), length, &size);
  // The label hugs the text instead of filling the row: text 50 wide at x = 20 ends at 20 + 50 + 4
  // = 74. It is cut at the row's right end, where DrawTextW then puts an ellipsis.
  const RECT label{x, row.top, std::min<int>(row.right, x + size.cx + 2 * kTextMargin), row.bottom};
  // An indent or picture can use up the whole row, leaving no room for text.
  if (label.right <= label.left) return;
  if (look.highlighted) FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetBkMode(dc, TRANSPARENT);
  // Grey wins over the highlight colour.
  const int colour = look.grey ? COLOR_GRAYTEXT : (look.highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  SetTextColor(dc, GetSysColor(colour));
  RECT text{label.left + kTextMargin, label.top, label.right - kTextMargin, label.bottom};
  DrawTextW(dc, item.text.c_str(), length, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (look.focusRing) FocusRing(dc, label);
}

// The rows field keeps its last value after the list closes, so it counts only while there is a
// pop-up.
int VisibleRows(const ComboEx& c) { return c.list != nullptr ? c.rows : 1; }

void SetHot(ComboEx& c, int index) {
  const int before = c.hot, beforeTop = c.top;
  if (c.Count() == 0) {
    c.hot = -1;
  } else {
    c.hot = std::clamp(index, 0, c.Count() - 1);
    if (c.hot < c.top) c.top = c.hot;
    // Scrolls just far enough to show the highlight as the last row: with 5 rows and top 0, item 7
    // gives top 3, showing items 3 to 7.
    if (c.hot >= c.top + c.rows) c.top = c.hot - c.rows + 1;
  }
  // Mouse moves within one row call this repeatedly, so it repaints only when something changed.
  if (c.list != nullptr && (c.hot != before || c.top != beforeTop)) InvalidateRect(c.list, nullptr, FALSE);
}

void RefreshList(ComboEx& c) {
  if (c.list == nullptr) return;
  // The minimum lowers a highlight that lies past the end and leaves -1 as it is.
  c.hot = std::min(c.hot, c.Count() - 1);
  // Avoids blank rows at the end while items remain above: with 4 rows and top 6, a list cut to 8
  // items moves to top 4.
  c.top = std::clamp(c.top, 0, std::max(0, c.Count() - c.rows));
  InvalidateRect(c.list, nullptr, FALSE);
}

bool OpenList(HWND combo) {
  ComboEx* c = From(combo);
  if (c == nullptr) return false;
  if (c->list != nullptr) return true;
  NotifyParent(combo, CBN_DROPDOWN);  // the parent may fill the list now, or destroy the box
  if (From(combo) != c) return false;
  // The parent may have opened the list itself with CB_SHOWDROPDOWN while answering.
  if (c->list != nullptr) return true;
  if (!RegisterListClass()) return false;
  // Counted after the notification, so items the parent has just added are included.
  const int rows = RowsFor(combo, *c);
  const RECT r = ListRect(combo, *c, rows);
  const HWND list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kListClass, nullptr, WS_POPUP, r.left, r.top,
                                    r.right - r.left, r.bottom - r.top, combo, nullptr, ListModule(), combo);
  if (list == nullptr) return false;
  c->list = list;
  c->rows = rows;
  c->top = 0;
  c->hot = -1;
  // Needs rows and top to be set already, since SetHot scrolls by them.
  if (c->Valid(c->current)) SetHot(*c, c->current);
  // Shown without activation, so the keyboard focus stays with the box, whose OnKey drives the
  // list.
  ShowWindow(list, SW_SHOWNA);
  // With the capture, a press outside the pop-up reaches OnMouse, which closes the list.
  SetCapture(list);
  InvalidateRect(combo, nullptr, FALSE);
  return true;
}

void DropList(ComboEx& c) {
  // Cleared before the window is destroyed, so the messages that its destruction causes find the
  // pop-up inert and do not enter CloseList again.
  const HWND list = std::exchange(c.list, nullptr);
  c.pressing = false;
  c.hot = -1;
  if (list != nullptr) DestroyWindow(list);  // gives the capture back
}

void CloseList(HWND combo, Close how) {
  ComboEx* c = From(combo);
  if (c == nullptr || c->list == nullptr) return;
  // Worked out before DropList, which resets the highlight to -1. Choosing the item that is
  // already current, or choosing with no highlight, still sends CBN_SELENDOK but no CBN_SELCHANGE.
  const bool changed = how == Close::Choose && c->Valid(c->hot) && c->hot != c->current;
  // Stored before any notification, so a parent that asks CB_GETCURSEL while answering gets the
  // new item.
  if (changed) c->current = c->hot;
  DropList(*c);
  InvalidateRect(combo, nullptr, FALSE);
  // Every notification may be the box's last: the parent may destroy it while it answers.
  if (how != Close::Hide) {
    NotifyParent(combo, how == Close::Choose ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (From(combo) != c) return;
  }
  NotifyParent(combo, CBN_CLOSEUP);
  if (From(combo) != c) return;
  if (changed) NotifyParent(combo, CBN_SELCHANGE);
}

}  // namespace vantrel::user::controls::combo_ex
