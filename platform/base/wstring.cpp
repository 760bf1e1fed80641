/*
 * Implements the wide comparison, length and number-parsing functions and the conversions between
 * UTF-8 and UTF-16. The two C comparisons share one folding loop that stops at a NUL, while
 * EqualsIgnoreCase works on counted views and treats a NUL as an ordinary character. Both
 * converters let the decoder advance the position and re-encode one code point at a time.
 */
#include "platform/base/wstring.h"

#include <climits>

#include "platform/base/utf8.h"

extern "C" int lstrlenW(LPCWSTR text) {
  if (text == nullptr) return 0;
  return static_cast<int>(std::char_traits<char16_t>::length(text));
}

namespace {

// Folding to lower case, as the run-time library does: it decides where '_' and the other
// characters between 'Z' and 'a' sort relative to letters.
int CompareFolded(const WCHAR* a, const WCHAR* b, std::size_t count) {
  // Two nulls compare equal; a single null gives -1 or 1, even when count is 0.
  if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
  for (std::size_t i = 0; i < count; ++i) {
    const int ca = vantrel::ToLowerAscii(a[i]);
    const int cb = vantrel::ToLowerAscii(b[i]);
    // With folding, '_' (95) against 'B' (98 once folded) gives -3, so '_' sorts before the
    // letters.
    if (ca != cb) return ca - cb;
    if (ca == 0) break;
  }
  return 0;
}

}  // namespace

extern "C" int _wcsicmp(const WCHAR* a, const WCHAR* b) { return CompareFolded(a, b, static_cast<std::size_t>(-1)); }
extern "C" int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count) { return CompareFolded(a, b, count); }

extern "C" int _wtoi(const WCHAR* text) {
  if (text == nullptr) return 0;
  while (vantrel::IsWideSpace(*text)) ++text;
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  // Accumulated as a negative number, whose range holds INT_MIN.
  long long value = 0;
  for (; vantrel::IsAsciiDigit(*text); ++text) {
    value = value * 10 - (*text - u'0');
    // Testing after each digit keeps value far from overflowing long long, however many digits
    // follow.
    if (value < static_cast<long long>(INT_MIN)) return negative ? INT_MIN : INT_MAX;
  }
  if (negative) return static_cast<int>(value);
  // The text "2147483648" passes the loop's test, because -2147483648 equals INT_MIN, but its
  // positive form does not fit and becomes INT_MAX.
  return value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
}

namespace vantrel {

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

std::u16string Utf8ToWide(std::string_view utf8) {
  std::u16string wide;
  wide.reserve(utf8.size());
  char16_t units[2];
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t code;
    utf::DecodeUtf8(utf8, pos, code);
    wide.append(units, utf::EncodeUtf16(code, units));
  }
  return wide;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string utf8;
  // Only a starting size: one unit such as U+20AC takes three bytes, so the string may still grow.
  utf8.reserve(wide.size());
  char bytes[4];
  for (std::size_t pos = 0; pos < wide.size();) {
    char32_t code;
    utf::DecodeUtf16(wide, pos, code);
    utf8.append(bytes, utf::EncodeUtf8(code, bytes));
  }
  return utf8;
}

}  // namespace vantrel
