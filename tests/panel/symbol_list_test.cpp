// The symbol string and the watch list moving together, with a real fetcher whose worker finds
// nothing listening at the quote site: each pass fails to connect at once and leaves the entries
// alone, so what the list holds is what the symbol list put there.
#include "plugin/panel/symbol_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/base/debugout.h"
#include "plugin/quotes/quote_fetcher.h"
#include "tests/panel/fake_host.h"

namespace panel_test {
namespace {

using vantrel::QuoteEntry;
using vantrel::panel::SymbolList;

// The process's quote site is read once, on first use: a port that was free a moment ago.
const bool siteRefuses = [] {
  const std::string address = std::optional<ListeningSite>(std::in_place)->Address();  // closed again at once
  return setenv("VANTREL_QUOTE_SITE", address.c_str(), 1) == 0;
}();

class SymbolListTest : public ::testing::Test {
 protected:
  // A pass interval no test waits out: a pass within a test's time came from a wake or an
  // immediate pass.
  static constexpr DWORD kLongWaitMs = 600000;

  void SetUp() override { ASSERT_TRUE(siteRefuses); }

  unsigned Passes() {
    std::lock_guard<std::mutex> hold(mutex_);
    return passes_;
  }
  bool WaitForPassesBeyond(unsigned count) {
    std::unique_lock<std::mutex> hold(mutex_);
    return passed_.wait_for(hold, std::chrono::seconds(30), [&] { return passes_ > count; });
  }
  // The listed symbols in list order; only while the worker is stopped.
  std::vector<std::u16string> Listed() {
    std::vector<std::u16string> out;
    for (const QuoteEntry& entry : fetcher_.List()) out.push_back(entry.symbol);
    return out;
  }
  QuoteEntry& Entry(std::u16string_view symbol) {
    for (QuoteEntry& entry : fetcher_.List())
      if (entry.symbol == symbol) return entry;
    throw std::logic_error("no such entry");
  }

  vantrel::DebugOutputCapture debug_;  // the worker's "InternetConnectA failed" lines
  std::mutex mutex_;
  std::condition_variable passed_;
  unsigned passes_ = 0;
  vantrel::QuoteFetcher fetcher_{kLongWaitMs, [this](unsigned) {
                                   std::lock_guard<std::mutex> hold(mutex_);
                                   ++passes_;
                                   passed_.notify_all();
                                 }};
  vantrel::UniqueBstr text_{std::u16string_view()};
  SymbolList symbols_{text_, fetcher_};
};

TEST_F(SymbolListTest, ReplaceRefillsTheListFromTheNewStringAndPassesAtOnce) {
  fetcher_.List().Add(u"QLFD:US");  // what an earlier string listed
  const unsigned generation = symbols_.Generation();
  ASSERT_TRUE(symbols_.Replace(u"NRVL:US,KORB:LN,NRVL:US"));
  EXPECT_TRUE(WaitForPassesBeyond(0)) << "the worker starts again for an immediate pass";
  fetcher_.Stop();
  EXPECT_EQ(symbols_.Text(), u"NRVL:US,KORB:LN,NRVL:US");
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"NRVL:US", u"KORB:LN"})) << "cleared, then each symbol once";
  for (const QuoteEntry& entry : fetcher_.List()) EXPECT_EQ(entry.refreshDue, vantrel::kRefreshAtNextPass);
  EXPECT_EQ(symbols_.Generation(), generation + 1) << "rows of the old list must see their entries gone";
}

TEST_F(SymbolListTest, LoadWatchListAddsToWhatIsListedForAnImmediatePass) {
  fetcher_.List().Add(u"QLFD:US");
  ASSERT_TRUE(symbols_.SetText(u"NRVL:US,QLFD:US"));
  EXPECT_EQ(Listed(), std::vector<std::u16string>{u"QLFD:US"}) << "the string alone changes no entry";
  symbols_.LoadWatchList();
  EXPECT_TRUE(WaitForPassesBeyond(0)) << "a pass at once instead of after the long wait";
  fetcher_.Stop();
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"QLFD:US", u"NRVL:US"}));
  EXPECT_EQ(Entry(u"QLFD:US").refreshDue, vantrel::kRefreshAtNextPass);
  EXPECT_EQ(Entry(u"NRVL:US").refreshDue, vantrel::kRefreshAtNextPass);
  EXPECT_EQ(symbols_.Generation(), 0u) << "nothing was cleared";
}

TEST_F(SymbolListTest, RemoveHidesTheEntryDropsItFromTheStringAndRefreshesTheRest) {
  ASSERT_TRUE(symbols_.Replace(u"NRVL:US,KORB:LN,NVC500:IND"));
  fetcher_.Stop();
  constexpr ULONGLONG kDownloaded = 42;  // as if each had been fetched
  for (QuoteEntry& entry : fetcher_.List()) entry.refreshDue = kDownloaded;
  const unsigned generation = symbols_.Generation();

  symbols_.Remove(u"KORB:LN");
  const unsigned passes = Passes();
  fetcher_.Wake();
  EXPECT_TRUE(WaitForPassesBeyond(passes)) << "the worker runs again";
  fetcher_.Stop();

  EXPECT_EQ(symbols_.Text(), u"NRVL:US,NVC500:IND");
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"NRVL:US", u"KORB:LN", u"NVC500:IND"})) << "kept, hidden";
  EXPECT_TRUE(Entry(u"KORB:LN").removed);
  QuoteEntry* found = nullptr;
  EXPECT_EQ(fetcher_.List().FindVisible(u"KORB:LN", found), -1);
  EXPECT_EQ(Entry(u"KORB:LN").refreshDue, kDownloaded);
  EXPECT_EQ(Entry(u"NRVL:US").refreshDue, vantrel::kRefreshAtNextPass);
  EXPECT_EQ(Entry(u"NVC500:IND").refreshDue, vantrel::kRefreshAtNextPass);
  EXPECT_EQ(symbols_.Generation(), generation) << "the entries the rows point at stay";
}

struct RemoveCase {
  const char* what;
  std::u16string text;
  std::u16string removed;
  std::u16string left;
};

class SymbolListRemoveTest : public SymbolListTest, public ::testing::WithParamInterface<RemoveCase> {};

// The string is rebuilt from the visible entries, not edited: whatever the list holds once is
// listed once.
TEST_P(SymbolListRemoveTest, TheStringIsTheListsVisibleSymbols) {
  ASSERT_TRUE(symbols_.Replace(GetParam().text));
  symbols_.Remove(GetParam().removed);
  fetcher_.Stop();
  EXPECT_EQ(symbols_.Text(), GetParam().left);
  EXPECT_NE(text_.get(), nullptr) << "an emptied list leaves an empty string, not a null one";
  std::u16string joined;
  fetcher_.List().JoinVisibleSymbols(joined);
  EXPECT_EQ(joined, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, SymbolListRemoveTest,
    ::testing::Values(RemoveCase{"middle", u"NRVL:US,KORB:LN,NVC500:IND", u"KORB:LN", u"NRVL:US,NVC500:IND"},
                      RemoveCase{"duplicatesCollapse", u"NRVL:US,KORB:LN,NRVL:US", u"KORB:LN", u"NRVL:US"},
                      RemoveCase{"theLastOne", u"NRVL:US", u"NRVL:US", u""},
                      RemoveCase{"notListed", u"NRVL:US,KORB:LN", u"QLFD:US", u"NRVL:US,KORB:LN"}),
    [](const auto& test) { return std::string(test.param.what); });

}  // namespace
}  // namespace panel_test
