/*
 * Turns panels into pixels and back: both functions walk them from the top and take their row
 * count from ShownRows, so height and hit test agree.
 */
#include "host/app/panel_layout.h"

namespace vantrel::sidebar {

namespace {

int ShownRows(const PanelView& panel) {
  return panel.state == kStateTitleOnly ? 0 : static_cast<int>(panel.rows.size());
}

}  // namespace

int PanelsHeight(const std::vector<PanelView>& panels) {
  int height = 0;
  for (const PanelView& panel : panels) height += kTitleHeight + ShownRows(panel) * kRowHeight;
  return height;
}

std::optional<long> RowAtPoint(const std::vector<PanelView>& panels, int width, long x, long y) {
  if (x < 0 || x >= width || y < 0) return std::nullopt;
  long top = 0;
  long first = 0;  // the index of the panel's first row
  for (const PanelView& panel : panels) {
    const long rowsTop = top + kTitleHeight;
    const long bottom = rowsTop + static_cast<long>(ShownRows(panel)) * kRowHeight;
    if (y < rowsTop) return std::nullopt;  // its title bar
    if (y < bottom) return first + (y - rowsTop) / kRowHeight;
    top = bottom;
    // Hidden rows count too: with three in a collapsed first panel, the second's rows start at 44,
    // so y 65 gives 3 + 21 / 18 = 4.
    first += static_cast<long>(panel.rows.size());
  }
  return std::nullopt;
}

}  // namespace vantrel::sidebar
