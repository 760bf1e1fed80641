/*
 * Scales by dividing 64-bit magnitudes and putting the sign back last.
 */
#include "platform/base/muldiv.h"

#include <cstdint>
#include <limits>

extern "C" int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  // Widened before negating, because the lowest int has no positive int counterpart.
  const std::int64_t half = (denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator) / 2;
  // Half away from zero, on the sign of the whole result.
  const bool negative = (product < 0) != (denominator < 0);
  // For -5 * 1 / 2 the magnitude is 5 + 1 = 6, which divides to 3 and becomes -3.
  const std::int64_t magnitude = (product < 0 ? -product : product) + half;
  std::int64_t result = magnitude / (denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator);
  if (negative) result = -result;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(result);
}
