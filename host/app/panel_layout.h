// Where the panels stand in the sidebar's window: each panel's title bar, then its rows (none
// while it is collapsed to its title), top to bottom, at the window's width. The snapshot draws
// them so, and a click maps back to the row under it.
#pragma once

#include <optional>
#include <vector>

#include "host/app/panel_view.h"

namespace vantrel::sidebar {

int PanelsHeight(const std::vector<PanelView>& panels);

// The row under a point, as the selection counts rows (over all panels, in order, collapsed
// panels' rows included); none on a title bar or outside the panels.
std::optional<long> RowAtPoint(const std::vector<PanelView>& panels, int width, long x, long y);

}  // namespace vantrel::sidebar
