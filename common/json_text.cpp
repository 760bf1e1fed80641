/*
 * Writes text as quoted JSON strings, escaping byte by byte and leaving UTF-8 sequences intact;
 * UTF-16 input is converted to UTF-8 first.
 */
#include "common/json_text.h"

#include <cstdio>

#include "platform/base/wstring.h"

namespace vantrel {

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string JsonString(std::u16string_view text) {
  std::string out;
  AppendJsonString(out, WideToUtf8(text));
  return out;
}

}  // namespace vantrel
