// Digits of numbers as printf writes them in the classic locale, for the wide formatter.
//
// Only magnitudes: the caller adds the sign, prefixes and padding, which keeps negative zero,
// INT_MIN and "-nan" on one path.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::numtext {

// Digits of value in base 10 or 16, at least minDigits of them ("%.0d" of 0 is empty).
std::string Integer(std::uint64_t value, unsigned base, bool upper, int minDigits);

// "%f", "%e" and "%g" of a finite, non-negative value; precision < 0 means the default of 6.
// alternate is the '#' flag: always a decimal point, and %g keeps its trailing zeros.
std::string Fixed(double value, int precision, bool alternate);
std::string Exponent(double value, int precision, bool alternate, bool upper);
std::string General(double value, int precision, bool alternate, bool upper);

}  // namespace vantrel::numtext
