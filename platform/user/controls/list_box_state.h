// What the parts of the list box share: its rows and selection, kept on the heap behind the
// window's first extra slot, and the layout of its client area. Only the list box's own files
// include this.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user/controls/list_box_control.h"
#include "platform/user/user.h"

namespace vantrel::user::controls::list_box {

struct Item {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;
};

// Which part the left button went down on and still holds.
enum class Drag { None, Rows, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ListBox {
  std::vector<Item> items;
  int caret = 0;   // the row with the focus rectangle; 0 in an empty list
  int anchor = 0;  // where Shift ranges start
  int top = 0;     // the first row shown
  HFONT font = nullptr;  // null: the system font
  int rowHeight = 1;
  bool focused = false;
  Drag drag = Drag::None;
  bool dragSelects = false;  // a drag of the rows moves the selection (not after Ctrl+click)
  int thumbGrab = 0;  // how far below the thumb's top the pointer took it
  int thumbPos = 0;   // the top row the thumb stands for while dragged
  int wheelRest = 0;  // wheel travel short of a notch, kept for the next message

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(INT_PTR i) const { return i >= 0 && i < static_cast<INT_PTR>(items.size()); }
};

// The client area's parts: inside the frame, the rows' column, and the scroll bar (empty when it
// is not shown).
struct Layout {
  RECT inner{};
  RECT rows{};
  RECT bar{};
  int fullRows = 1;  // the rows that fit wholly, at least one
};

inline bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

ListBox* From(HWND hwnd);
DWORD StyleOf(HWND hwnd);
// LBS_EXTENDEDSEL or LBS_MULTIPLESEL: the messages for several selected rows apply.
bool IsMulti(HWND hwnd);
int FrameWidth(HWND hwnd);
Layout LayoutOf(HWND hwnd, const ListBox& lb);
int MaxTop(const ListBox& lb, const Layout& layout);
// The rows Page keys and page clicks move by.
int PageOf(const Layout& layout);
void Redraw(HWND hwnd);
// Clamps and sets the top row, repainting when it moves.
void SetTop(HWND hwnd, ListBox& lb, int top);
// Scrolls the least that shows the row wholly.
void EnsureVisible(HWND hwnd, ListBox& lb, int row);

// The LB_ messages (list_box_messages.cpp); nullopt for any other message.
std::optional<LRESULT> ListMessage(HWND hwnd, ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam);

// Drawing (list_box_paint.cpp): the frame, the rows, the focus rectangle and the bar.
void Paint(HWND hwnd, const ListBox& lb);
void FillColour(HDC dc, const RECT& r, int colour);
// One ring of a 3-D edge: the top and left in one system colour, the bottom and right in another.
void Edge(HDC dc, const RECT& r, int topLeft, int bottomRight);

// Selection (list_box_selection.cpp).
std::vector<bool> SelectionOf(const ListBox& lb);
void SelectOnly(ListBox& lb, int row);
void SelectRange(ListBox& lb, int from, int to, bool on);
void ClearSelection(ListBox& lb);
// Mouse and keys on the rows; each sends LBN_SELCHANGE last when the selection changed.
void OnRowsButtonDown(HWND hwnd, ListBox& lb, UINT message, WPARAM keys, POINT p);
void OnRowsMouseMove(HWND hwnd, ListBox& lb, POINT p);
void OnKeyDown(HWND hwnd, ListBox& lb, UINT key);
void OnChar(HWND hwnd, ListBox& lb, char16_t ch);
// LB_FINDSTRING (prefix) and LB_FINDSTRINGEXACT: from the row after start round to start itself.
LRESULT Find(const ListBox& lb, INT_PTR start, LPCWSTR text, bool exact);

// The scroll bar (list_box_scroll.cpp). A press on an arrow or the track scrolls at once, then
// again on each tick of the repeat timer while the pointer stays on that part.
inline constexpr UINT_PTR kListBoxRepeatTimer = 1;
void OnRepeatTimer(HWND hwnd, ListBox& lb);
bool OnBarButtonDown(HWND hwnd, ListBox& lb, POINT p);
void OnBarMouseMove(HWND hwnd, ListBox& lb, POINT p);
// The end of a drag of the bar's part that drag names (the thumb's SB_THUMBPOSITION, SB_ENDSCROLL).
void OnBarButtonUp(HWND hwnd, ListBox& lb, Drag drag);
// WM_VSCROLL: position is the HIWORD, read for SB_THUMBTRACK and SB_THUMBPOSITION.
void Scroll(HWND hwnd, ListBox& lb, WORD code, int position);
void OnWheel(HWND hwnd, ListBox& lb, short delta);
void PaintBar(HWND hwnd, HDC dc, const ListBox& lb, const Layout& layout);

}  // namespace vantrel::user::controls::list_box
