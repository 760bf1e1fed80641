/*
 * Turns the panels, windows and footer into the text of one frame. RowLine maps each drawn text
 * from pixels to columns, fits it into its rectangle and places it on a line of cells, while a row
 * the plug-in did not draw becomes its title and value lines joined. RenderTerminal adds the
 * titles, the selection marker and, when ansi is set, the escapes.
 */
#include "host/app/terminal_view.h"

#include <algorithm>

#include "host/app/terminal_cells.h"
#include "host/app/terminal_text.h"
#include "host/app/window_text.h"
#include "platform/base/utf8.h"
#include "platform/base/wstring.h"
#include "platform/gdi/text.h"

namespace vantrel::sidebar {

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
    // At 200 pixels and 78 columns, x = 100 lands in column 39. The product is formed in long long
    // so that a large coordinate cannot overflow it.
    return pixels > 0 ? static_cast<int>(static_cast<long long>(x) * columns / pixels) : static_cast<int>(x);
  };
  for (const DrawnText& text : row.texts) {
    const int left = std::clamp(toColumn(text.rect.left), 0, columns);
    // Clamped from left on, so a rectangle that is reversed or off the row has no negative width.
    const int right = std::clamp(toColumn(text.rect.right), left, columns);
    const std::u16string shown = FitColumns(text.text, right - left);
    const int width = TextColumns(shown);
    int start = left;
    // The text was cut to the rectangle's columns, so start never falls left of it. Centred text 6
    // columns wide between 10 and 30 starts at 10 + 14 / 2 = 17.
    if ((text.flags & DT_RIGHT) != 0) start = right - width;
    else if ((text.flags & DT_CENTER) != 0) start = left + (right - left - width) / 2;
    Place(cells, start, shown, text.color);
  }
  return CellsText(cells, ansi);
}

std::string RenderTerminal(const std::vector<PanelView>& panels, const TerminalFrame& frame) {
  // Moves the cursor home and clears the screen, so each frame replaces the one before.
  std::string out = frame.ansi ? "\x1b[H\x1b[2J" : "";
  long index = 0;
  for (const PanelView& panel : panels) {
    std::string title = WideToUtf8(panel.title);
    if (panel.state == kStateFloating) title += "  [floating]";
    out += frame.ansi ? "\x1b[1m" + title + "\x1b[0m\n" : "== " + title + "\n";
    for (const RowView& row : panel.rows) {
      // The index must advance before the title-only check, or the selection would shift for the
      // panels below.
      const bool selected = index++ == frame.selected;
      // The collapsed panel shows its title only; the rows still count for the selection.
      if (panel.state == kStateTitleOnly) continue;
      // Two columns are kept back for the marker or the blanks in front of the line.
      std::string line = RowLine(row.drawn, row, frame.columns - 2, frame.pixelWidth, frame.ansi);
      out += (selected ? (frame.ansi ? "\x1b[7m>\x1b[27m " : "> ") : "  ") + line + "\n";
    }
  }
  if (frame.windows != nullptr)
    for (const std::size_t top : TopLevelIndexes(*frame.windows)) out += RenderWindowText(*frame.windows, top, frame.columns, frame.ansi);
  if (!frame.footer.empty()) out += frame.footer + "\n";
  return out;
}

}  // namespace vantrel::sidebar
