// Input events onto the command layer. The keys' bindings are the same in the terminal, in a
// script and in a window:
//   Up or k, Down or j  move the selection    Enter or o  open the row
//   a  the row's "open" action    n  its "not interesting" action    v  its details
//   d or Delete  remove the row    m  the context menu (then 1-9 chooses an entry, any other key
//   closes it)    1 2 3  the display state    p  options    Escape  close    q  quit
// A click at a point selects the row there; a click on a dialog's control needs a dialog.
#pragma once

#include "host/app/input_event.h"
#include "host/app/panel_commands.h"

namespace vantrel::sidebar {

class InputDispatch {
 public:
  InputDispatch(PanelCommands& commands, CommandHost& host) : commands_(commands), host_(host) {}

  // Waits belong to the script player; a front end that passes one is told so.
  Outcome Play(const InputEvent& event);

 private:
  Outcome Key(const KeyPress& key);
  Outcome Command(const RunCommand& command);
  Outcome Type(const TypedText& typed);

  PanelCommands& commands_;
  CommandHost& host_;
};

}  // namespace vantrel::sidebar
