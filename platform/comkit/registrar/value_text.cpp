/*
 * Turns a type letter and its text into the registry type and the exact bytes to be stored.
 * Numbers and binary data are parsed strictly: one character that does not fit refuses the whole
 * text, and the reason goes back as a message without a line number, since the line is not known
 * here.
 */
#include "platform/comkit/registrar/value_text.h"

#include <cstdint>
#include <cstring>

#include "platform/base/wstring.h"
#include "platform/comkit/registrar/script_error.h"

namespace vantrel::comkit {

namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Decimal, or hexadecimal after 0x; anything past 32 bits is refused rather than cut.
std::optional<DWORD> ParseNumber(std::u16string_view text) {
  unsigned base = 10;
  // A bare 0x is too short to count as a prefix, so it is read as decimal and refused at the x.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (char16_t c : text) {
    const int digit = HexDigit(c);
    // HexDigit also accepts letters, so the comparison with base is what refuses an a in a decimal
    // number.
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
    number = number * base + static_cast<unsigned>(digit);
    // Tested after every digit, so number stays within 32 bits between rounds and the 64-bit
    // product cannot wrap, however long the text.
    if (number > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<DWORD>(number);
}

std::optional<std::vector<BYTE>> ParseHexBytes(std::u16string_view text) {
  // An odd count would leave half a byte. Empty text passes and gives a value of no bytes.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<BYTE> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return bytes;
}

}  // namespace

bool IsValueTypeLetter(std::u16string_view letter) {
  return EqualsIgnoreCase(letter, u"s") || EqualsIgnoreCase(letter, u"d") || EqualsIgnoreCase(letter, u"b");
}

std::optional<ScriptValue> MakeScriptValue(std::u16string_view typeLetter, std::u16string_view text,
                                           std::string& problem) {
  ScriptValue value;
  if (EqualsIgnoreCase(typeLetter, u"s")) {
    value.type = REG_SZ;
    // One unit more than the text; resize zeroes it, which makes the closing NUL. For ab that is 6
    // bytes, of which 4 are copied.
    value.data.resize((text.size() + 1) * sizeof(char16_t));
    std::memcpy(value.data.data(), text.data(), text.size() * sizeof(char16_t));
  } else if (EqualsIgnoreCase(typeLetter, u"d")) {
    const std::optional<DWORD> number = ParseNumber(text);
    if (!number) {
      problem = "expected a 32-bit number (decimal, or hexadecimal after 0x), found " + ShownText(text);
      return std::nullopt;
    }
    value.type = REG_DWORD;
    // Lowest byte first whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<BYTE>(*number >> shift));
  } else if (EqualsIgnoreCase(typeLetter, u"b")) {
    std::optional<std::vector<BYTE>> bytes = ParseHexBytes(text);
    if (!bytes) {
      problem = "expected bytes as pairs of hexadecimal digits, found " + ShownText(text);
      return std::nullopt;
    }
    value.type = REG_BINARY;
    value.data = std::move(*bytes);
  } else {
    problem = "expected a value type s, d or b, found " + ShownText(typeLetter);
    return std::nullopt;
  }
  return value;
}

}  // namespace vantrel::comkit
