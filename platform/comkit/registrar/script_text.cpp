/*
 * Turns script bytes into UTF-16, testing the whole text as UTF-8 before choosing how to decode
 * it.
 */
#include "platform/comkit/registrar/script_text.h"

#include <cstddef>

#include "platform/base/codepage.h"
#include "platform/base/utf8.h"
#include "platform/base/wstring.h"

namespace vantrel::comkit {

namespace {

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  char32_t code = 0;
  while (pos < bytes.size()) {
    if (!utf::DecodeUtf8(bytes, pos, code)) return false;
  }
  return true;
}

}  // namespace

std::u16string DecodeScriptText(std::string_view bytes) {
  // Cut first, so bytes after the NUL cannot sway the choice; without a NUL, find gives npos and
  // everything is kept.
  bytes = bytes.substr(0, bytes.find('\0'));
  if (!IsValidUtf8(bytes)) return AnsiToWide(bytes);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return Utf8ToWide(bytes);
}

}  // namespace vantrel::comkit
