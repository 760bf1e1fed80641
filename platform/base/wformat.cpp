#include "platform/base/wformat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/base/numtext.h"

namespace vantrel {

namespace {

using Kind = FormatArg::Kind;

// Widths and precisions past this are taken as a malformed conversion rather than an attempt to
// allocate gigabytes; no format of the system comes near it.
constexpr int kMaxField = 65536;

struct Directive {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;  // -1: none given
  char16_t conversion = 0;
};

bool IsKnownConversion(char16_t c) {
  return std::u16string_view(u"diuxXcsSfFeEgG%").find(c) != std::u16string_view::npos;
}

bool IsString(const FormatArg& a) { return a.kind == Kind::Wide || a.kind == Kind::Narrow; }

unsigned long long Bits(const FormatArg& a) {
  return a.kind == Kind::Signed ? static_cast<unsigned long long>(a.i) : a.u;
}

// An integer argument's value as C would see it after promotion: the bits reinterpreted at the
// argument's own width, so %x of an int -1 is "ffffffff" and %d of a DWORD 0xFFFFFFFF is "-1".
// A double converts as by a cast, saturating, with NaN as 0.
long long AsSigned(const FormatArg& a) {
  if (a.kind == Kind::Double) {
    if (std::isnan(a.d)) return 0;
    if (a.d >= 9223372036854775807.0) return LLONG_MAX;
    if (a.d <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(a.d);
  }
  if (a.bytes <= 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(a)));
  return static_cast<long long>(Bits(a));
}

unsigned long long AsUnsigned(const FormatArg& a) {
  if (a.kind == Kind::Double) return static_cast<unsigned long long>(AsSigned(a));
  if (a.bytes <= 4) return static_cast<std::uint32_t>(Bits(a));
  return Bits(a);
}

double AsDouble(const FormatArg& a) {
  if (a.kind == Kind::Double) return a.d;
  if (a.kind == Kind::Signed) return static_cast<double>(AsSigned(a));
  return static_cast<double>(AsUnsigned(a));
}

void AppendAscii(std::u16string& out, std::string_view text) { out.append(text.begin(), text.end()); }

// Pads body (after its prefix: sign or "0x") to the width; zeros go between prefix and body.
void Emit(std::u16string& out, const Directive& directive, std::string_view prefix, std::u16string_view body, bool zeroPad) {
  const std::size_t length = prefix.size() + body.size();
  const std::size_t pad = directive.width > 0 && static_cast<std::size_t>(directive.width) > length ? directive.width - length : 0;
  if (pad > 0 && !directive.left && !zeroPad) out.append(pad, u' ');
  AppendAscii(out, prefix);
  if (pad > 0 && !directive.left && zeroPad) out.append(pad, u'0');
  out.append(body);
  if (pad > 0 && directive.left) out.append(pad, u' ');
}

void EmitAscii(std::u16string& out, const Directive& directive, std::string_view prefix, std::string_view body, bool zeroPad) {
  Emit(out, directive, prefix, std::u16string(body.begin(), body.end()), zeroPad);
}

void FormatText(std::u16string& out, const Directive& directive, const FormatArg& a) {
  std::u16string text;
  if (a.kind == Kind::Wide) {
    text = a.ws != nullptr ? std::u16string(a.ws) : u"(null)";
  } else {
    text = a.ns != nullptr ? AnsiToWide(a.ns) : u"(null)";
  }
  if (directive.precision >= 0 && static_cast<std::size_t>(directive.precision) < text.size()) {
    text.resize(static_cast<std::size_t>(directive.precision));
  }
  Emit(out, directive, {}, text, false);
}

void FormatInteger(std::u16string& out, const Directive& directive, const FormatArg& a) {
  const bool isSigned = directive.conversion == u'd' || directive.conversion == u'i';
  const bool hex = directive.conversion == u'x' || directive.conversion == u'X';
  unsigned long long magnitude;
  std::string prefix;
  if (isSigned) {
    const long long v = AsSigned(a);
    // Negating in unsigned arithmetic keeps LLONG_MIN and INT_MIN defined.
    magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    if (v < 0) {
      prefix = "-";
    } else if (directive.plus) {
      prefix = "+";
    } else if (directive.space) {
      prefix = " ";
    }
  } else {
    magnitude = AsUnsigned(a);
    if (hex && directive.alternate && magnitude != 0) prefix = directive.conversion == u'X' ? "0X" : "0x";
  }
  const std::string digits =
      numtext::Integer(magnitude, hex ? 16 : 10, directive.conversion == u'X', directive.precision < 0 ? 1 : directive.precision);
  EmitAscii(out, directive, prefix, digits, directive.zero && directive.precision < 0);
}

void FormatChar(std::u16string& out, const Directive& directive, const FormatArg& a) {
  // A wide character is one UTF-16 unit, as the argument would be truncated to on Windows.
  const char16_t c = static_cast<char16_t>(AsUnsigned(a) & 0xFFFF);
  Emit(out, directive, {}, std::u16string_view(&c, 1), false);
}

void FormatFloat(std::u16string& out, const Directive& directive, const FormatArg& a) {
  const double v = AsDouble(a);
  const char16_t conversion = directive.conversion;
  const bool upper = conversion == u'F' || conversion == u'E' || conversion == u'G';
  // The sign bit decides, so -0.0 prints "-0.00" and a negative NaN "-nan", as C does.
  const char* prefix = std::signbit(v) ? "-" : directive.plus ? "+" : directive.space ? " " : "";
  if (!std::isfinite(v)) {
    EmitAscii(out, directive, prefix, std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), false);
    return;
  }
  const double magnitude = std::fabs(v);
  std::string digits;
  if (conversion == u'f' || conversion == u'F') {
    digits = numtext::Fixed(magnitude, directive.precision, directive.alternate);
  } else if (conversion == u'e' || conversion == u'E') {
    digits = numtext::Exponent(magnitude, directive.precision, directive.alternate, upper);
  } else {
    digits = numtext::General(magnitude, directive.precision, directive.alternate, upper);
  }
  EmitAscii(out, directive, prefix, digits, directive.zero);
}

// Picks the rendering by conversion, falling back to the argument's own kind when they disagree:
// a string is written as text, and a number given to %s as its default conversion would write it.
void FormatOne(std::u16string& out, const Directive& directive, const FormatArg& a) {
  const char16_t c = directive.conversion;
  if (c == u's' || c == u'S' || IsString(a)) {
    if (IsString(a)) {
      Directive text = directive;
      if (c != u's' && c != u'S') text.precision = -1;
      FormatText(out, text, a);
      return;
    }
    Directive number;
    number.left = directive.left;
    number.width = directive.width;
    number.conversion = a.kind == Kind::Double ? u'g' : a.kind == Kind::Signed ? u'd' : u'u';
    FormatOne(out, number, a);
    return;
  }
  switch (c) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
      FormatInteger(out, directive, a);
      return;
    case u'c':
      FormatChar(out, directive, a);
      return;
    default:
      FormatFloat(out, directive, a);
      return;
  }
}

// Reads a run of digits, saturating past kMaxField so a long run cannot overflow.
int ReadNumber(std::u16string_view format, std::size_t& i) {
  int value = 0;
  while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
    value = std::min(value * 10 + (format[i] - u'0'), kMaxField + 1);
    ++i;
  }
  return value;
}

void SkipSizePrefix(std::u16string_view format, std::size_t& i) {
  for (std::u16string_view size : {u"I64", u"I32", u"hh", u"ll", u"h", u"l", u"L", u"I", u"j", u"z", u"t", u"w"}) {
    if (format.substr(i, size.size()) == size) {
      i += size.size();
      return;
    }
  }
}

// The integer a '*' takes; a number of another kind converts as for %d.
long long StarValue(const FormatArg& a) { return IsString(a) ? 0 : AsSigned(a); }

}  // namespace

std::u16string FormatWideArgs(std::u16string_view format, std::span<const FormatArg> args) {
  std::u16string out;
  out.reserve(format.size() + 16);
  std::size_t next = 0;  // the next argument to take
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find(u'%', i);
    out.append(format.substr(i, percent == std::u16string_view::npos ? std::u16string_view::npos : percent - i));
    if (percent == std::u16string_view::npos) break;

    Directive directive;
    i = percent + 1;
    for (; i < format.size(); ++i) {
      const char16_t f = format[i];
      if (f == u'-') {
        directive.left = true;
      } else if (f == u'+') {
        directive.plus = true;
      } else if (f == u' ') {
        directive.space = true;
      } else if (f == u'0') {
        directive.zero = true;
      } else if (f == u'#') {
        directive.alternate = true;
      } else {
        break;
      }
    }
    bool starWidth = false;
    bool starPrecision = false;
    if (i < format.size() && format[i] == u'*') {
      starWidth = true;
      ++i;
    } else {
      directive.width = ReadNumber(format, i);
    }
    if (i < format.size() && format[i] == u'.') {
      ++i;
      if (i < format.size() && format[i] == u'*') {
        starPrecision = true;
        ++i;
      } else {
        directive.precision = ReadNumber(format, i);
      }
    }
    SkipSizePrefix(format, i);
    const std::u16string_view whole = format.substr(percent, i < format.size() ? i + 1 - percent : i - percent);
    if (i >= format.size() || !IsKnownConversion(format[i])) {
      out.append(whole);
      i = percent + whole.size();
      continue;
    }
    directive.conversion = format[i++];
    if (directive.conversion == u'%') {
      out.push_back(u'%');
      continue;
    }

    const std::size_t needed = (starWidth ? 1 : 0) + (starPrecision ? 1 : 0) + 1;
    if (args.size() - next < needed) {
      // Nothing is read past the arguments given; every later conversion is missing its too.
      out.append(whole);
      next = args.size();
      continue;
    }
    if (starWidth) {
      const long long w = StarValue(args[next++]);
      if (w < 0) directive.left = true;
      const unsigned long long magnitude =
          w < 0 ? 0ull - static_cast<unsigned long long>(w) : static_cast<unsigned long long>(w);
      directive.width = static_cast<int>(std::min<unsigned long long>(magnitude, kMaxField + 1));
    }
    if (starPrecision) {
      const long long p = StarValue(args[next++]);
      directive.precision = p < 0 ? -1 : static_cast<int>(std::min<long long>(p, kMaxField + 1));
    }
    const FormatArg& value = args[next++];
    if (directive.width > kMaxField || directive.precision > kMaxField) {
      out.append(whole);
      continue;
    }
    FormatOne(out, directive, value);
  }
  return out;
}

int FormatWideInto(char16_t* buffer, std::size_t count, std::u16string_view format, std::span<const FormatArg> args) {
  if (buffer == nullptr || count == 0) return -1;
  const std::u16string text = FormatWideArgs(format, args);
  const bool fits = text.size() < count && text.size() <= static_cast<std::size_t>(INT_MAX);
  const std::size_t length = std::min(text.size(), count - 1);
  std::memcpy(buffer, text.data(), length * sizeof(char16_t));
  buffer[length] = u'\0';
  return fits ? static_cast<int>(length) : -1;
}

}  // namespace vantrel
