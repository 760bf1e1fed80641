#include "plugin/panel/format_grouped.h"

#include <climits>
#include <vector>

#include "platform/base/locale_info.h"
#include "platform/base/wstring.h"

namespace vantrel::panel {

namespace {

constexpr int kValueSize = 19;

// The value's text, or empty when the locale does not answer.
void ReadValue(LCTYPE type, WCHAR (&buffer)[kValueSize]) {
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, kValueSize) == 0) buffer[0] = u'\0';
}

}  // namespace

std::u16string FormatGrouped(std::u16string_view text, int decimals) {
  // 3 x length + 100 must fit the size argument.
  if (text.size() > (INT_MAX - 100) / 3) return std::u16string(text);
  WCHAR decimal[kValueSize];
  WCHAR thousand[kValueSize];
  WCHAR leadingZero[kValueSize];
  WCHAR grouping[kValueSize];
  WCHAR negativeOrder[kValueSize];
  ReadValue(LOCALE_SDECIMAL, decimal);
  ReadValue(LOCALE_STHOUSAND, thousand);
  ReadValue(LOCALE_ILZERO, leadingZero);
  ReadValue(LOCALE_SGROUPING, grouping);
  ReadValue(LOCALE_INEGNUMBER, negativeOrder);

  // The grouping text goes into NUMBERFMT's form: read as a plain integer, "3;2;0" would be 3
  // and an Indian volume would be grouped by thousands.
  const NUMBERFMTW format{static_cast<UINT>(decimals),
                          static_cast<UINT>(_wtoi(leadingZero)),
                          NumberGrouping(grouping),
                          decimal,
                          thousand,
                          static_cast<UINT>(_wtoi(negativeOrder))};
  const std::u16string value(text);
  const int length = static_cast<int>(text.size());
  std::vector<WCHAR> buffer(static_cast<std::size_t>(3 * length + 100));
  if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, value.c_str(), &format, buffer.data(), 3 * length + 99) == 0) {
    return value;
  }
  return std::u16string(buffer.data());
}

}  // namespace vantrel::panel
