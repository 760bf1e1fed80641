// The LB_ messages: rows added, removed and read, the selection, caret, anchor and top row set
// and read by the program (none of which tells the parent), and the rows' rectangles and data.
#include <algorithm>
#include <optional>

#include "platform/user/controls/list_box_state.h"

namespace vantrel::user::controls::list_box {
namespace {

// Indexes travel as 32-bit values whatever the width of WPARAM, so (UINT)-1 is -1 too.
int IndexOf(WPARAM value) { return static_cast<int>(static_cast<UINT>(value)); }

// A row's text copied in whole, so it is never longer than kListBoxTextLimit; null when the text
// is null or too long.
LRESULT Insert(HWND hwnd, ListBox& lb, int index, LPCWSTR text) {
  if (text == nullptr) return LB_ERR;
  // LB_ADDSTRING comes through here with -1 and so appends; an index equal to the count passes the
  // next check and appends as well.
  if (index == -1) index = lb.Count();
  if (index < 0 || index > lb.Count()) return LB_ERR;
  // Counting stops one past the limit, at 4097, so an overlong text is recognised without reading
  // on to its end.
  std::size_t length = 0;
  while (length <= static_cast<std::size_t>(kListBoxTextLimit) && text[length] != u'\0') ++length;
  if (length > static_cast<std::size_t>(kListBoxTextLimit) || lb.Count() >= kListBoxRowLimit) return LB_ERRSPACE;
  // Taken before the insertion: in an empty list caret and anchor rest at 0 without naming a row,
  // and moving them for the first row would leave them at 1, past the only row.
  const bool wasEmpty = lb.items.empty();
  lb.items.insert(lb.items.begin() + index, Item{std::u16string(text, length)});
  if (!wasEmpty) {
    // Keeps the caret on the same text: with the caret on row 2, inserting at 2 moves it to 3,
    // while inserting at 3 leaves it alone.
    if (lb.caret >= index) ++lb.caret;
    if (lb.anchor >= index) ++lb.anchor;
  }
  Redraw(hwnd);
  return index;
}

LRESULT Delete(HWND hwnd, ListBox& lb, int index) {
  if (!lb.Valid(index)) return LB_ERR;
  lb.items.erase(lb.items.begin() + index);
  // Held at 0 when the last row goes, so caret and anchor never become -1.
  const int last = std::max(0, lb.Count() - 1);
  // Deleting a row above the caret moves it up with its text. Deleting the caret row keeps the
  // index, so the next row takes it over; with five rows and the caret on row 4, deleting row 4
  // makes last 3 and the caret lands there.
  if (lb.caret > index) --lb.caret;
  if (lb.anchor > index) --lb.anchor;
  lb.caret = std::min(lb.caret, last);
  lb.anchor = std::min(lb.anchor, last);
  // With fewer rows the old top may lie beyond the furthest scroll position, so it is set again
  // through SetTop, which scrolling also relies on for values out of range.
  SetTop(hwnd, lb, lb.top);
  Redraw(hwnd);
  return lb.Count();
}

LRESULT Reset(HWND hwnd, ListBox& lb) {
  lb.items.clear();
  lb.caret = lb.anchor = lb.top = 0;
  Redraw(hwnd);
  return 0;
}

LRESULT GetText(const ListBox& lb, int index, LPWSTR buffer) {
  if (!lb.Valid(index) || buffer == nullptr) return LB_ERR;
  const std::u16string& text = lb.items[static_cast<std::size_t>(index)].text;
  std::copy(text.begin(), text.end(), buffer);
  // The terminator is written but not counted: "abc" fills four characters and answers 3.
  buffer[text.size()] = u'\0';
  return static_cast<LRESULT>(text.size());
}

LRESULT SetSel(HWND hwnd, ListBox& lb, bool on, int index) {
  if (!IsMulti(hwnd)) return LB_ERR;
  // -1 means every row. In an empty list the range runs from 0 to -1, SelectRange does nothing and
  // the answer is still LB_OKAY.
  if (index == -1) {
    SelectRange(lb, 0, lb.Count() - 1, on);
  } else if (lb.Valid(index)) {
    lb.items[static_cast<std::size_t>(index)].selected = on;
  } else {
    return LB_ERR;
  }
  Redraw(hwnd);
  return LB_OKAY;
}

LRESULT GetSelItems(HWND hwnd, const ListBox& lb, int room, int* out) {
  // A null buffer is accepted when room is 0, and the answer is then 0.
  if (!IsMulti(hwnd) || room < 0 || (out == nullptr && room > 0)) return LB_ERR;
  int n = 0;
  // Indexes come out in ascending order until room runs out: rows 1, 4 and 6 selected with room
  // for 2 gives 1 and 4, and answers 2.
  for (int i = 0; i < lb.Count() && n < room; ++i) {
    if (lb.items[static_cast<std::size_t>(i)].selected) out[n++] = i;
  }
  return n;
}

LRESULT GetCurSel(HWND hwnd, const ListBox& lb) {
  // With multiple selection the answer is the caret row, selected or not.
  if (IsMulti(hwnd)) return lb.items.empty() ? LB_ERR : lb.caret;
  // The caret can't stand in here, since it may be on a row that isn't selected, as after
  // LB_SETCURSEL with -1.
  for (int i = 0; i < lb.Count(); ++i) {
    if (lb.items[static_cast<std::size_t>(i)].selected) return i;
  }
  return LB_ERR;
}

// Single selection only, as documented; -1 clears the selection and still answers LB_ERR.
LRESULT SetCurSel(HWND hwnd, ListBox& lb, int index) {
  if (IsMulti(hwnd) || (index != -1 && !lb.Valid(index))) return LB_ERR;
  Redraw(hwnd);
  if (index == -1) {
    // Caret and anchor stay put, so the next arrow key starts from the old caret row.
    ClearSelection(lb);
    return LB_ERR;
  }
  SelectOnly(lb, index);
  lb.caret = lb.anchor = index;
  EnsureVisible(hwnd, lb, index);
  return index;
}

LRESULT GetItemRect(HWND hwnd, const ListBox& lb, int index, RECT* out) {
  if (!lb.Valid(index) || out == nullptr) return LB_ERR;
  const Layout layout = LayoutOf(hwnd, lb);
  // Rows scrolled out of view get rectangles too: with top 5 and rows 16 high, row 3 starts 32
  // above the rows area.
  const int top = static_cast<int>(layout.rows.top) + (index - lb.top) * lb.rowHeight;
  *out = RECT{layout.rows.left, top, layout.rows.right, top + lb.rowHeight};
  return LB_OKAY;
}

LRESULT SetCaret(HWND hwnd, ListBox& lb, int index) {
  if (!lb.Valid(index)) return LB_ERR;
  // The selection and the anchor stay as they are, so a later Shift range still starts from the
  // old anchor.
  lb.caret = index;
  EnsureVisible(hwnd, lb, index);
  Redraw(hwnd);
  return LB_OKAY;
}

}  // namespace

std::optional<LRESULT> ListMessage(HWND hwnd, ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = IndexOf(wParam);
  switch (message) {
    case LB_ADDSTRING:
      return Insert(hwnd, lb, -1, reinterpret_cast<LPCWSTR>(lParam));
    case LB_INSERTSTRING:
      return Insert(hwnd, lb, index, reinterpret_cast<LPCWSTR>(lParam));
    case LB_DELETESTRING:
      return Delete(hwnd, lb, index);
    case LB_RESETCONTENT:
      return Reset(hwnd, lb);
    case LB_GETCOUNT:
      return lb.Count();
    case LB_GETTEXT:
      return GetText(lb, index, reinterpret_cast<LPWSTR>(lParam));
    case LB_GETTEXTLEN:
      return lb.Valid(index) ? static_cast<LRESULT>(lb.items[static_cast<std::size_t>(index)].text.size()) : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      // The search begins after index, wraps round and tries index itself last: from 2 in four
      // rows the order is 3, 0, 1, 2. An index of -1 starts at row 0.
      return Find(lb, index, reinterpret_cast<LPCWSTR>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SETSEL:
      // This message carries the on/off flag in wParam and the row in lParam, so the index taken
      // above doesn't apply.
      return SetSel(hwnd, lb, wParam != 0, IndexOf(static_cast<WPARAM>(lParam)));
    case LB_GETSEL:
      return lb.Valid(index) ? (lb.items[static_cast<std::size_t>(index)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!IsMulti(hwnd)) return LB_ERR;
      return static_cast<LRESULT>(std::count_if(lb.items.begin(), lb.items.end(), [](const Item& i) { return i.selected; }));
    }
    case LB_GETSELITEMS:
      // Here wParam is the number of entries the buffer holds, not a row.
      return GetSelItems(hwnd, lb, index, reinterpret_cast<int*>(lParam));
    case LB_GETCURSEL:
      return GetCurSel(hwnd, lb);
    case LB_SETCURSEL:
      return SetCurSel(hwnd, lb, index);
    case LB_SETTOPINDEX:
      if (!lb.Valid(index)) return LB_ERR;
      SetTop(hwnd, lb, index);
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return lb.top;
    case LB_GETITEMRECT:
      return GetItemRect(hwnd, lb, index, reinterpret_cast<RECT*>(lParam));
    case LB_GETITEMDATA:
      return lb.Valid(index) ? lb.items[static_cast<std::size_t>(index)].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!lb.Valid(index)) return LB_ERR;
      lb.items[static_cast<std::size_t>(index)].data = lParam;
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return lb.rowHeight;
    case LB_SETCARETINDEX:
      return SetCaret(hwnd, lb, index);
    case LB_GETCARETINDEX:
      return lb.caret;
    case LB_GETANCHORINDEX:
      return lb.anchor;
    default:
      // An empty result marks a message not handled here, which the caller can tell apart from an
      // LB_ERR answer.
      return std::nullopt;
  }
}

}  // namespace vantrel::user::controls::list_box
