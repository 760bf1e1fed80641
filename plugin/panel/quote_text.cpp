/*
 * Builds display strings and the quote page link from values the caller passes in, and converts
 * system times to OLE dates. No function here keeps state or takes a lock, so callers hand over a
 * snapshot, not a live entry. TitleLine falls back on RetrievingText, and QuotePageUrl builds on
 * QuoteSiteAuthority.
 */
#include "plugin/panel/quote_text.h"

#include "platform/base/codepage.h"
#include "common/quote_site.h"
#include "platform/base/wformat.h"
#include "plugin/quotes/request_path.h"

namespace vantrel::panel {

std::u16string RetrievingText(std::u16string_view symbol) {
  return FormatWide(u"%s retrieving data...", std::u16string(symbol));
}

std::u16string TitleLine(std::u16string_view symbol, std::u16string_view entrySymbol, const QuoteValues& values,
                         bool connected) {
  if (!connected) return FormatWide(u"%s connecting...", std::u16string(symbol));
  // Price starts at 0.0, so a connected entry without a parsed price falls through to the
  // retrieving text.
  if (values.price > 0) return FormatWide(u"%-s - %s", std::u16string(entrySymbol), values.name);
  return RetrievingText(symbol);
}

std::u16string ValueLine(const QuoteValues& values) {
  std::u16string line = FormatWide(u"%.2f   ", values.price);
  // No blank separates the last two parts: 12.5, -0.25 and -2 give "12.50   -0.25(-2.00%)", and
  // with naMask 0x6 "12.50   N.A.(N.A.)".
  line += (values.naMask & SlotBit(kSlotChange)) ? std::u16string(u"N.A.") : FormatWide(u"%+.2f", values.change);
  line += (values.naMask & SlotBit(kSlotChangePercent)) ? std::u16string(u"(N.A.)")
                                                         : FormatWide(u"(%+.2f%%)", values.changePercent);
  return line;
}

std::u16string RotatingTitle(std::u16string_view symbol, double price, double change, bool connected) {
  if (connected) return FormatWide(u"%s %.2f %.2f", std::u16string(symbol), price, change);
  return FormatWide(u"%s ...", std::u16string(symbol));
}

std::u16string QuoteSiteAuthority() { return AnsiToWide(vantrel::QuoteSiteAuthority(GetQuoteSite())); }

std::u16string QuotePageUrl(std::u16string_view symbol) {
  return u"http://" + QuoteSiteAuthority() + AnsiToWide(QuoteRequestPath(symbol));
}

DATE FileTimeToOleDate(ULONGLONG fileTime) {
  // Day 0 of an OLE date is 1899-12-30, 109205 days after the FILETIME origin 1601-01-01.
  constexpr ULONGLONG kUnitsPerSecond = 10'000'000;
  constexpr double kSecondsPerDay = 86400.0;
  constexpr double kDaysBeforeOleOrigin = 109205.0;
  // Integer division drops the fraction of a second before floating point comes in.
  const ULONGLONG seconds = fileTime / kUnitsPerSecond;
  // 109206.5 days' worth of units gives 1.5, noon on 1899-12-31.
  return static_cast<double>(seconds) / kSecondsPerDay - kDaysBeforeOleOrigin;
}

}  // namespace vantrel::panel
