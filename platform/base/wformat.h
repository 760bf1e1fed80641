// Wide formatting into UTF-16, as swprintf does it in the classic locale.
//
// Replaces: swprintf/_snwprintf for the formats the system uses ("%.2f", "%+.2f", "(%+.2f%%)",
// "%d", "%s", "%-s" and their relatives). The decimal point is always "." whatever the process
// locale; doubles are rounded exactly as printf rounds them, and inf, nan and -0.0 are written as
// printf writes them. Arguments are type-checked: each is captured as a FormatArg, never read
// through va_arg.
// Supported: flags - + space 0 #, width and precision (digits or *), conversions d i u x X c s S f
// F e E g G %, and the size prefixes h hh l ll L I I32 I64 j z t w (ignored; the argument's own
// type decides).
// "%s" takes a wide string, "%S" a narrow (Windows-1252) one, as the wide functions of the
// platform do; a null string is written "(null)".
// Leaves out: %n, %p, %o, %a, %C and positional arguments.
// Fails: an unknown conversion, a missing argument or a width or precision above 65536 is copied
// through as text; nothing is read past the arguments given. An argument of the wrong kind is
// converted, never reinterpreted: %d of a double truncates it, %f of an int widens it, a string
// given to any conversion is written as text, and a number given to %s as %d, %u or %g would
// write it. The buffer form truncates and returns -1 when the result does not fit.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/wintypes.h"

namespace vantrel {

// One argument of a wide format call.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Double, Wide, Narrow };
  Kind kind;
  // An integer's width after C's promotion (4 or 8): %x of an int -1 is then "ffffffff", not
  // sixteen digits, and %d of a DWORD 0xFFFFFFFF is "-1", as on Windows.
  unsigned char bytes = sizeof(long long);
  union {
    long long i;
    unsigned long long u;
    double d;
    const char16_t* ws;
    const char* ns;
  };

  template <class T>
    requires std::is_integral_v<T>
  FormatArg(T v) : bytes(sizeof(T) < sizeof(int) ? sizeof(int) : sizeof(T)) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>) {
      kind = Kind::Signed;
      i = v;
    } else {
      kind = Kind::Unsigned;
      u = v;
    }
  }
  FormatArg(double v) : kind(Kind::Double), d(v) {}  // NOLINT
  FormatArg(float v) : kind(Kind::Double), d(v) {}   // NOLINT
  FormatArg(const char16_t* v) : kind(Kind::Wide), ws(v) {}  // NOLINT
  FormatArg(char16_t* v) : kind(Kind::Wide), ws(v) {}        // NOLINT
  FormatArg(const std::u16string& v) : kind(Kind::Wide), ws(v.c_str()) {}  // NOLINT
  FormatArg(const char* v) : kind(Kind::Narrow), ns(v) {}  // NOLINT
  FormatArg(char* v) : kind(Kind::Narrow), ns(v) {}        // NOLINT
};

std::u16string FormatWideArgs(std::u16string_view format, std::span<const FormatArg> args);

template <class... Args>
std::u16string FormatWide(std::u16string_view format, const Args&... args) {
  const FormatArg list[sizeof...(Args) + 1] = {FormatArg(args)..., FormatArg(0)};
  return FormatWideArgs(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// Writes at most count - 1 characters and a NUL; returns the length, or -1 when cut.
int FormatWideInto(char16_t* buffer, std::size_t count, std::u16string_view format, std::span<const FormatArg> args);

}  // namespace vantrel

// The run-time library's bounded wide formatter: returns the number of characters written, or -1
// when the result (with its NUL) did not fit, in which case the buffer holds the cut text.
template <class... Args>
int swprintf(char16_t* buffer, std::size_t count, const char16_t* format, const Args&... args) {
  const vantrel::FormatArg list[sizeof...(Args) + 1] = {vantrel::FormatArg(args)..., vantrel::FormatArg(0)};
  return vantrel::FormatWideInto(buffer, count, format, std::span<const vantrel::FormatArg>(list, sizeof...(Args)));
}
template <std::size_t N, class... Args>
int swprintf_s(char16_t (&buffer)[N], const char16_t* format, const Args&... args) {
  return swprintf(buffer, N, format, args...);
}
