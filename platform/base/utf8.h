// UTF-8 and UTF-16 code point steps shared by the string helpers and the code page conversions.
//
// Malformed input is reported per maximal ill-formed subsequence (the Unicode recommendation), so
// every converter in the layer replaces the same bytes with the same number of U+FFFD.
#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel::utf {

constexpr char32_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes the code point at text[pos] and advances pos past it. On a malformed sequence, sets
// code to U+FFFD, advances past the maximal ill-formed subsequence (at least one byte) and
// returns false.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& code);

// Decodes the code point at text[pos] and advances pos past it; an unpaired surrogate becomes
// U+FFFD (one unit consumed) and returns false.
bool DecodeUtf16(std::u16string_view text, std::size_t& pos, char32_t& code);

// Writes code (a scalar value) as UTF-8 into out, which has room for 4 bytes; returns the count.
std::size_t EncodeUtf8(char32_t code, char* out);
constexpr std::size_t Utf8Length(char32_t code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }

// Writes code (a scalar value) as UTF-16 into out, which has room for 2 units; returns the count.
std::size_t EncodeUtf16(char32_t code, char16_t* out);
constexpr std::size_t Utf16Length(char32_t code) { return code < 0x10000 ? 1 : 2; }

}  // namespace vantrel::utf
