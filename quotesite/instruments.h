// The bundled market: ten exchanges, each keyed by the source key that ends a symbol ("NRVL:US"),
// and the fictional stocks and indices listed on them. Every name here is invented.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quotesite {

struct Exchange {
  std::string_view key;       // source key, the part after ':' in a stock symbol
  std::string_view name;
  std::string_view currency;  // shown next to prices
  int decimals;               // digits after the point in this market's share prices
  int open_minute;            // session start, minutes after midnight UTC, Monday to Friday
  int close_minute;           // session end; sessions never cross midnight UTC
};

enum class Kind { kStock, kIndex };

struct Instrument {
  std::string symbol;  // canonical upper case, e.g. "NRVL:US" or "NVC500:IND"
  std::string name;
  std::string sector;
  const Exchange* exchange = nullptr;  // an index trades in its home market's session
  Kind kind = Kind::kStock;
  int decimals = 2;        // the market's for a stock; index levels always have two
  double base_price = 0;   // the level the walk reverts to
  double volatility = 0;   // annualised
  double avg_volume = 0;   // shares a day; unused for indices
  bool never_traded = false;
};

std::span<const Exchange> Exchanges();
const Exchange* FindExchange(std::string_view key);  // case-insensitive
std::span<const Instrument> BundledInstruments();

// Upper-cases ASCII letters; other bytes are left alone.
std::string AsciiUpper(std::string_view text);

}  // namespace quotesite
