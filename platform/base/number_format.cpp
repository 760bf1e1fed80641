// GetNumberFormatW: a number text with a locale's separators, grouping and negative form.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/locale_info.h"
#include "platform/base/locale_values.h"

namespace {

// LOCALE_IDIGITS allows no more, and it keeps the written text bounded by the input.
constexpr UINT kMaxDigits = 9;
constexpr UINT kLastNegativeOrder = 4;

struct Number {
  bool negative = false;
  std::u16string whole;     // no leading zeros; empty for 0
  std::u16string fraction;  // as written
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An optional '-', digits, an optional '.' and digits, with at least one digit in all.
bool ParseNumber(std::u16string_view text, Number& number) {
  std::size_t pos = 0;
  if (pos < text.size() && text[pos] == u'-') {
    number.negative = true;
    ++pos;
  }
  const std::size_t wholeStart = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  std::u16string_view whole = text.substr(wholeStart, pos - wholeStart);
  std::size_t fractionStart = pos;
  if (pos < text.size() && text[pos] == u'.') {
    fractionStart = ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
  }
  const std::u16string_view fraction = text.substr(fractionStart, pos - fractionStart);
  if (pos != text.size() || (whole.empty() && fraction.empty())) return false;
  while (!whole.empty() && whole.front() == u'0') whole.remove_prefix(1);
  number.whole = whole;
  number.fraction = fraction;
  return true;
}

// Adds one unit in the last place of digits; true when it carried out of the first.
bool Increment(std::u16string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != u'9') {
      ++*it;
      return false;
    }
    *it = u'0';
  }
  return true;
}

// Half away from zero: the sign plays no part, only the first digit dropped.
void RoundTo(Number& number, UINT places) {
  if (number.fraction.size() <= places) {
    number.fraction.append(places - number.fraction.size(), u'0');
    return;
  }
  const bool up = number.fraction[places] >= u'5';
  number.fraction.resize(places);
  if (up && Increment(number.fraction) && Increment(number.whole)) number.whole.insert(0, 1, u'1');
}

bool IsZero(const Number& number) {
  return number.whole.empty() && number.fraction.find_first_not_of(u'0') == std::u16string::npos;
}

// Grouping as NUMBERFMTW holds it, as group sizes from the decimal point leftwards: its decimal
// digits, where a final 0 after another digit means the last group is not repeated.
struct Groups {
  std::vector<unsigned> sizes;
  bool repeatLast = true;
};

Groups ReadGrouping(UINT grouping) {
  Groups groups;
  std::string digits = std::to_string(grouping);
  if (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    groups.repeatLast = false;
  }
  for (const char d : digits) {
    // A group of no digits ends the grouping.
    if (d == '0') break;
    groups.sizes.push_back(static_cast<unsigned>(d - '0'));
  }
  if (groups.sizes.size() < digits.size()) groups.repeatLast = false;
  return groups;
}

std::u16string GroupWhole(std::u16string_view whole, const Groups& groups, std::u16string_view separator) {
  // Sizes of the groups, counted from the right.
  std::vector<std::size_t> cuts;
  std::size_t remaining = whole.size();
  for (std::size_t i = 0; remaining > 0 && !groups.sizes.empty(); ++i) {
    std::size_t size;
    if (i < groups.sizes.size()) {
      size = groups.sizes[i];
    } else if (groups.repeatLast) {
      size = groups.sizes.back();
    } else {
      break;
    }
    if (size >= remaining) break;
    remaining -= size;
    cuts.push_back(size);
  }
  std::u16string out(whole.substr(0, remaining));
  std::size_t pos = remaining;
  for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
    out += separator;
    out += whole.substr(pos, *it);
    pos += *it;
  }
  return out;
}

std::u16string Format(const Number& number, const NUMBERFMTW& format) {
  std::u16string magnitude;
  if (number.whole.empty()) {
    // A number always shows a digit: without a fraction the leading zero is the number.
    if (format.LeadingZero != 0 || number.fraction.empty()) magnitude = u"0";
  } else {
    magnitude = GroupWhole(number.whole, ReadGrouping(format.Grouping), format.lpThousandSep);
  }
  if (!number.fraction.empty()) {
    magnitude += format.lpDecimalSep;
    magnitude += number.fraction;
  }
  if (!number.negative || IsZero(number)) return magnitude;
  switch (format.NegativeOrder) {
    case 0:
      return u"(" + magnitude + u")";
    case 1:
      return u"-" + magnitude;
    case 2:
      return u"- " + magnitude;
    case 3:
      return magnitude + u"-";
    default:
      return magnitude + u" -";
  }
}

}  // namespace

extern "C" int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out,
                                int size) {
  using vantrel::FailWith;
  if (value == nullptr || size < 0 || (out == nullptr && size > 0) || !vantrel::IsKnownLocale(locale)) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  if ((flags & ~LOCALE_NOUSEROVERRIDE) != 0 || (format != nullptr && flags != 0)) return FailWith(ERROR_INVALID_FLAGS);

  vantrel::NumberLocale values;
  NUMBERFMTW fromLocale{};
  if (format == nullptr) {
    values = vantrel::ReadNumberLocale(locale);
    fromLocale =
        NUMBERFMTW{2, 1, vantrel::NumberGrouping(values.grouping), values.decimal.data(), values.thousand.data(), 1};
    format = &fromLocale;
  }
  if (format->NumDigits > kMaxDigits || format->LeadingZero > 1 || format->NegativeOrder > kLastNegativeOrder ||
      format->lpDecimalSep == nullptr || format->lpThousandSep == nullptr) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  Number number;
  if (!ParseNumber(value, number)) return FailWith(ERROR_INVALID_PARAMETER);
  RoundTo(number, format->NumDigits);
  return vantrel::DeliverWithTerminator(Format(number, *format), out, size);
}
