// The simulated market. Prices follow a deterministic random walk: a mean-reverting walk of
// daily closes from a fixed epoch, and within each session a bridge from the day's open to its
// close in one-second ticks. Every value is a pure function of the seed, the symbol and the
// simulated time, so two servers with the same --seed and --at render the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quotesite/fault_modes.h"
#include "quotesite/instruments.h"

namespace quotesite {

// The values of one quote as they are written on the page; nullopt is shown as "N.A.".
struct QuoteText {
  std::optional<std::string> price;  // the index layout calls it "Value"
  std::optional<std::string> change;
  std::optional<std::string> pct_change;
  std::optional<std::string> bid;
  std::optional<std::string> ask;
  std::optional<std::string> open;
  std::optional<std::string> volume;
  std::optional<std::string> high;
  std::optional<std::string> low;
  std::optional<std::string> high_52wk;
  std::optional<std::string> low_52wk;
  std::optional<std::string> return_1yr;
};

struct Quote {
  QuoteText text;
  bool traded = false;        // false: the instrument never traded, every value is N.A.
  bool live = false;          // the session is open now, so bid and ask are quoted
  std::int64_t session_day = 0;  // the day of the session the values belong to
  std::int64_t as_of = 0;        // time of the last tick shown
  std::optional<std::string> prev_close;
  double last = 0;            // unrounded copies for charts and prose
  double change_pct = 0;
};

struct HistoryPoint {
  std::int64_t day;
  double close;
};

// A resolved ticker: a bundled instrument or the simulated one behind a faulty ticker.
struct Listing {
  Instrument instrument;
  Fault fault = Fault::kNone;
};

class Market {
 public:
  explicit Market(std::uint64_t seed);

  std::uint64_t seed() const { return seed_; }
  std::span<const Instrument> instruments() const;

  // A listed instrument by ticker, case-insensitive; nullptr if none. The pointer stays valid.
  const Instrument* Find(std::string_view ticker) const;

  // Case-insensitive; surrounding blanks are ignored. A ticker with a fault prefix resolves to
  // a simulated instrument with that fault; its market is the suffix after ':' when known.
  std::optional<Listing> Resolve(std::string_view ticker) const;

  Quote QuoteAt(const Instrument& inst, std::int64_t now) const;

  // Closing values of the last `sessions` trading days up to the session `now` belongs to; the
  // last point is the current value while that session is open.
  std::vector<HistoryPoint> History(const Instrument& inst, std::int64_t now, int sessions) const;

  // Price change in percent of one past session against the one before; for headlines.
  double SessionMovePct(const Instrument& inst, std::int64_t day) const;

 private:
  std::uint64_t seed_;
};

// Helpers shared with the page renderers.
bool IsTradingDay(std::int64_t day);
std::int64_t PreviousTradingDay(std::int64_t day);  // strictly before `day`
std::string FormatFixed(double value, int decimals, bool thousands, bool sign);

}  // namespace quotesite
