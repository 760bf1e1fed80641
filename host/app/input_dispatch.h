// Input events onto the command layer. The keys' bindings are the same in the terminal, in a
// script and in a window:
//   Up or k, Down or j  move the selection    Enter or o  open the row
//   a  the row's "open" action    n  its "not interesting" action    v  its details
//   d or Delete  remove the row    m  the context menu (then 1-9 chooses an entry, any other key
//   closes it)    1 2 3  the display state    p  options    Escape  close    q  quit
// A click at a point selects the row there. While the sidebar shows a window (a dialog), keys,
// text and clicks on it or on its controls go to that window instead (window_input.h); the
// commands by name still reach the panels.
#pragma once

#include <optional>
#include <string>

#include "host/app/input_event.h"
#include "host/app/panel_commands.h"
#include "host/app/window_input.h"

namespace vantrel::sidebar {

class InputDispatch {
 public:
  InputDispatch(PanelCommands& commands, CommandHost& host, WindowHost& windows)
      : commands_(commands), host_(host), windows_(windows) {}

  // Waits belong to the script player; a front end that passes one is told so.
  Outcome Play(const InputEvent& event);

 private:
  Outcome Key(const KeyPress& key);
  Outcome Command(const RunCommand& command);
  Outcome Type(const TypedText& typed);
  // The event for the shown windows, when it is one of theirs.
  std::optional<Outcome> ToWindows(const InputEvent& event);
  // What feeding window did, once it has handled it.
  Outcome Fed(const WindowView& window, bool fed, std::string what);

  PanelCommands& commands_;
  CommandHost& host_;
  WindowHost& windows_;
};

}  // namespace vantrel::sidebar
