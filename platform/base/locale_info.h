// The user's number format: its locale values and numbers written with them.
//
// Replaces: GetLocaleInfoW for the number values (LOCALE_SDECIMAL, LOCALE_STHOUSAND,
// LOCALE_SGROUPING, LOCALE_IDIGITS, LOCALE_ILZERO, LOCALE_INEGNUMBER) and GetNumberFormatW.
// LOCALE_USER_DEFAULT is the POSIX locale of the numeric category, read again on every call
// (LC_ALL, else LC_NUMERIC, else LANG; an unset or empty variable counts as absent), so a change
// of the environment shows at once. LOCALE_SYSTEM_DEFAULT is LANG alone, the session's default
// beneath the user's own categories. LOCALE_INVARIANT is the fixed ".", ",", "3;0". The C
// library supplies the radix, the thousands separator (converted from the locale's code set to
// UTF-16) and the grouping, written as the system writes it: {3} (3, repeated) is "3;0", {3,2}
// is "3;2;0", {3,CHAR_MAX} (3, then no more groups) is "3", none at all is "0".
// Leaves out: every other locale value and LCID (no language tables; a named LCID such as
// 0x0409 is refused), LOCALE_IDIGITS beyond the constant "2", and user overrides
// (LOCALE_NOUSEROVERRIDE and LOCALE_USE_CP_ACP are accepted and change nothing). POSIX locales
// carry no leading-zero or negative-number setting, so LOCALE_ILZERO and LOCALE_INEGNUMBER are
// always "1" (0.7 and -1.1), as in most locales.
// Fails: returns 0 and sets ERROR_INVALID_PARAMETER (an unknown LCID, a null buffer with a size,
// a negative size, a null or malformed number text, a bad NUMBERFMTW), ERROR_INVALID_FLAGS (an
// unknown LCTYPE, LOCALE_RETURN_NUMBER on a text value, flags beside an explicit NUMBERFMTW) or
// ERROR_INSUFFICIENT_BUFFER (nothing is written). A locale the C library cannot load (an unknown
// name, a locale not installed) reads as the C locale: ".", no thousands separator, "0".
#pragma once

#include <string_view>

#include "platform/base/wintypes.h"

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
constexpr LCTYPE LOCALE_IDIGITS = 0x0011;
constexpr LCTYPE LOCALE_ILZERO = 0x0012;
constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;
constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;
constexpr LCTYPE LOCALE_USE_CP_ACP = 0x40000000;
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;

// Grouping: 0 groups nothing, 3 groups by three, 32 groups three then two repeated
// (12,34,567), 30 groups three once (1234,567); see vantrel::NumberGrouping.
struct NUMBERFMTW {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  LPWSTR lpDecimalSep;
  LPWSTR lpThousandSep;
  UINT NegativeOrder;
};
// The wide form is the only one.
using NUMBERFMT = NUMBERFMTW;

// Writes the value with its terminator and returns the characters written, or the size needed
// when size is 0. LOCALE_RETURN_NUMBER (for the I values) writes a DWORD and answers 2.
extern "C" int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
// value is an optional '-', digits, an optional '.' and digits; nothing else, not even a blank.
// It is rounded half away from zero to NumDigits places; a value that rounds to zero loses its
// sign. A null format takes every value from the locale. Returns the characters written with
// the terminator, or the size needed when size is 0.
extern "C" int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out,
                                int size);

namespace vantrel {

// A LOCALE_SGROUPING text as NUMBERFMTW's Grouping: "3;0" is 3, "3;2;0" is 32, "3" is 30,
// "0" and "0;0" are 0. Reading stops at the first character that is neither a digit nor ';'.
UINT NumberGrouping(std::u16string_view groupingText);

}  // namespace vantrel
