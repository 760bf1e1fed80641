// UTF-16 string helpers.
//
// Replaces: the run-time library's wide string functions the system calls and the conversions
// between UTF-16 (every COM boundary) and UTF-8 (the terminal, JSON, file names). Wide character
// classes are those of the classic locale: only ASCII letters fold, and white space is the space
// and the control characters 9 to 13.
// Fails: conversions replace an unpaired surrogate or a malformed UTF-8 sequence with U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

// Length of a NUL-terminated UTF-16 string; 0 for a null pointer.
extern "C" int lstrlenW(LPCWSTR text);
// Case-insensitive comparison as the run-time library does it in the classic locale: <0, 0, >0,
// comparing code units after folding A-Z to a-z. A null pointer sorts before every string.
extern "C" int _wcsicmp(const WCHAR* a, const WCHAR* b);
extern "C" int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count);
// The run-time library's wide text to int: leading white space, an optional sign, decimal
// digits up to the first other character; 0 when there are none (or for a null pointer),
// INT_MAX or INT_MIN when the value does not fit.
extern "C" int _wtoi(const WCHAR* text);

namespace vantrel {

constexpr bool IsWideSpace(char32_t c) { return c == u' ' || (c >= 9 && c <= 13); }
constexpr bool IsAsciiDigit(char32_t c) { return c >= u'0' && c <= u'9'; }
constexpr char16_t ToLowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }
// ASCII and the Latin-1 capitals (not the multiplication sign), as the dialog fonts cover them.
constexpr char16_t ToLowerLatin1(char16_t c) {
  return ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) ? static_cast<char16_t>(c + 32) : c;
}
constexpr char16_t ToUpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Case-insensitive equality in the classic locale (ASCII letters fold).
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);

}  // namespace vantrel
