#include "platform/comkit/registrar/script_error.h"

#include "platform/base/wstring.h"

namespace vantrel::comkit {

namespace {
// Long enough to recognise a GUID, short enough to keep a message on one line.
constexpr std::size_t kShownChars = 48;
}  // namespace

std::string ScriptError::ToString() const {
  return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

std::string ShownText(std::u16string_view text, bool quoted) {
  std::string shown = WideToUtf8(text.substr(0, kShownChars));
  if (text.size() > kShownChars) shown += "...";
  return quoted ? "'" + shown + "'" : shown;
}

}  // namespace vantrel::comkit
