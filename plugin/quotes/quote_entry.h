// One watched symbol with its latest quote.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

namespace vantrel {

// Value slots: slot n is bit n of QuoteEntry::naMask.
enum QuoteSlot : int {
  kSlotPrice = 0,
  kSlotChange = 1,
  kSlotChangePercent = 2,
  kSlotBid = 3,
  kSlotAsk = 4,
  kSlotOpen = 5,
  kSlotVolume = 6,
  kSlotDayHigh = 7,
  kSlotDayLow = 8,
  kSlotWeek52High = 9,
  kSlotWeek52Low = 10,
  kSlotYearReturn = 11,
  kSlotCount = 12,
};

constexpr DWORD SlotBit(int slot) { return DWORD{1} << slot; }

// The slots an index page never carries: bid, ask, volume, 52-week high and low, 1-year return.
constexpr DWORD kIndexMissingSlots = SlotBit(kSlotBid) | SlotBit(kSlotAsk) | SlotBit(kSlotVolume) |
                                     SlotBit(kSlotWeek52High) | SlotBit(kSlotWeek52Low) |
                                     SlotBit(kSlotYearReturn);
static_assert(kIndexMissingSlots == 0xE58);

// refreshDue values with a meaning of their own; any other value is a FILETIME.
constexpr ULONGLONG kRefreshNotScheduled = 0;
constexpr ULONGLONG kRefreshAtNextPass = 1;

// What one parse stores into an entry: the values, their not-available mask and the name. A
// reader copies it whole in one hold of the list's lock (WatchList::Snapshot), so that it never
// shows half of one parse and half of the next.
struct QuoteValues {
  DWORD naMask = 0;
  double price = 0.0;
  double change = 0.0;
  double changePercent = 0.0;
  double bid = 0.0;
  double ask = 0.0;
  double open = 0.0;
  double dayHigh = 0.0;
  double dayLow = 0.0;
  double week52High = 0.0;
  double week52Low = 0.0;
  double yearReturn = 0.0;
  LONG volume = 0;
  std::u16string name;
};

// The symbol with its schedule and status around the values of its latest parse.
struct QuoteEntry : QuoteValues {
  explicit QuoteEntry(std::u16string_view symbolText);

  const std::u16string symbol;
  ULONGLONG refreshDue = kRefreshNotScheduled;
  const bool isIndex;
  bool removed = false;
};

// A symbol is an index when its last four characters are ":IND" in any case; a shorter symbol is
// compared whole.
bool IsIndexSymbol(std::u16string_view symbol);

// The double field of a value slot; null for kSlotVolume, which is an integer.
double* SlotField(QuoteValues& values, int slot);

}  // namespace vantrel
