// The fetcher against the local quote site, started once per test process on a free port.
#include "plugin/quotes/quote_fetcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "platform/base/debugout.h"
#include "platform/base/systime.h"
#include "tests/quotes/fetcher_fixture.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

class FetcherTest : public FetcherFixture {};

TEST_F(FetcherTest, ImmediatePassFetchesEveryMarkedSymbol) {
  auto& fetcher = MakeFetcher();
  const ULONGLONG before = SystemTimeNow();
  ReplaceList({u"NRVL:US", u"KORB:LN", u"NVC500:IND", u"NOSUCH:US"});
  ASSERT_TRUE(WaitForPasses(1));
  const ULONGLONG after = SystemTimeNow();
  EXPECT_TRUE(fetcher.IsConnected());
  for (QuoteEntry& e : fetcher.List()) {
    SCOPED_TRACE(testing::PrintToString(std::string(e.symbol.begin(), e.symbol.end())));
    // A completed download schedules the next one for the pass start plus 20 s less 100 ns.
    EXPECT_GE(e.refreshDue, before + QuoteFetcher::kRefreshPeriod);
    EXPECT_LE(e.refreshDue, after + QuoteFetcher::kRefreshPeriod);
    if (e.symbol == u"NOSUCH:US") {
      EXPECT_EQ(e.price, 0.0);  // the site's "no quote" page: nothing to read
      EXPECT_EQ(e.naMask, 0xFFFu);
    } else {
      EXPECT_GT(e.price, 0.0);
      EXPECT_FALSE(e.name.empty());
    }
  }
}

TEST_F(FetcherTest, UnscheduledEntriesAreNeverDownloaded) {
  auto& fetcher = MakeFetcher();
  fetcher.Stop();
  fetcher.List().Add(u"NRVL:US");  // refreshDue stays 0
  fetcher.List().Add(u"KORB:LN");
  fetcher.List().MarkForRefresh(u"KORB:LN");
  fetcher.RequestImmediatePass();
  fetcher.Start();
  ASSERT_TRUE(WaitForPasses(1));
  EXPECT_EQ(Entry(u"NRVL:US").refreshDue, kRefreshNotScheduled);
  EXPECT_EQ(Entry(u"NRVL:US").price, 0.0);
  EXPECT_GT(Entry(u"KORB:LN").price, 0.0);
}

TEST_F(FetcherTest, LaterPassesFetchOnlyWhatIsStillDue) {
  // A short interval, so the next regular pass comes long before the 20 s refresh period ends.
  auto& fetcher = MakeFetcher(200);
  ReplaceList({u"NRVL:US", u"KORB:LN", u"NOSUCH:US"});
  ASSERT_TRUE(WaitForPasses(1));
  const ULONGLONG fetchedFirst = Entry(u"NRVL:US").refreshDue;
  const ULONGLONG noQuoteFirst = Entry(u"NOSUCH:US").refreshDue;
  fetcher.List().MarkForRefresh(u"KORB:LN");
  ASSERT_TRUE(WaitForPasses(2));
  EXPECT_EQ(Entry(u"NRVL:US").refreshDue, fetchedFirst);       // downloaded, not yet due
  EXPECT_GT(Entry(u"KORB:LN").refreshDue, fetchedFirst);       // marked for refresh again
  EXPECT_GT(Entry(u"NOSUCH:US").refreshDue, noQuoteFirst);     // price 0.0: tried every pass
}

TEST_F(FetcherTest, WakeWithTheImmediateFlagRunsTwoPassesBackToBack) {
  auto& fetcher = MakeFetcher();  // 20 s between regular passes
  fetcher.List().Add(u"NRVL:US");
  fetcher.List().MarkForRefresh(u"NRVL:US");
  fetcher.RequestImmediatePass();
  fetcher.Wake();
  // Both passes come well before a regular one could.
  EXPECT_TRUE(WaitForPasses(2, 10s));
}

TEST_F(FetcherTest, StartAfterStopWithTheFlagSetPassesAtOnce) {
  auto& fetcher = MakeFetcher();
  fetcher.Stop();
  fetcher.List().Add(u"NRVL:US");
  fetcher.List().MarkForRefresh(u"NRVL:US");
  fetcher.RequestImmediatePass();
  fetcher.Start();
  EXPECT_TRUE(WaitForPasses(1, 10s));
}

TEST_F(FetcherTest, StopWhileTheWorkerWaitsReturns) {
  auto& fetcher = MakeFetcher();  // waiting up to 20 s on the empty list
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(ReturnsWithin(10s, [&] { fetcher.Stop(); }));
  EXPECT_TRUE(ReturnsWithin(10s, [&] { fetcher.Stop(); }));  // stopping twice is harmless
}

TEST_F(FetcherTest, EmptyListStillConnectsEachPass) {
  auto& fetcher = MakeFetcher();
  fetcher.RequestImmediatePass();
  fetcher.Wake();
  ASSERT_TRUE(WaitForPasses(1));
  EXPECT_TRUE(fetcher.IsConnected());
}

struct StalledCase {
  const char* name;
  const char16_t* symbol;
  const char* debugLine;
  // A page that trickles in may be between two reads when Stop comes; the walk then ends on the
  // stop flag and no read fails.
  bool lineAlwaysWritten;
};

// What the test lists show after the case's name: its symbol (ASCII), not the struct's bytes.
void PrintTo(const StalledCase& c, std::ostream* out) {
  for (const char16_t* p = c.symbol; *p; ++p) *out << static_cast<char>(*p);
}

class FetcherStallTest : public FetcherFixture, public testing::WithParamInterface<StalledCase> {};

TEST_P(FetcherStallTest, StopAbortsTheDownloadAndLeavesTheEntry) {
  DebugOutputCapture debug;
  auto& fetcher = MakeFetcher();
  const long quotePagesBefore = site().Stat("/apps/quote");
  ReplaceList({GetParam().symbol});
  // Once the site has the request, the client blocks in the send (no answer comes) or, when the
  // headers and part of the page are in, in the read; a loaded machine may take a while to get
  // there.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (site().Stat("/apps/quote") <= quotePagesBefore && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_GT(site().Stat("/apps/quote"), quotePagesBefore);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(ReturnsWithin(10s, [&] { fetcher.Stop(); }));
  const QuoteEntry& e = Entry(GetParam().symbol);
  EXPECT_EQ(e.refreshDue, kRefreshAtNextPass);
  EXPECT_EQ(e.price, 0.0);
  EXPECT_TRUE(e.name.empty());
  if (GetParam().lineAlwaysWritten)
    EXPECT_EQ(debug.Count(GetParam().debugLine), 1u);
  else
    EXPECT_LE(debug.Count(GetParam().debugLine), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FetcherStallTest,
                         testing::Values(StalledCase{"WhileSending", u"STALLHEAD1:US", "HttpSendRequest failed", true},
                                         StalledCase{"WhileReading", u"STALLBODY1:US", "InternetReadFile failed", true},
                                         StalledCase{"WhileTrickling", u"TRICKLE1:US", "InternetReadFile failed",
                                                     false}),
                         [](const testing::TestParamInfo<StalledCase>& c) { return std::string(c.param.name); });

// Sets the time limit of every request in the sessions opened from now on, for the scope.
class ScopedRequestTimeLimit {
 public:
  explicit ScopedRequestTimeLimit(DWORD milliseconds) { Set(milliseconds); }
  ~ScopedRequestTimeLimit() { Set(kDefaultRequestTimeLimitMs); }
  ScopedRequestTimeLimit(const ScopedRequestTimeLimit&) = delete;
  ScopedRequestTimeLimit& operator=(const ScopedRequestTimeLimit&) = delete;

 private:
  static void Set(DWORD milliseconds) {
    EXPECT_TRUE(InternetSetOptionA(nullptr, kInternetOptionRequestTimeLimit, &milliseconds, sizeof milliseconds));
  }
};

TEST_F(FetcherTest, SlowPageRunsOutOfTimeAndTheWalkGoesOn) {
  // The site's trickled page takes minutes, each byte well within the receive timeout.
  const ScopedRequestTimeLimit limit(1000);
  DebugOutputCapture debug;
  auto& fetcher = MakeFetcher();
  ReplaceList({u"TRICKLE1:US", u"NRVL:US"});
  ASSERT_TRUE(WaitForPasses(1));
  fetcher.Stop();
  EXPECT_EQ(Entry(u"TRICKLE1:US").refreshDue, kRefreshAtNextPass);
  EXPECT_EQ(Entry(u"TRICKLE1:US").price, 0.0);
  EXPECT_GT(Entry(u"NRVL:US").price, 0.0);  // fetched after the slow page, in the same pass
  EXPECT_GE(debug.Count("InternetReadFile failed"), 1u);
}

TEST_F(FetcherTest, CutBodyIsAFailedReadAndIsRetried) {
  DebugOutputCapture debug;
  auto& fetcher = MakeFetcher(200);
  ReplaceList({u"TRUNC1:US", u"NRVL:US"});
  ASSERT_TRUE(WaitForPasses(2));
  fetcher.Stop();
  EXPECT_EQ(Entry(u"TRUNC1:US").refreshDue, kRefreshAtNextPass);
  EXPECT_EQ(Entry(u"TRUNC1:US").price, 0.0);
  EXPECT_GT(Entry(u"NRVL:US").price, 0.0);  // the walk goes on after a failure
  EXPECT_GE(debug.Count("InternetReadFile failed"), 2u);
}

TEST_F(FetcherTest, EmptyBodyReachesTheParserAsNoTextAndStillAdvances) {
  auto& fetcher = MakeFetcher();
  ReplaceList({u"EMPTY1:US"});
  ASSERT_TRUE(WaitForPasses(1));
  fetcher.Stop();
  const QuoteEntry& e = Entry(u"EMPTY1:US");
  EXPECT_GT(e.refreshDue, kRefreshAtNextPass);
  EXPECT_EQ(e.naMask, 0u);  // ParsePage without text changes nothing
}

TEST_F(FetcherTest, OnePassUsesOneConnection) {
  MakeFetcher();
  std::vector<std::u16string> symbols;
  for (const char16_t* s : {u"NRVL:US", u"KORB:LN", u"NVC500:IND", u"NOSUCH:US", u"E404A:US", u"CHUNK1:US",
                           u"HUGE1:US", u"CRLF1:US"})
    symbols.emplace_back(s);
  const long before = site().Stat("connections_accepted");
  ReplaceList(symbols);
  ASSERT_TRUE(WaitForPasses(1));
  // One for the pass, one for this second look at the counters.
  EXPECT_EQ(site().Stat("connections_accepted") - before, 2);
  EXPECT_GT(Entry(u"CHUNK1:US").price, 0.0);
  EXPECT_GT(Entry(u"HUGE1:US").price, 0.0);  // several MB, still under the page limit
  EXPECT_GT(Entry(u"CRLF1:US").price, 0.0);
  EXPECT_TRUE(Entry(u"CRLF1:US").name.empty());  // its symbol line ends in CR LF
}

TEST_F(FetcherTest, SymbolsThatCouldSplitTheRequestAreSentEscaped) {
  auto& fetcher = MakeFetcher();
  const std::u16string longSymbol = std::u16string(1100, u'Z') + u":US";
  ReplaceList({u"A\r\nX-Injected: 1:US", longSymbol, u"NRVL:US"});
  ASSERT_TRUE(WaitForPasses(1));
  fetcher.Stop();
  for (const QuoteEntry& e : fetcher.List()) EXPECT_GT(e.refreshDue, kRefreshAtNextPass);
  EXPECT_GT(Entry(u"NRVL:US").price, 0.0);
}

}  // namespace
}  // namespace vantrel
