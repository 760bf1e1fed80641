/*
 * Lays texts over one another in a row of cells and turns the row into a printable string. Place
 * keeps one rule that CellsText relies on: a wide character fills two cells, the second with empty
 * text. Whenever one half is overwritten, the other becomes a blank.
 */
#include "host/app/terminal_cells.h"

#include "host/app/terminal_text.h"
#include "platform/base/utf8.h"
#include "platform/base/wstring.h"
#include "platform/gdi/gdi_types.h"

namespace vantrel::sidebar {

namespace {

std::string Colour(COLORREF color) {
  return "\x1b[38;2;" + std::to_string(GetRValue(color)) + ";" + std::to_string(GetGValue(color)) + ";" +
         std::to_string(GetBValue(color)) + "m";
}

}  // namespace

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
      // A joining mark takes no column and goes into the cell of the character before it; with
      // none placed yet it is dropped.
      if (last < cells.size()) cells[last].text += unit;
      continue;
    }
    // Stops at the first character that does not fit, so a wide one is left out when a single
    // column remains.
    if (column + static_cast<std::size_t>(width) > cells.size()) break;
    // An empty cell here is the second half of a wide character. With one in cells 3 and 4,
    // writing at 4 blanks 3, and writing a narrow character at 3 blanks 4 through the check below.
    if (cells[column].text.empty() && column > 0) blank(column - 1);
    const std::size_t after = column + static_cast<std::size_t>(width);
    if (after < cells.size() && cells[after].text.empty()) blank(after);
    cells[column] = Cell{std::u16string(unit), color};
    if (width == 2) cells[column + 1] = Cell{std::u16string(), color};
    last = column;
    column = after;
  }
}

std::string CellsText(const std::vector<Cell>& cells, bool ansi) {
  std::size_t used = cells.size();
  while (used > 0 && cells[used - 1].text == u" ") --used;
  std::string out;
  COLORREF current = 0;
  for (std::size_t i = 0; i < used; ++i) {
    if (cells[i].text.empty()) continue;  // the second column of a wide character
    // An escape is written only where the colour changes.
    if (ansi && cells[i].color != current) {
      out += cells[i].color == 0 ? std::string("\x1b[39m") : Colour(cells[i].color);
      current = cells[i].color;
    }
    out += WideToUtf8(cells[i].text);
  }
  // Gives the terminal its own colour back, so what is printed next is not tinted.
  if (ansi && current != 0) out += "\x1b[39m";
  return out;
}

}  // namespace vantrel::sidebar
