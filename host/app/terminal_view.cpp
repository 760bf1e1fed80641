#include "host/app/terminal_view.h"

#include <algorithm>

#include "platform/base/wstring.h"
#include "platform/gdi/text.h"

namespace vantrel::sidebar {

namespace {

std::string Colour(COLORREF color) {
  return "\x1b[38;2;" + std::to_string(GetRValue(color)) + ";" + std::to_string(GetGValue(color)) + ";" +
         std::to_string(GetBValue(color)) + "m";
}

// Cut to width characters, ending in "..." when cut.
std::u16string Fit(std::u16string text, int width) {
  if (width <= 0) return {};
  if (static_cast<int>(text.size()) <= width) return text;
  if (width <= 3) return text.substr(0, static_cast<std::size_t>(width));
  return text.substr(0, static_cast<std::size_t>(width - 3)) + u"...";
}

}  // namespace

std::string RowLine(const DrawnRow& row, const RowView& lines, int columns, int pixels, bool ansi) {
  if (!row.drawnByPlugin) {
    std::u16string text = lines.titleLine;
    if (!lines.valueLine.empty()) text += u"  " + lines.valueLine;
    return WideToUtf8(Fit(text, columns));
  }
  // Cells of the line, each with its colour (black: the terminal's own).
  std::u16string cells(static_cast<std::size_t>(columns), u' ');
  std::vector<COLORREF> colours(static_cast<std::size_t>(columns), 0);
  // The row keeps the layout its plug-in chose for its pixel width, however wide the terminal.
  const auto toColumn = [&](LONG x) {
    return pixels > 0 ? static_cast<int>(static_cast<long long>(x) * columns / pixels) : static_cast<int>(x);
  };
  for (const DrawnText& text : row.texts) {
    const int left = std::clamp(toColumn(text.rect.left), 0, columns);
    const int right = std::clamp(toColumn(text.rect.right), left, columns);
    const std::u16string shown = Fit(text.text, right - left);
    int start = left;
    if ((text.flags & DT_RIGHT) != 0) start = right - static_cast<int>(shown.size());
    else if ((text.flags & DT_CENTER) != 0) start = left + (right - left - static_cast<int>(shown.size())) / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      cells[static_cast<std::size_t>(start) + i] = shown[i];
      colours[static_cast<std::size_t>(start) + i] = text.color;
    }
  }
  const auto last = cells.find_last_not_of(u' ');
  const std::size_t used = last == std::u16string::npos ? 0 : last + 1;
  std::string out;
  COLORREF current = 0;
  for (std::size_t i = 0; i < used; ++i) {
    if (ansi && colours[i] != current) {
      out += colours[i] == 0 ? std::string("\x1b[39m") : Colour(colours[i]);
      current = colours[i];
    }
    out += WideToUtf8(std::u16string_view(&cells[i], 1));
  }
  if (ansi && current != 0) out += "\x1b[39m";
  return out;
}

std::string RenderTerminal(const std::vector<PanelView>& panels, const TerminalFrame& frame) {
  std::string out = frame.ansi ? "\x1b[H\x1b[2J" : "";
  long index = 0;
  for (const PanelView& panel : panels) {
    std::string title = WideToUtf8(panel.title);
    if (panel.state == 3) title += "  [floating]";
    out += frame.ansi ? "\x1b[1m" + title + "\x1b[0m\n" : "== " + title + "\n";
    for (const RowView& row : panel.rows) {
      const bool selected = index++ == frame.selected;
      // The collapsed panel shows its title only; the rows still count for the selection.
      if (panel.state == 2) continue;
      std::string line = RowLine(row.drawn, row, frame.columns - 2, frame.pixelWidth, frame.ansi);
      out += (selected ? (frame.ansi ? "\x1b[7m>\x1b[27m " : "> ") : "  ") + line + "\n";
    }
  }
  if (!frame.footer.empty()) out += frame.footer + "\n";
  return out;
}

}  // namespace vantrel::sidebar
