#include "host/app/terminal_view.h"

#include <algorithm>

#include "host/app/terminal_text.h"
#include "platform/base/utf8.h"
#include "platform/base/wstring.h"
#include "platform/gdi/text.h"

namespace vantrel::sidebar {

namespace {

std::string Colour(COLORREF color) {
  return "\x1b[38;2;" + std::to_string(GetRValue(color)) + ";" + std::to_string(GetGValue(color)) + ";" +
         std::to_string(GetBValue(color)) + "m";
}

// One column of a line: the character that starts there (with the marks joined to it), empty
// where a wide character from the column before goes on.
struct Cell {
  std::u16string text = u" ";
  COLORREF color = 0;
};

// Writes text into the cells from column `start`, clearing any wide character it cuts in two.
void Place(std::vector<Cell>& cells, int start, std::u16string_view text, COLORREF color) {
  const auto blank = [&](std::size_t at) {
    if (at < cells.size()) cells[at] = Cell{};
  };
  std::size_t column = static_cast<std::size_t>(start);
  std::size_t last = cells.size();  // the cell of the previous character, for joining marks
  char32_t code = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t from = pos;
    utf::DecodeUtf16(text, pos, code);
    const std::u16string_view unit = text.substr(from, pos - from);
    const int width = CodePointColumns(code);
    if (width == 0) {
      if (last < cells.size()) cells[last].text += unit;
      continue;
    }
    if (column + static_cast<std::size_t>(width) > cells.size()) break;
    if (cells[column].text.empty() && column > 0) blank(column - 1);
    const std::size_t after = column + static_cast<std::size_t>(width);
    if (after < cells.size() && cells[after].text.empty()) blank(after);
    cells[column] = Cell{std::u16string(unit), color};
    if (width == 2) cells[column + 1] = Cell{std::u16string(), color};
    last = column;
    column = after;
  }
}

}  // namespace

std::string RowLine(const DrawnRow& row, const RowView& lines, int columns, int pixels, bool ansi) {
  if (!row.drawnByPlugin) {
    std::u16string text = lines.titleLine;
    if (!lines.valueLine.empty()) text += u"  " + lines.valueLine;
    return WideToUtf8(FitColumns(text, columns));
  }
  // Cells of the line, each with its colour (black: the terminal's own).
  std::vector<Cell> cells(static_cast<std::size_t>(std::max(columns, 0)));
  // The row keeps the layout its plug-in chose for its pixel width, however wide the terminal.
  const auto toColumn = [&](LONG x) {
    return pixels > 0 ? static_cast<int>(static_cast<long long>(x) * columns / pixels) : static_cast<int>(x);
  };
  for (const DrawnText& text : row.texts) {
    const int left = std::clamp(toColumn(text.rect.left), 0, columns);
    const int right = std::clamp(toColumn(text.rect.right), left, columns);
    const std::u16string shown = FitColumns(text.text, right - left);
    const int width = TextColumns(shown);
    int start = left;
    if ((text.flags & DT_RIGHT) != 0) start = right - width;
    else if ((text.flags & DT_CENTER) != 0) start = left + (right - left - width) / 2;
    Place(cells, start, shown, text.color);
  }
  std::size_t used = cells.size();
  while (used > 0 && cells[used - 1].text == u" ") --used;
  std::string out;
  COLORREF current = 0;
  for (std::size_t i = 0; i < used; ++i) {
    if (cells[i].text.empty()) continue;  // the second column of a wide character
    if (ansi && cells[i].color != current) {
      out += cells[i].color == 0 ? std::string("\x1b[39m") : Colour(cells[i].color);
      current = cells[i].color;
    }
    out += WideToUtf8(cells[i].text);
  }
  if (ansi && current != 0) out += "\x1b[39m";
  return out;
}

std::string RenderTerminal(const std::vector<PanelView>& panels, const TerminalFrame& frame) {
  std::string out = frame.ansi ? "\x1b[H\x1b[2J" : "";
  long index = 0;
  for (const PanelView& panel : panels) {
    std::string title = WideToUtf8(panel.title);
    if (panel.state == kStateFloating) title += "  [floating]";
    out += frame.ansi ? "\x1b[1m" + title + "\x1b[0m\n" : "== " + title + "\n";
    for (const RowView& row : panel.rows) {
      const bool selected = index++ == frame.selected;
      // The collapsed panel shows its title only; the rows still count for the selection.
      if (panel.state == kStateTitleOnly) continue;
      std::string line = RowLine(row.drawn, row, frame.columns - 2, frame.pixelWidth, frame.ansi);
      out += (selected ? (frame.ansi ? "\x1b[7m>\x1b[27m " : "> ") : "  ") + line + "\n";
    }
  }
  if (!frame.footer.empty()) out += frame.footer + "\n";
  return out;
}

}  // namespace vantrel::sidebar
