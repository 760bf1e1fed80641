// The terminal sidebar: each panel's title and one line per row, the row as its DrawItem draws
// it on a device one column per unit wide (so the row's width is the terminal's width in
// columns), or its title and value lines when the host draws it.
#pragma once

#include <string>
#include <vector>

#include "host/app/panel_view.h"

namespace vantrel::sidebar {

struct TerminalFrame {
  int columns = 80;
  bool ansi = false;           // colours and a cleared screen (a terminal); plain text otherwise
  long selected = -1;          // row index over all panels, in order
  std::string footer;          // the context menu's entries, the last action's outcome
};

// One frame: every panel, then the footer.
std::string RenderTerminal(const std::vector<PanelView>& panels, const TerminalFrame& frame);

// The columns of one row as DrawItem drew it, laid out on a line of `columns` characters;
// colours as ANSI escapes when ansi is set.
std::string RowLine(const DrawnRow& row, const RowView& lines, int columns, bool ansi);

}  // namespace vantrel::sidebar
