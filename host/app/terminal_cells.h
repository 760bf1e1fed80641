// A line of the terminal as cells, one a column, each with its colour, that drawn texts are
// placed into one after another (a later text covers an earlier one), then printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace vantrel::sidebar {

// One column of a line: the character that starts there (with the marks joined to it), empty
// where a wide character from the column before goes on. Colour 0 is the terminal's own.
struct Cell {
  std::u16string text = u" ";
  COLORREF color = 0;
};

// Writes text into the cells from column `start`, clearing any wide character it cuts in two;
// what does not fit is left out.
void Place(std::vector<Cell>& cells, int start, std::u16string_view text, COLORREF color);

// The line without its trailing blanks; colours as ANSI escapes when ansi is set.
std::string CellsText(const std::vector<Cell>& cells, bool ansi);

}  // namespace vantrel::sidebar
