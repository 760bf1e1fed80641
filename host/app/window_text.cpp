/*
 * Turns one top-level window of the model and its descendants into lines of text. RenderWindowText
 * picks the cell size, Replay then runs the window's logged drawing calls into a Grid, and Mark
 * puts brackets, bars and the focus sign over the result. Replay has to come first, because Mark
 * overwrites cells and looks for blank ones to fill in edit boxes. Drawing calls are shifted by
 * their origin into the same window pixels that child rectangles use, and Grid turns those pixels
 * into cells.
 */
#include "host/app/window_text.h"

#include <algorithm>

#include "host/app/terminal_cells.h"
#include "platform/base/wstring.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"

namespace vantrel::sidebar {

namespace {

// Caps the grid's height; Put ignores text that falls on rows below it.
constexpr int kMaxRows = 200;

// The picture as rows of cells, each twice as tall as wide. cellWidth must be above 0, since pixel
// positions are divided by it.
class Grid {
 public:
  Grid(int columns, int rows, int cellWidth)
      : columns_(columns), cellWidth_(cellWidth), cellHeight_(2 * cellWidth),
        lines_(static_cast<std::size_t>(rows), std::vector<Cell>(static_cast<std::size_t>(columns))) {}

  int Column(LONG x) const { return static_cast<int>(x / cellWidth_); }
  int Row(LONG y) const { return static_cast<int>(y / cellHeight_); }
  int Height() const { return cellHeight_; }

  // Blanks the cells whose centres lie inside the rectangle (a background filled).
  void Clear(const RECT& rect) {
    // A cell is cleared by its centre alone: with cells 6 wide, a fill from x 0 to 9 clears column
    // 0 (centre 3) and leaves column 1 (centre 9), as the right edge is exclusive.
    for (int row = 0; row < Rows(); ++row) {
      const LONG y = row * cellHeight_ + cellHeight_ / 2;
      if (y < rect.top || y >= rect.bottom) continue;
      for (int column = 0; column < columns_; ++column) {
        const LONG x = column * cellWidth_ + cellWidth_ / 2;
        if (x >= rect.left && x < rect.right) At(row, column) = Cell{};
      }
    }
  }
  void Put(int row, int column, std::u16string_view text, COLORREF color = 0) {
    if (row >= 0 && row < Rows() && column >= 0) Place(lines_[static_cast<std::size_t>(row)], column, text, color);
  }
  bool Blank(int row, int column) const {
    return Inside(row, column) && lines_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text == u" ";
  }
  std::string Text(bool ansi) const {
    // Only trailing empty lines go; an empty line between others stays, so the rows below it keep
    // their height.
    std::vector<std::string> lines;
    for (const auto& line : lines_) lines.push_back(CellsText(line, ansi));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }

 private:
  int Rows() const { return static_cast<int>(lines_.size()); }
  bool Inside(int row, int column) const { return row >= 0 && row < Rows() && column >= 0 && column < columns_; }
  Cell& At(int row, int column) { return lines_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }

  int columns_;
  int cellWidth_;
  int cellHeight_;
  std::vector<std::vector<Cell>> lines_;
};

RECT OnSurface(const RECT& rect, POINT origin) {
  return {rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
}

// Replays the drawing calls: fills blank what they cover, texts are written where they were
// drawn, later calls over earlier ones.
void Replay(const std::vector<gdi::DrawCall>& calls, Grid& grid) {
  for (const gdi::DrawCall& call : calls) {
    switch (call.op) {
      case gdi::DrawOp::FillRect:
      case gdi::DrawOp::PatBlt:
        grid.Clear(OnSurface(call.rect, call.origin));
        break;
      case gdi::DrawOp::Rectangle:
        // Without a brush colour the inside is not filled, so texts under the rectangle stay.
        if (call.brushColor != CLR_INVALID) grid.Clear(OnSurface(call.rect, call.origin));
        break;
      case gdi::DrawOp::TextOut:
      case gdi::DrawOp::DrawText: {
        const bool layout = call.op == gdi::DrawOp::DrawText;
        // With DT_CALCRECT the call only measures and draws nothing.
        if (layout && (call.flags & DT_CALCRECT) != 0) break;
        const RECT box = OnSurface(call.textBox, call.origin);
        const std::u16string_view text = layout ? std::u16string_view(call.shown) : std::u16string_view(call.text);
        // DrawText's lines share its box from the top.
        const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
        // A box from 0 to 40 with one newline in its text gives two lines of 20 with middles at 10
        // and 30; with cells 12 high they land in rows 0 and 2.
        const LONG lineHeight = std::max<LONG>((box.bottom - box.top) / static_cast<LONG>(lines), 1);
        std::size_t start = 0;
        for (std::size_t line = 0; line < lines; ++line) {
          // The last line has no newline: find gives npos and min takes the text's end instead.
          const std::size_t end = std::min(text.find(u'\n', start), text.size());
          const LONG middle = box.top + static_cast<LONG>(line) * lineHeight + lineHeight / 2;
          grid.Put(grid.Row(middle), grid.Column(box.left), text.substr(start, end - start), call.textColor);
          start = end + 1;
        }
        break;
      }
      default:
        break;
    }
  }
}

// Marks a control so it reads as what it is, and the focus before the mark.
void Mark(const WindowView& control, Grid& grid) {
  const RECT& r = control.rect;
  int left = grid.Column(r.left);
  // The rectangle's right edge is exclusive, hence the last pixel; a control narrower than a cell
  // gets right equal to left.
  const int right = std::max(grid.Column(r.right - 1), left);
  const int middle = grid.Row((r.top + r.bottom) / 2);
  // These bits name a button type only in the button class, so they count only together with
  // IsButton.
  const DWORD type = control.style & BS_TYPEMASK;
  if (IsCheckBox(control)) {
    grid.Put(middle, left, control.checked.value_or(false) ? u"[x]" : u"[ ]");
  } else if (IsButton(control) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
    grid.Put(middle, left, u"[");
    grid.Put(middle, right, u"]");
  } else if (IsEdit(control) || IsComboBox(control)) {
    // The text starts at the box's left edge: the bracket goes before it.
    left = std::max(left - 1, 0);
    // An edit box from x 12 to 60 with cells 6 wide has left 2 and right 9. Its bracket moves to
    // column 1, and blanks in columns 2 to 8 become underscores.
    for (int column = left + 1; column < right; ++column)
      if (IsEdit(control) && grid.Blank(middle, column)) grid.Put(middle, column, u"_");
    grid.Put(middle, left, u"[");
    if (IsComboBox(control) && right - 1 > left) grid.Put(middle, right - 1, u"v");
    grid.Put(middle, right, u"]");
  } else if (IsListBox(control)) {
    left = std::max(left - 1, 0);
    for (int row = grid.Row(r.top); row <= grid.Row(r.bottom - 1); ++row) {
      grid.Put(row, left, u"|");
      grid.Put(row, right, u"|");
    }
  }
  // left has already moved for edit, combo and list boxes, so the sign goes before their bracket
  // or bar.
  if (control.focused) grid.Put(middle, std::max(left - 1, 0), u">");
}

}  // namespace

std::string RenderWindowText(const std::vector<WindowView>& windows, std::size_t top, int columns, bool ansi) {
  // The column check also keeps the division and the clamp bounds below valid.
  if (top >= windows.size() || windows[top].parent >= 0 || columns <= 0) return {};
  const WindowView& window = windows[top];
  const LONG width = window.rect.right - window.rect.left;
  const LONG height = window.rect.bottom - window.rect.top;
  // Rounded up so the width fits: 500 pixels in 80 columns give cells 7 wide and 72 columns. A
  // window 240 wide would give 3, is raised to 6 and takes 40 columns.
  const int cellWidth = std::max(kMinCellWidth, static_cast<int>((width + columns - 1) / columns));
  const int gridColumns = std::clamp(static_cast<int>((width + cellWidth - 1) / cellWidth), 1, columns);
  const int gridRows = std::clamp(static_cast<int>((height + 2 * cellWidth - 1) / (2 * cellWidth)), 1, kMaxRows);
  Grid grid(gridColumns, gridRows, cellWidth);
  Replay(window.drawn, grid);
  // Descendants directly follow their top-level window, so the next negative parent ends this
  // window's part.
  for (std::size_t i = top + 1; i < windows.size() && windows[i].parent >= 0; ++i)
    if (windows[i].visible) Mark(windows[i], grid);
  const std::string title = WideToUtf8(window.text);
  return (ansi ? "\x1b[1m" + title + "\x1b[0m\n" : "== " + title + "\n") + grid.Text(ansi);
}

}  // namespace vantrel::sidebar
