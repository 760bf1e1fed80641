// Every page the site serves, read back by the project's own quote parser: the values it finds
// must be the ones the market put on the page, and N.A. exactly where the market had none.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/wstring.h"
#include "plugin/quotes/quote_page_parser.h"
#include "plugin/quotes/watch_list.h"
#include "quotesite/clock.h"
#include "quotesite/market.h"
#include "tests/quotesite/quotesite_process.h"
#include "tests/quotesite/raw_http.h"

namespace quotesite::testing {
namespace {

// The served process and the market built inside the test must use the same seed; otherwise their
// price walks differ and no value would match.
constexpr std::uint64_t kSeed = 5;

// Holds copies of what the parser stored, because the watch list entry disappears when the helper
// returns.
struct Parsed {
  std::uint32_t naMask = 0;
  double values[vantrel::kSlotCount] = {};
  long volume = 0;
  std::string name;
};

// Runs one page through the parser for a list with a single entry. The page is taken by value
// because the parser is handed a writable pointer to its buffer.
Parsed ParseWithTheProjectParser(const std::string& symbol, std::string page) {
  vantrel::WatchList list;
  list.Add(vantrel::Utf8ToWide(symbol));
  vantrel::QuoteEntry& entry = *list.begin();
  vantrel::QuotePageParser parser(list.Lock());
  EXPECT_TRUE(parser.ParsePage(entry, page.data()));
  Parsed p;
  p.naMask = entry.naMask;
  for (int slot = 0; slot < vantrel::kSlotCount; ++slot) {
    // Slots without a double field give a null pointer and keep the value 0.0. Volume is an
    // integer field and is copied separately below.
    if (double* field = vantrel::SlotField(entry, slot)) p.values[slot] = *field;
  }
  p.volume = entry.volume;
  p.name = vantrel::WideToUtf8(entry.name);
  return p;
}

// Undoes the display format before conversion: "12,345" becomes 12345 and "1.25%" becomes 1.25.
double Number(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c != ',' && c != '%') digits += c;
  }
  return std::strtod(digits.c_str(), nullptr);
}

// The slots a layout carries, each with the text the market rendered for it.
std::vector<std::pair<int, const std::optional<std::string>*>> LayoutSlots(const Instrument& inst, const QuoteText& t) {
  using namespace vantrel;
  // An index layout has six slots. The other six are left out, so nothing is asserted about what
  // the parser reports for them.
  if (inst.kind == Kind::kIndex) {
    return {{kSlotPrice, &t.price}, {kSlotChange, &t.change}, {kSlotChangePercent, &t.pct_change},
            {kSlotDayHigh, &t.high}, {kSlotDayLow, &t.low},    {kSlotOpen, &t.open}};
  }
  return {{kSlotPrice, &t.price},         {kSlotChange, &t.change},       {kSlotChangePercent, &t.pct_change},
          {kSlotBid, &t.bid},             {kSlotAsk, &t.ask},             {kSlotOpen, &t.open},
          {kSlotVolume, &t.volume},       {kSlotDayHigh, &t.high},        {kSlotDayLow, &t.low},
          {kSlotWeek52High, &t.high_52wk}, {kSlotWeek52Low, &t.low_52wk}, {kSlotYearReturn, &t.return_1yr}};
}

// Compares both directions: a slot marked N.A. must have no market value, and a market value must
// not be marked N.A.
void ExpectReadBack(const Parsed& p, const Instrument& inst, const Quote& q) {
  for (auto [slot, text] : LayoutSlots(inst, q.text)) {
    SCOPED_TRACE("slot " + std::to_string(slot) + " " + text->value_or("N.A."));
    const bool na = (p.naMask & vantrel::SlotBit(slot)) != 0;
    EXPECT_EQ(na, !text->has_value());
    // There is no number to compare once the N.A. flag has been checked.
    if (!text->has_value()) continue;
    if (slot == vantrel::kSlotVolume) {
      EXPECT_EQ(p.volume, static_cast<long>(Number(**text)));
    } else {
      EXPECT_DOUBLE_EQ(p.values[slot], Number(**text));
    }
  }
}

class RoundTripTest : public ::testing::TestWithParam<const char*> {};

// Freezes the server's clock at the parameter and computes the expected quotes locally for the
// same instant. No values pass between the two sides except through the page, so a match covers
// rendering, transport and parsing together.
TEST_P(RoundTripTest, EveryInstrumentReadsBackAsTheMarketRenderedIt) {
  const char* at = GetParam();
  QuotesiteProcess site({"--seed", std::to_string(kSeed), "--at", at});
  Market market(kSeed);
  const std::int64_t now = *ParseIsoTime(at);
  for (const Instrument& inst : market.instruments()) {
    SCOPED_TRACE(inst.symbol + " at " + at);
    RawResponse r = HttpGet(site.port(), "/apps/quote?ticker=" + inst.symbol);
    ASSERT_EQ(r.ending, Ending::kComplete);
    const Parsed p = ParseWithTheProjectParser(inst.symbol, r.body);
    EXPECT_EQ(p.name, inst.name);
    ExpectReadBack(p, inst, market.QuoteAt(inst, now));
  }
}

// Asian sessions open; European and American sessions open; a Saturday.
INSTANTIATE_TEST_SUITE_P(Moments, RoundTripTest,
                         ::testing::Values("2026-03-02T03:00:00Z", "2026-03-02T15:30:00Z", "2026-03-07T12:00:00Z"));

TEST(RoundTripFaultTest, PagesBehindDeliveryFaultsReadBackTooAndCrLfHidesTheName) {
  const char* at = "2026-03-02T15:30:00Z";
  // A zero trickle delay keeps the slow-delivery ticker from dominating the test's running time.
  QuotesiteProcess site({"--seed", std::to_string(kSeed), "--at", at, "--trickle-ms", "0"});
  Market market(kSeed);
  for (const char* ticker : {"CHUNK1:US", "HUGE1:LN", "TRICKLE1:JP", "CRLF1:US", "CHUNK2:IND"}) {
    SCOPED_TRACE(ticker);
    const Listing listing = *market.Resolve(ticker);
    RawResponse r = HttpGet(site.port(), std::string("/apps/quote?ticker=") + ticker);
    ASSERT_EQ(r.ending, Ending::kComplete);
    const Parsed p = ParseWithTheProjectParser(ticker, r.body);
    // Values must survive each of these delivery faults, CRLF included; just the name is lost
    // there.
    ExpectReadBack(p, listing.instrument, market.QuoteAt(listing.instrument, *ParseIsoTime(at)));
    // The parser looks for the symbol followed by a bare line feed.
    EXPECT_EQ(p.name, listing.fault == Fault::kCrlf ? "" : listing.instrument.name);
  }
}

TEST(RoundTripFaultTest, NoQuotePageGivesNoValuesAndNoName) {
  // No fixed time is needed, since the expected result holds at any moment.
  QuotesiteProcess site({"--seed", std::to_string(kSeed)});
  // The page echoes the query, so "Price" and the encoded <b>High</b> check that words resembling
  // field labels are not taken for quote data.
  for (const char* ticker : {"NOSUCH:US", "", "Price", "%3Cb%3EHigh%3C/b%3E"}) {
    SCOPED_TRACE(ticker);
    RawResponse r = HttpGet(site.port(), std::string("/apps/quote?ticker=") + ticker);
    ASSERT_EQ(r.status, 200);
    const Parsed p = ParseWithTheProjectParser("NOSUCH:US", r.body);
    // Twelve set bits, one for each slot of the stock layout: everything is N.A.
    EXPECT_EQ(p.naMask, 0xFFFu);
    EXPECT_EQ(p.name, "");
  }
}

}  // namespace
}  // namespace quotesite::testing
