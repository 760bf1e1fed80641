/*
 * Converts one code point per call between UTF-8 or UTF-16 and char32_t. The decoders need pos
 * inside the text and move it at least one unit, so a caller's loop ends even on malformed input.
 * The encoders check neither the code nor the room in out.
 */
#include "platform/base/utf8.h"

namespace vantrel::utf {

namespace {

// The range the second byte of a sequence must fall in; it excludes overlong forms, encoded
// surrogates and values past U+10FFFF, so later bytes only need to be continuation bytes.
struct Lead {
  int length;  // 0: not a lead byte
  unsigned char secondLow, secondHigh;
};

Lead Classify(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  // Must come before the E1 to EF range, which contains ED: ED A0 80 would otherwise decode to the
  // surrogate D800.
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& code) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    code = b0;
    ++pos;
    return true;
  }
  const Lead lead = Classify(b0);
  if (lead.length == 0) {
    code = kReplacement;
    ++pos;
    return false;
  }
  // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0F, and the value goes 0x2,
  // 0x82, 0x20AC.
  char32_t value = b0 & (0xFF >> (lead.length + 1));
  std::size_t next = pos + 1;
  for (int i = 1; i < lead.length; ++i, ++next) {
    if (next >= text.size()) break;
    const auto b = static_cast<unsigned char>(text[next]);
    const unsigned char low = i == 1 ? lead.secondLow : 0x80;
    const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
    // The offending byte is not consumed, as it may start the next character: E2 82 41 gives one
    // U+FFFD for two bytes, then 'A'.
    if (b < low || b > high) break;
    value = (value << 6) | (b & 0x3F);
  }
  const bool complete = next - pos == static_cast<std::size_t>(lead.length);
  code = complete ? value : kReplacement;
  pos = next;
  return complete;
}

bool DecodeUtf16(std::u16string_view text, std::size_t& pos, char32_t& code) {
  const char32_t c = text[pos++];
  if (IsHighSurrogate(c) && pos < text.size() && IsLowSurrogate(text[pos])) {
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    code = 0x10000 + ((c - 0xD800) << 10) + (text[pos++] - 0xDC00);
    return true;
  }
  if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
    code = kReplacement;
    return false;
  }
  code = c;
  return true;
}

std::size_t EncodeUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

std::size_t EncodeUtf16(char32_t code, char16_t* out) {
  if (code < 0x10000) {
    out[0] = static_cast<char16_t>(code);
    return 1;
  }
  // Leaves 20 bits, ten for each surrogate: 0x1F600 becomes 0xF600, which splits into 0x3D and
  // 0x200, giving D83D DE00.
  code -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (code >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  return 2;
}

}  // namespace vantrel::utf
