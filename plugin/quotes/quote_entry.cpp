#include "plugin/quotes/quote_entry.h"

#include "platform/base/wstring.h"

namespace vantrel {

namespace {
constexpr std::u16string_view kIndexSuffix = u":IND";
}

QuoteEntry::QuoteEntry(std::u16string_view symbolText) : symbol(symbolText), isIndex(IsIndexSymbol(symbolText)) {
  if (isIndex) naMask = kIndexMissingSlots;
}

bool IsIndexSymbol(std::u16string_view symbol) {
  std::u16string_view tail = symbol.size() > kIndexSuffix.size() ? symbol.substr(symbol.size() - kIndexSuffix.size())
                                                                  : symbol;
  return EqualsIgnoreCase(tail, kIndexSuffix);
}

double* SlotField(QuoteEntry& entry, int slot) {
  switch (slot) {
    case kSlotPrice: return &entry.price;
    case kSlotChange: return &entry.change;
    case kSlotChangePercent: return &entry.changePercent;
    case kSlotBid: return &entry.bid;
    case kSlotAsk: return &entry.ask;
    case kSlotOpen: return &entry.open;
    case kSlotDayHigh: return &entry.dayHigh;
    case kSlotDayLow: return &entry.dayLow;
    case kSlotWeek52High: return &entry.week52High;
    case kSlotWeek52Low: return &entry.week52Low;
    case kSlotYearReturn: return &entry.yearReturn;
    default: return nullptr;
  }
}

}  // namespace vantrel
