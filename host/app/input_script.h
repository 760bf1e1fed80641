// The lines of an --input script, one event a line (the README lists them with examples):
//   key NAME          Up, Down, Enter, Tab, Escape, Delete, Space, or one character
//   type TEXT         the rest of the line, each character typed as its key
//   open | details | remove | menu | options | quit
//   action N          ItemAction with the bits N (1 open, 2 not interesting; decimal or 0x hex)
//   menu entry N      entry N (from 1) of the context menu, opened first when it is not open
//   state N           display state 1, 2 or 3
//   click X Y         a point of the sidebar's window in pixels; a row there is selected
//   click control ID  a control of the open dialog
//   wait MS           let the sidebar run MS milliseconds before the next event
// Blank lines and lines whose first non-blank character is '#' are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/app/input_event.h"

namespace vantrel::sidebar {

constexpr std::size_t kMaxInputLineBytes = 4096;
constexpr unsigned kMaxWaitMilliseconds = 24u * 60 * 60 * 1000;

// True with event set for an event, or empty for a blank line or a comment; false with error set
// to one line (without the line number) when the line is not an event.
bool ParseInputLine(std::string_view line, std::optional<InputEvent>& event, std::string& error);

}  // namespace vantrel::sidebar
