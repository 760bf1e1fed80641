// The terminal sidebar: each panel's title and one line per row, the row as its DrawItem draws
// it on a device one column per unit wide (so the row's width is the terminal's width in
// columns), or its title and value lines when the host draws it. Below the panels, each window
// the sidebar shows as RenderWindowText draws it (window_text.h).
#pragma once

#include <string>
#include <vector>

#include "host/app/panel_view.h"
#include "host/app/window_view.h"

namespace vantrel::sidebar {

struct TerminalFrame {
  int columns = 80;
  int pixelWidth = 200;        // the width in pixels the rows were drawn at (ReadPanel)
  bool ansi = false;           // colours and a cleared screen (a terminal); plain text otherwise
  long selected = -1;          // row index over all panels, in order
  std::string footer;          // the context menu's entries, the last action's outcome
  const std::vector<WindowView>* windows = nullptr;  // the windows shown below the panels
};

// One frame: every panel, the windows, then the footer.
std::string RenderTerminal(const std::vector<PanelView>& panels, const TerminalFrame& frame);

// One row as DrawItem drew it `pixels` wide, its texts placed on a line of `columns` characters
// at the same proportions; colours as ANSI escapes when ansi is set.
std::string RowLine(const DrawnRow& row, const RowView& lines, int columns, int pixels, bool ansi);

}  // namespace vantrel::sidebar
