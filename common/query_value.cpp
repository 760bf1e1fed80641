/*
 * Percent-encodes text byte by byte onto the end of a string, testing the space left before each
 * write so that a cut falls between whole characters or escapes.
 */
#include "common/query_value.h"

namespace vantrel {

namespace {

bool NeedsEscape(unsigned char c) {
  if (c < 0x20 || c >= 0x7F) return true;
  switch (c) {
    case ' ': case '"': case '#': case '%': case '&': case '+': case '<': case '>':
    case '?': case '\\': case '^': case '`': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace

void AppendQueryValue(std::string& out, std::string_view ansi, std::size_t maxSize) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char byte : ansi) {
    const auto c = static_cast<unsigned char>(byte);
    // The sizes are unsigned, so an out already longer than maxSize must give 0 here; a plain
    // subtraction would wrap to a huge room.
    const std::size_t room = out.size() < maxSize ? maxSize - out.size() : 0;
    if (!NeedsEscape(c)) {
      if (room < 1) break;
      out += byte;
    } else {
      if (room < 3) break;
      out += '%';
      // High four bits first: '&' is 0x26 and becomes %26.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}

}  // namespace vantrel
