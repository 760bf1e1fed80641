#include "platform/base/numtext.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace vantrel::numtext {

namespace {

// A double's exact decimal expansion ends within 1074 fractional digits (the smallest
// subnormal) and within 767 significant digits, so digits asked for beyond those are zeros:
// std::to_chars is only asked for the ones that can differ, and the rest are appended.
constexpr int kMaxFixedDigits = 1100;
constexpr int kMaxSignificantDigits = 800;

std::string ToChars(double value, std::chars_format format, int precision) {
  // 309 integer digits at most, plus sign, point and exponent.
  std::string text(static_cast<std::size_t>(precision) + 330, '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

void StripTrailingZeros(std::string& digits, std::size_t end) {
  const std::size_t point = digits.find('.');
  if (point == std::string::npos || point > end) return;
  std::size_t cut = end;
  while (cut > point + 1 && digits[cut - 1] == '0') --cut;
  if (cut == point + 1) --cut;
  digits.erase(cut, end - cut);
}

}  // namespace

std::string Integer(std::uint64_t value, unsigned base, bool upper, int minDigits) {
  const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  for (; value != 0; value /= base) digits.push_back(alphabet[value % base]);
  if (static_cast<int>(digits.size()) < minDigits)
    digits.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string Fixed(double value, int precision, bool alternate) {
  if (precision < 0) precision = 6;
  std::string text = ToChars(value, std::chars_format::fixed, std::min(precision, kMaxFixedDigits));
  if (precision > kMaxFixedDigits) text.append(static_cast<std::size_t>(precision - kMaxFixedDigits), '0');
  if (precision == 0 && alternate) text.push_back('.');
  return text;
}

std::string Exponent(double value, int precision, bool alternate, bool upper) {
  if (precision < 0) precision = 6;
  std::string text = ToChars(value, std::chars_format::scientific, std::min(precision, kMaxSignificantDigits));
  const std::size_t e = text.find('e');
  if (precision > kMaxSignificantDigits)
    text.insert(e, static_cast<std::size_t>(precision - kMaxSignificantDigits), '0');
  if (precision == 0 && alternate) text.insert(1, 1, '.');
  if (upper) text[text.find('e')] = 'E';
  return text;
}

std::string General(double value, int precision, bool alternate, bool upper) {
  // C's rule: P significant digits; the exponent X the value has once rounded to P digits picks
  // %f (when P > X >= -4) or %e, each with P - 1 digits after the first.
  const int p = precision < 0 ? 6 : precision == 0 ? 1 : precision;
  std::string text = Exponent(value, p - 1, alternate, false);
  const int x = std::atoi(text.c_str() + text.find('e') + 1);
  if (p > x && x >= -4) {
    text = Fixed(value, p - 1 - x, alternate);
    if (!alternate) StripTrailingZeros(text, text.size());
  } else if (!alternate) {
    StripTrailingZeros(text, text.find('e'));
  }
  if (upper) {
    const std::size_t e = text.find('e');
    if (e != std::string::npos) text[e] = 'E';
  }
  return text;
}

}  // namespace vantrel::numtext
