// --snapshot: a PNG of the panels, each its title bar and its rows as DrawItem drew them at the
// panel's width, stacked top to bottom; right of them the pixels of each top-level window the
// sidebar shows, where WindowPlaces puts them (window_view.h).
#pragma once

#include <string>
#include <vector>

#include "host/app/panel_view.h"
#include "host/app/window_view.h"

namespace vantrel::sidebar {

// Written beside path and renamed into place, so a reader never sees half a picture. False
// with error set when it cannot be written.
bool WriteSnapshot(const std::vector<PanelView>& panels, int width, const std::vector<WindowView>& windows,
                   const std::string& path, std::string& error);

}  // namespace vantrel::sidebar
