// What the user's clicks, drags and keys do to the list box's selection, caret and anchor, and
// the string search that LB_FINDSTRING and typing share.
#include <algorithm>

#include "platform/base/wstring.h"
#include "platform/user/controls/control_slots.h"
#include "platform/user/controls/list_box_state.h"

namespace vantrel::user::controls::list_box {

std::vector<bool> SelectionOf(const ListBox& lb) {
  std::vector<bool> selection(lb.items.size());
  for (std::size_t i = 0; i < lb.items.size(); ++i) selection[i] = lb.items[i].selected;
  return selection;
}

void ClearSelection(ListBox& lb) {
  for (Item& item : lb.items) item.selected = false;
}

void SelectOnly(ListBox& lb, int row) {
  ClearSelection(lb);
  if (lb.Valid(row)) lb.items[static_cast<std::size_t>(row)].selected = true;
}

void SelectRange(ListBox& lb, int from, int to, bool on) {
  const int first = std::max(0, std::min(from, to));
  const int last = std::min(lb.Count() - 1, std::max(from, to));
  for (int i = first; i <= last; ++i) lb.items[static_cast<std::size_t>(i)].selected = on;
}

namespace {

bool Matches(const std::u16string& text, LPCWSTR wanted, bool exact) {
  std::size_t i = 0;
  for (; wanted[i] != u'\0'; ++i) {
    if (i == text.size() || vantrel::ToLowerLatin1(text[i]) != vantrel::ToLowerLatin1(wanted[i])) return false;
  }
  return !exact || i == text.size();
}

void Toggle(ListBox& lb, int row) {
  Item& item = lb.items[static_cast<std::size_t>(row)];
  item.selected = !item.selected;
}

bool Extended(HWND hwnd) { return (StyleOf(hwnd) & LBS_EXTENDEDSEL) != 0; }

// Shows the caret row, repaints, and tells the parent when the selection differs from before.
// Last, since the parent may destroy the list box while it answers.
void Commit(HWND hwnd, ListBox& lb, const std::vector<bool>& before) {
  EnsureVisible(hwnd, lb, lb.caret);
  Redraw(hwnd);
  if ((StyleOf(hwnd) & LBS_NOTIFY) != 0 && SelectionOf(lb) != before) NotifyParent(hwnd, LBN_SELCHANGE);
}

// The caret moves to row by a key: a single selection follows it; an extended one becomes that
// row alone, or with Shift the range from the anchor (added to what was selected with Ctrl too);
// Ctrl alone and LBS_MULTIPLESEL move only the caret.
void MoveCaret(HWND hwnd, ListBox& lb, int row, bool shift, bool control) {
  if (!IsMulti(hwnd)) {
    SelectOnly(lb, row);
    lb.anchor = row;
  } else if (Extended(hwnd) && shift) {
    if (!control) ClearSelection(lb);
    SelectRange(lb, lb.anchor, row, true);
  } else if (Extended(hwnd) && !control) {
    SelectOnly(lb, row);
    lb.anchor = row;
  }
  lb.caret = row;
}

// Space: selects the caret row in an extended list (toggles it with Ctrl, ranges with Shift),
// toggles it with LBS_MULTIPLESEL; nothing in a single selection, which follows the caret.
void SpaceKey(HWND hwnd, ListBox& lb, bool shift, bool control) {
  if (!IsMulti(hwnd)) return;
  if (Extended(hwnd) && shift) {
    MoveCaret(hwnd, lb, lb.caret, shift, control);
    return;
  }
  if (Extended(hwnd) && !control) {
    SelectOnly(lb, lb.caret);
  } else {
    Toggle(lb, lb.caret);
  }
  lb.anchor = lb.caret;
}

int RowAt(const ListBox& lb, const Layout& layout, int y) {
  const int offset = y - static_cast<int>(layout.rows.top);
  return lb.top + (offset >= 0 ? offset / lb.rowHeight : -1);
}

}  // namespace

LRESULT Find(const ListBox& lb, INT_PTR start, LPCWSTR text, bool exact) {
  const int n = lb.Count();
  if (text == nullptr || n == 0 || start < -1 || start >= n) return LB_ERR;
  for (int k = 1; k <= n; ++k) {
    const int i = static_cast<int>((start + k) % n);
    if (Matches(lb.items[static_cast<std::size_t>(i)].text, text, exact)) return i;
  }
  return LB_ERR;
}

void OnRowsButtonDown(HWND hwnd, ListBox& lb, UINT message, WPARAM keys, POINT p) {
  const int row = RowAt(lb, LayoutOf(hwnd, lb), p.y);
  if (!lb.Valid(row)) return;  // below the last row
  const bool shift = (keys & MK_SHIFT) != 0;
  const bool control = (keys & MK_CONTROL) != 0;
  const std::vector<bool> before = SelectionOf(lb);
  if (Extended(hwnd) && control && !shift) {
    Toggle(lb, row);
    lb.anchor = row;
  } else if ((StyleOf(hwnd) & LBS_MULTIPLESEL) != 0 && !Extended(hwnd)) {
    Toggle(lb, row);
    lb.anchor = row;
  } else {
    MoveCaret(hwnd, lb, row, shift, control);
  }
  lb.caret = row;
  lb.drag = Drag::Rows;
  lb.dragSelects = !IsMulti(hwnd) || (Extended(hwnd) && !control);
  SetCapture(hwnd);
  const bool notify = (StyleOf(hwnd) & LBS_NOTIFY) != 0;
  const bool changed = SelectionOf(lb) != before;
  EnsureVisible(hwnd, lb, row);
  Redraw(hwnd);
  if (notify && changed) {
    NotifyParent(hwnd, LBN_SELCHANGE);
    if (IsWindow(hwnd) == FALSE) return;
  }
  if (notify && message == WM_LBUTTONDBLCLK) NotifyParent(hwnd, LBN_DBLCLK);
}

// A drag takes the selection (or an extended range from the anchor) to the row under the
// pointer, held to the rows shown; each move above or below the rows scrolls one row first.
void OnRowsMouseMove(HWND hwnd, ListBox& lb, POINT p) {
  if (!lb.dragSelects || lb.items.empty()) return;
  Layout layout = LayoutOf(hwnd, lb);
  if (p.y < layout.rows.top) {
    SetTop(hwnd, lb, lb.top - 1);
  } else if (p.y >= layout.rows.bottom) {
    SetTop(hwnd, lb, lb.top + 1);
  }
  layout = LayoutOf(hwnd, lb);
  const int lastShown = std::min(lb.Count() - 1, lb.top + layout.fullRows - 1);
  const int row = std::clamp(RowAt(lb, layout, p.y), lb.top, std::max(lb.top, lastShown));
  if (row == lb.caret) return;
  const std::vector<bool> before = SelectionOf(lb);
  MoveCaret(hwnd, lb, row, Extended(hwnd), false);
  Commit(hwnd, lb, before);
}

void OnKeyDown(HWND hwnd, ListBox& lb, UINT key) {
  if (lb.items.empty() || IsWindowEnabled(hwnd) == FALSE) return;
  const int page = PageOf(LayoutOf(hwnd, lb));
  int row = lb.caret;
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      row = lb.caret - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      row = lb.caret + 1;
      break;
    case VK_PRIOR:
      row = lb.caret - page;
      break;
    case VK_NEXT:
      row = lb.caret + page;
      break;
    case VK_HOME:
      row = 0;
      break;
    case VK_END:
      row = lb.Count() - 1;
      break;
    case VK_SPACE:
      break;
    default:
      return;
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const std::vector<bool> before = SelectionOf(lb);
  if (key == VK_SPACE) {
    SpaceKey(hwnd, lb, shift, control);
  } else {
    MoveCaret(hwnd, lb, std::clamp(row, 0, lb.Count() - 1), shift, control);
  }
  Commit(hwnd, lb, before);
}

// A character typed goes to the next row that starts with it, round from the caret (Space is
// the key of its own above).
void OnChar(HWND hwnd, ListBox& lb, char16_t ch) {
  if (ch <= 0x20 || ch == 0x7F || IsWindowEnabled(hwnd) == FALSE) return;
  const char16_t wanted[2] = {ch, u'\0'};
  const LRESULT row = Find(lb, lb.caret, wanted, false);
  if (row == LB_ERR) return;
  const std::vector<bool> before = SelectionOf(lb);
  MoveCaret(hwnd, lb, static_cast<int>(row), false, false);
  Commit(hwnd, lb, before);
}

}  // namespace vantrel::user::controls::list_box
