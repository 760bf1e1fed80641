// The terminal's picture of a top-level window the sidebar shows (window_view.h): what was drawn
// into it, from its drawing log, each text at its place on a grid of character cells (the
// window's pixels scaled to the terminal's width), in its colour, with the controls marked so
// they read as such: a push button "[ OK ]", an edit box "[text___]", a check box's "[x]", a
// list box's rows between bars, a combo box "[item  v]", and ">" before the control that has
// the focus.
#pragma once

#include <string>
#include <vector>

#include "host/app/window_view.h"

namespace vantrel::sidebar {

// Pixels of the window per terminal column at least; a row of cells is twice as tall.
constexpr int kMinCellWidth = 6;

// The window at `top` (an index into windows, of a top-level window) as lines, its title first,
// at most `columns` wide; colours as ANSI escapes when ansi is set.
std::string RenderWindowText(const std::vector<WindowView>& windows, std::size_t top, int columns, bool ansi);

}  // namespace vantrel::sidebar
