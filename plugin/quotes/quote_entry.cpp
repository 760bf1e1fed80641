/*
 * Classifies a symbol once, when its entry is made, and maps slot numbers to value fields so that
 * callers can address a quote's numbers by slot.
 */
#include "plugin/quotes/quote_entry.h"

#include "platform/base/wstring.h"

namespace vantrel {

namespace {
constexpr std::u16string_view kIndexSuffix = u":IND";
}

QuoteEntry::QuoteEntry(std::u16string_view symbolText) : symbol(symbolText), isIndex(IsIndexSymbol(symbolText)) {
  // Index entries start with their missing slots already marked, before any page is parsed.
  if (isIndex) naMask = kIndexMissingSlots;
}

bool IsIndexSymbol(std::u16string_view symbol) {
  // "SPX:IND" is cut at 7 - 4 = 3, leaving ":IND". The size test keeps the unsigned subtraction
  // from wrapping on shorter symbols.
  std::u16string_view tail = symbol.size() > kIndexSuffix.size() ? symbol.substr(symbol.size() - kIndexSuffix.size())
                                                                  : symbol;
  return EqualsIgnoreCase(tail, kIndexSuffix);
}

double* SlotField(QuoteValues& values, int slot) {
  switch (slot) {
    case kSlotPrice: return &values.price;
    case kSlotChange: return &values.change;
    case kSlotChangePercent: return &values.changePercent;
    case kSlotBid: return &values.bid;
    case kSlotAsk: return &values.ask;
    case kSlotOpen: return &values.open;
    case kSlotDayHigh: return &values.dayHigh;
    case kSlotDayLow: return &values.dayLow;
    case kSlotWeek52High: return &values.week52High;
    case kSlotWeek52Low: return &values.week52Low;
    case kSlotYearReturn: return &values.yearReturn;
    // Volume and out-of-range slots end here, so check for null before writing.
    default: return nullptr;
  }
}

}  // namespace vantrel
