// What one event did: the command it ran, the plug-in's answer, a line for the user, and what
// the plug-in showed or opened meanwhile. Front ends show it (the terminal's footer, a JSON line)
// until the next event.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace vantrel::sidebar {

struct Outcome {
  std::string event;                  // as the input names it: "open", "action 2", "key Down"
  long line = 0;                      // its line in the input script; 0 for keys and front ends
  std::string command;                // the command it ran ("open", "menu entry"), if any
  bool ok = true;                     // false: refused, failed, or nothing to act on
  std::optional<HRESULT> hresult;     // the plug-in's answer, when the event called it
  std::string result;                 // one line for the user
  std::vector<std::string> urls;      // opened by the plug-in meanwhile
  std::vector<std::string> messageBoxes;  // shown by the plug-in meanwhile, "caption: text"
  bool quiet = false;                 // not worth a status line (moving the selection)
  bool quit = false;                  // the sidebar is to stop
};

// A command that did nothing, and why.
inline Outcome Refused(std::string command, std::string why) {
  Outcome outcome;
  outcome.command = std::move(command);
  outcome.ok = false;
  outcome.result = std::move(why);
  return outcome;
}

}  // namespace vantrel::sidebar
