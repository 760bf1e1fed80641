#include "plugin/quotes/request_path.h"

#include "platform/base/codepage.h"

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

std::string QuoteRequestPath(std::u16string_view symbol) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path(kQuotePathPrefix);
  for (const unsigned char c : WideToAnsi(symbol)) {
    const std::size_t room = kMaxRequestPath - path.size();
    if (!NeedsEscape(c)) {
      if (room < 1) break;
      path += static_cast<char>(c);
    } else {
      if (room < 3) break;
      path += '%';
      path += kHex[c >> 4];
      path += kHex[c & 0xF];
    }
  }
  return path;
}

}  // namespace vantrel
