/*
 * Checks the simulated market from its instrument list up to rendered quotes and price history.
 * The instrument checks come first, then ticker lookup, where Resolve accepts loosely typed or
 * fault-prefixed tickers and Find gives the plain listed instruments. The quote tests ask QuoteAt
 * for fixed moments around one Monday, so the expected session state is known and no result
 * depends on the real clock. Prices and volumes arrive as formatted text, which Number turns back
 * into doubles for comparison.
 */
#include "quotesite/market.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "quotesite/clock.h"

namespace quotesite {
namespace {

// Monday 2026-03-02 in UTC, at moments when different sessions are open.
const std::int64_t kMonday = DaysFromCivil({2026, 3, 2}) * kSecondsPerDay;
// 03:00 UTC is noon in Tokyo and 11:00 in Hong Kong, well before European exchanges open.
const std::int64_t kAsiaOpen = kMonday + 3 * 3600;                  // AU, HK, JP in session
const std::int64_t kEuropeAndUs = kMonday + 15 * 3600 + 30 * 60;   // Europe, US, BZ in session
// Two days back from Monday midnight plus twelve hours is Saturday 2026-02-28 at 12:00 UTC.
const std::int64_t kSaturday = kMonday - 2 * kSecondsPerDay + 12 * 3600;

// Drops thousands separators and the percent sign, so "1,234.50" gives 1234.5. A missing value
// makes value() throw and fails the test, so callers must first rule out fields that are rendered
// as absent.
double Number(const std::optional<std::string>& text) {
  std::string digits;
  for (char c : text.value()) {
    if (c != ',' && c != '%') digits += c;
  }
  return std::strtod(digits.c_str(), nullptr);
}

TEST(BundledMarketTest, ListsEnoughFictionalInstrumentsInEveryMarket) {
  std::set<std::string> symbols;
  int indices = 0;
  int never_traded = 0;
  for (const Exchange& ex : Exchanges()) {
    int stocks = 0;
    // The exchange is matched by address: an instrument must point at the very object held in
    // Exchanges(), and a pointer to an equal copy would leave the count at zero.
    for (const Instrument& inst : BundledInstruments()) {
      if (inst.exchange == &ex && inst.kind == Kind::kStock && !inst.never_traded) ++stocks;
    }
    EXPECT_GE(stocks, 6) << ex.key;
  }
  for (const Instrument& inst : BundledInstruments()) {
    // insert() reports false in `second` when the symbol is already in the set, which catches
    // duplicates across all exchanges.
    EXPECT_TRUE(symbols.insert(inst.symbol).second) << inst.symbol;
    EXPECT_EQ(AsciiUpper(inst.symbol), inst.symbol);
    EXPECT_FALSE(inst.name.empty());
    // With no colon, npos + 1 wraps to 0 and the suffix is the whole symbol.
    std::string suffix = inst.symbol.substr(inst.symbol.find(':') + 1);
    if (inst.kind == Kind::kIndex) {
      ++indices;
      EXPECT_EQ(suffix, "IND");
    } else {
      EXPECT_EQ(suffix, inst.exchange->key) << inst.symbol;
    }
    never_traded += inst.never_traded ? 1 : 0;
    // A listed ticker must not be mistaken for a faulty one.
    EXPECT_EQ(FaultForTicker(inst.symbol), Fault::kNone) << inst.symbol;
  }
  EXPECT_EQ(Exchanges().size(), 10u);
  EXPECT_GE(indices, 10);
  EXPECT_GE(never_traded, 1);
}

TEST(ResolveTest, MatchesTickersCaseInsensitivelyAndKnowsFaultPrefixes) {
  struct Case {
    const char* ticker;
    const char* symbol;  // nullptr: no quote
    Fault fault;
    Kind kind;
  };
  // Lookup ignores case and surrounding blanks. A ticker with a fault prefix resolves without
  // being listed, and TRUNCLT2 must give kTruncLt although it also begins with TRUNC. A prefix
  // alone is not enough: the last two cases fail on a forbidden character and on length.
  const Case cases[] = {
      {"NRVL:US", "NRVL:US", Fault::kNone, Kind::kStock},
      {"nrvl:us", "NRVL:US", Fault::kNone, Kind::kStock},
      {" KorB:ln ", "KORB:LN", Fault::kNone, Kind::kStock},
      {"nvc500:ind", "NVC500:IND", Fault::kNone, Kind::kIndex},
      {"trunc1:us", "TRUNC1:US", Fault::kTrunc, Kind::kStock},
      {"TRUNCLT2:LN", "TRUNCLT2:LN", Fault::kTruncLt, Kind::kStock},
      {"stallhead:IND", "STALLHEAD:IND", Fault::kStallHead, Kind::kIndex},
      {"CRLF7:JP", "CRLF7:JP", Fault::kCrlf, Kind::kStock},
      {"NOSUCH:US", nullptr, Fault::kNone, Kind::kStock},
      {"NRVL", nullptr, Fault::kNone, Kind::kStock},
      {"", nullptr, Fault::kNone, Kind::kStock},
      {"TRUNC<b>:US", nullptr, Fault::kNone, Kind::kStock},
      {"TRUNC0123456789012345678901234:US", nullptr, Fault::kNone, Kind::kStock},
  };
  Market market(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticker);
    std::optional<Listing> listing = market.Resolve(c.ticker);
    ASSERT_EQ(listing.has_value(), c.symbol != nullptr);
    // The assertion above has already matched absence with a null symbol, so the remaining checks
    // would have nothing to compare.
    if (!listing) continue;
    EXPECT_EQ(listing->instrument.symbol, c.symbol);
    EXPECT_EQ(listing->fault, c.fault);
    EXPECT_EQ(listing->instrument.kind, c.kind);
  }
}

// The values on a page hang together the way a trading day's do.
TEST(QuoteTest, ValuesAreConsistentForEveryInstrument) {
  Market market(7);
  for (std::int64_t now : {kAsiaOpen, kEuropeAndUs, kSaturday}) {
    for (const Instrument& inst : market.instruments()) {
      SCOPED_TRACE(inst.symbol + " at " + FormatIsoUtc(now));
      const Quote q = market.QuoteAt(inst, now);
      const QuoteText& t = q.text;
      if (inst.never_traded) {
        // Each optional converts to true when it holds text, so a single rendered value on a
        // never-traded instrument fails this line.
        EXPECT_FALSE(t.price || t.change || t.pct_change || t.bid || t.ask || t.open || t.volume || t.high || t.low ||
                     t.high_52wk || t.low_52wk || t.return_1yr);
        continue;
      }
      const double price = Number(t.price), high = Number(t.high), low = Number(t.low);
      EXPECT_LE(low, price);
      EXPECT_LE(price, high);
      EXPECT_LE(low, Number(t.open));
      EXPECT_LE(Number(t.open), high);
      EXPECT_LE(Number(t.low_52wk), low);
      EXPECT_GE(Number(t.high_52wk), high);
      const double prev = Number(q.prev_close);
      // The change must agree with the printed price and previous close, not with unrounded
      // values. Half a tick absorbs floating-point noise yet still catches an error of one tick:
      // with two decimals, 0.005 is allowed and 0.01 is not.
      const double tick = inst.decimals == 0 ? 1 : inst.decimals == 2 ? 0.01 : 0.001;
      EXPECT_NEAR(Number(t.change), price - prev, tick / 2);
      // Rounding a percentage to two decimals can shift it by 0.005; the rest of the tolerance
      // covers floating-point error.
      EXPECT_NEAR(Number(t.pct_change), 100 * (price - prev) / prev, 0.006);
      // Bid and ask exist just for a stock in session; an index, or a stock outside trading hours,
      // must have neither.
      const bool quoted = q.live && inst.kind == Kind::kStock;
      EXPECT_EQ(quoted, t.bid.has_value());
      EXPECT_EQ(quoted, t.ask.has_value());
      if (quoted) {
        EXPECT_LT(Number(t.bid), price);
        EXPECT_GT(Number(t.ask), price);
      }
      EXPECT_EQ(inst.kind == Kind::kStock, t.volume.has_value());
    }
  }
}

TEST(QuoteTest, SessionsFollowEachMarketsHours) {
  struct Case {
    const char* symbol;
    std::int64_t at;
    bool live;
  };
  // 14:30 and 21:00 UTC are 9:30 and 16:00 in New York, still on standard time on this date. The
  // cases fix the session as half-open: the opening second is live, the closing second is not.
  const std::int64_t us_open = kMonday + 14 * 3600 + 30 * 60;
  const std::int64_t us_close = kMonday + 21 * 3600;
  const Case cases[] = {
      {"NRVL:US", us_open - 1, false}, {"NRVL:US", us_open, true},     {"NRVL:US", us_close - 1, true},
      {"NRVL:US", us_close, false},    {"NRVL:US", kSaturday, false},  {"7461:JP", kAsiaOpen, true},
      {"7461:JP", kEuropeAndUs, false}, {"KORB:LN", kEuropeAndUs, true}, {"KORB:LN", kAsiaOpen, false},
      {"0817:HK", kAsiaOpen, true},    {"NVC500:IND", us_open + 60, true},
  };
  Market market(1);
  for (const Case& c : cases) {
    const Quote q = market.QuoteAt(*market.Find(c.symbol), c.at);
    EXPECT_EQ(q.live, c.live) << c.symbol << " at " << FormatIsoUtc(c.at);
  }
}

TEST(QuoteTest, PricesMoveDuringASessionAndTheCloseCarriesOver) {
  Market market(3);
  const Instrument& inst = *market.Find("TMBR:US");
  const std::int64_t open = kMonday + 14 * 3600 + 30 * 60;
  int moved = 0;
  std::optional<std::string> last;
  // Starting below zero lets the first reading pass even if no shares have traded yet.
  double volume = -1;
  for (int minute = 1; minute <= 60; ++minute) {
    const Quote q = market.QuoteAt(inst, open + minute * 60);
    // `last` starts empty, so the first minute always counts as a move; the check after the loop
    // needs at least 31 of the 60.
    moved += q.text.price != last ? 1 : 0;
    last = q.text.price;
    EXPECT_GE(Number(q.text.volume), volume);  // volume only accumulates
    volume = Number(q.text.volume);
  }
  EXPECT_GT(moved, 30);

  const Quote after_close = market.QuoteAt(inst, kMonday + 22 * 3600);
  // Tuesday 09:00 UTC is before the New York open, so the quote must still show Monday's final
  // price and volume. At 15:00 Tuesday's session is running and Monday's close has become the
  // previous close.
  const Quote next_morning = market.QuoteAt(inst, kMonday + kSecondsPerDay + 9 * 3600);
  const Quote next_session = market.QuoteAt(inst, kMonday + kSecondsPerDay + 15 * 3600);
  EXPECT_EQ(next_morning.text.price, after_close.text.price);
  EXPECT_EQ(next_morning.text.volume, after_close.text.volume);
  EXPECT_EQ(next_session.prev_close, after_close.text.price);
  // The morning quote still belongs to Monday's session, hence the step of one day.
  EXPECT_EQ(next_session.session_day, next_morning.session_day + 1);
}

TEST(QuoteTest, TheSeedDecidesTheWalk) {
  const Instrument& inst = *Market(1).Find("KORB:LN");
  EXPECT_EQ(Market(5).QuoteAt(inst, kEuropeAndUs).text.price, Market(5).QuoteAt(inst, kEuropeAndUs).text.price);
  // Seeds 1 to 5 are compared with 101 to 105. One equal pair is tolerated, because rounded prices
  // can coincide even when the walks differ.
  int differ = 0;
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    differ += Market(seed).QuoteAt(inst, kEuropeAndUs).text.price != Market(seed + 100).QuoteAt(inst, kEuropeAndUs).text.price;
  }
  EXPECT_GE(differ, 4);
}

TEST(HistoryTest, EndsAtTheCurrentValue) {
  Market market(2);
  const Instrument& inst = *market.Find("NRVL:US");
  const std::vector<HistoryPoint> points = market.History(inst, kEuropeAndUs, 252);
  ASSERT_EQ(points.size(), 252u);
  EXPECT_EQ(points.back().day, DayOf(kEuropeAndUs));
  // Compares with the numeric `last`, not the rounded text, so the tolerance can be far below a
  // tick.
  EXPECT_NEAR(points.back().close, market.QuoteAt(inst, kEuropeAndUs).last, 1e-9);
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Strictly rising days rule out duplicates as well as disorder.
    EXPECT_LT(points[i - 1].day, points[i].day);
    EXPECT_TRUE(IsTradingDay(points[i].day));
  }
  EXPECT_TRUE(market.History(*market.Find("NVPA:US"), kEuropeAndUs, 30).empty());
}

}  // namespace
}  // namespace quotesite
