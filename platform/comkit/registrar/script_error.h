// Script errors as values.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::comkit {

// A script error: the line of the script text it stands on (1 for the first; 0 when it concerns
// the whole text) and what was wrong or expected there.
struct ScriptError {
  int line = 0;
  std::string message;

  // "line 3: expected ..." (the message alone for line 0).
  std::string ToString() const;
};

// Script text as an error message shows it: UTF-8, cut after a few dozen characters, and in
// quotes when quoted is set.
std::string ShownText(std::u16string_view text, bool quoted = true);

}  // namespace vantrel::comkit
