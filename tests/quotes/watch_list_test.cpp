/*
 * Checks the list of watched symbols, first on one thread and then with two threads sharing it.
 * Adding compares symbols exactly, while lookups ignore case and take the first match, so entries
 * that differ in case can coexist with the later one hidden behind the earlier. Removing an entry
 * just flags it: its values and address remain. The thread tests rely on the list's lock for
 * changes to entry fields, on stable entry addresses, and on Snapshot to copy one consistent set
 * of values.
 */
#include "plugin/quotes/watch_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace vantrel {
namespace {

std::vector<std::u16string> Symbols(const WatchList& list) {
  std::vector<std::u16string> out;
  for (const QuoteEntry& e : list) out.push_back(e.symbol);
  return out;
}

TEST(WatchList, AddKeepsOrderAndRefusesExactDuplicatesOnly) {
  WatchList list;
  list.Add(u"IBM:US");
  list.Add(u"NVC500:IND");
  list.Add(u"IBM:US");
  list.Add(u"ibm:us");
  EXPECT_EQ(Symbols(list), (std::vector<std::u16string>{u"IBM:US", u"NVC500:IND", u"ibm:us"}));
}

TEST(WatchList, LookupsByEitherCaseFindTheFirstEntry) {
  WatchList list;
  list.Add(u"IBM:US");
  list.Add(u"ibm:us");
  QuoteEntry& first = *list.begin();
  first.price = 12.5;
  first.change = -0.25;
  first.name = u"Widget Corp";
  for (std::u16string_view form : {u"IBM:US", u"ibm:us", u"Ibm:Us"}) {
    EXPECT_EQ(list.GetPrice(form), 12.5);
    EXPECT_EQ(list.GetChange(form), -0.25);
    QuoteEntry* found = nullptr;
    ASSERT_EQ(list.FindVisible(form, found), 0);
    EXPECT_EQ(found, &first);
    std::u16string name;
    EXPECT_EQ(list.GetName(form, name), 0);
    EXPECT_EQ(name, u"Widget Corp");
  }
  // The second entry matches "ibm:us" exactly, yet the first one is marked, because the
  // case-insensitive search stops at the first match in insertion order.
  list.MarkForRefresh(u"ibm:us");
  EXPECT_EQ(first.refreshDue, kRefreshAtNextPass);
  EXPECT_EQ((++list.begin())->refreshDue, kRefreshNotScheduled);
}

TEST(WatchList, UnknownSymbolsChangeNothing) {
  WatchList list;
  list.Add(u"NRVL:US");
  EXPECT_EQ(list.GetPrice(u"XYZ:US"), 0.0);
  EXPECT_EQ(list.GetChange(u"XYZ:US"), 0.0);
  QuoteEntry* found = nullptr;
  EXPECT_EQ(list.FindVisible(u"XYZ:US", found), -1);
  EXPECT_EQ(found, nullptr);
  std::u16string name = u"untouched";
  // GetName returns 0 for an unknown symbol too and leaves the string alone, so its result cannot
  // tell found from missing. FindVisible, with -1, can.
  EXPECT_EQ(list.GetName(u"XYZ:US", name), 0);
  EXPECT_EQ(name, u"untouched");
  list.MarkForRefresh(u"XYZ:US");
  list.MarkRemoved(u"XYZ:US");
  EXPECT_EQ(list.begin()->refreshDue, kRefreshNotScheduled);
  EXPECT_FALSE(list.begin()->removed);
}

TEST(WatchList, RemovedEntriesAreHiddenButKeepTheirValues) {
  WatchList list;
  list.Add(u"NRVL:US");
  list.Add(u"nrvl:us");
  list.Add(u"NVC500:IND");
  list.begin()->price = 7.0;
  list.MarkRemoved(u"NRVL:US");

  // FindVisible skips the removed first entry and finds the next match.
  QuoteEntry* found = nullptr;
  ASSERT_EQ(list.FindVisible(u"NRVL:US", found), 0);
  EXPECT_EQ(found->symbol, u"nrvl:us");
  // GetPrice does not skip removed entries: it still reads 7.0 from the first one, while
  // FindVisible has moved on to "nrvl:us".
  EXPECT_EQ(list.GetPrice(u"NRVL:US"), 7.0);

  std::u16string joined = u"stale";
  // Replaces the string's old content instead of appending to it.
  list.JoinVisibleSymbols(joined);
  EXPECT_EQ(joined, u"nrvl:us,NVC500:IND");

  // MarkRemoved hits the first match whether removed already or not.
  list.MarkRemoved(u"nrvl:us");
  ASSERT_EQ(list.FindVisible(u"nrvl:us", found), 0);
  EXPECT_EQ(found->symbol, u"nrvl:us");
}

TEST(WatchList, JoinVisibleSymbolsIsEmptyWithoutVisibleEntries) {
  WatchList list;
  std::u16string joined = u"stale";
  list.JoinVisibleSymbols(joined);
  EXPECT_EQ(joined, u"");
  list.Add(u"A:US");
  list.MarkRemoved(u"A:US");
  QuoteEntry* found = nullptr;
  EXPECT_EQ(list.FindVisible(u"A:US", found), -1);
  list.JoinVisibleSymbols(joined);
  EXPECT_EQ(joined, u"");
}

struct IndexCase {
  std::u16string symbol;
  bool isIndex;
};
class IndexDetection : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexDetection, ReadsTheLastFourCharactersInAnyCase) {
  const QuoteEntry entry(GetParam().symbol);
  EXPECT_EQ(entry.isIndex, GetParam().isIndex);
  // The constructor sets the mask of an index entry to the six values that index pages are not
  // read for; other entries start with no bit set.
  EXPECT_EQ(entry.naMask, GetParam().isIndex ? 0xE58u : 0u);
}

// ":IND" alone is long enough to count as an index, whereas "IND" has fewer than four characters
// and must be refused without reading before its start.
INSTANTIATE_TEST_SUITE_P(Table, IndexDetection,
                         ::testing::Values(IndexCase{u"NVC500:IND", true}, IndexCase{u"SPX:ind", true},
                                           IndexCase{u":IND", true}, IndexCase{u"IND", false},
                                           IndexCase{u"NVC500:INDX", false}, IndexCase{u"NVC500IND", false},
                                           IndexCase{u"", false}, IndexCase{u"NRVL:US", false}));

TEST(WatchList, ClearEmptiesTheList) {
  WatchList list;
  list.Add(u"A:US");
  list.Add(u"B:US");
  list.Clear();
  EXPECT_TRUE(Symbols(list).empty());
  // A symbol that was cleared away is not a duplicate and can be added again.
  list.Add(u"A:US");
  EXPECT_EQ(Symbols(list), std::vector<std::u16string>{u"A:US"});
}

std::u16string NumberedSymbol(int i) {
  const std::string text = "S" + std::to_string(i) + ":US";
  // Widening char by char is correct here because the text is plain ASCII.
  return std::u16string(text.begin(), text.end());
}

// The fetcher walks the list while the user interface appends to it: every walk sees a prefix
// of the insertion order, and entries handed out earlier keep their address.
TEST(WatchListThreads, WalkWhileAnotherThreadAdds) {
  WatchList list;
  // The first entry is added before the walker starts, so its address can be compared after 1999
  // further additions.
  list.Add(NumberedSymbol(0));
  QuoteEntry* first = nullptr;
  ASSERT_EQ(list.FindVisible(u"S0:US", first), 0);
  constexpr int kSymbols = 2000;
  std::atomic<bool> done{false};
  std::thread walker([&] {
    while (!done.load()) {
      int expected = 0;
      for (QuoteEntry& e : list) {
        // Walking and reading the symbol happen without the lock; it is taken below just for the
        // write. A failed ASSERT leaves the lambda, not the test, so the main thread still reaches
        // the join.
        ASSERT_EQ(e.symbol, NumberedSymbol(expected));
        {
          CriticalSectionLock hold(list.Lock());
          e.refreshDue += 1;  // the worker's writes go under the lock
        }
        ++expected;
      }
    }
  });
  for (int i = 1; i < kSymbols; ++i) {
    list.Add(NumberedSymbol(i));
    // Writes refreshDue from this thread while the walker may be incrementing the same field.
    list.MarkForRefresh(NumberedSymbol(i));
  }
  done = true;
  // The walker has to be finished before the list is counted and before the atomic flag and the
  // list go out of scope.
  walker.join();
  EXPECT_EQ(Symbols(list).size(), static_cast<std::size_t>(kSymbols));
  QuoteEntry* again = nullptr;
  ASSERT_EQ(list.FindVisible(u"S0:US", again), 0);
  EXPECT_EQ(again, first);
}

// The worker stores each parse under the lock while a row reads: every snapshot holds the values
// of one parse, never half of one and half of the next.
TEST(WatchListThreads, SnapshotsNeverMixTwoParses) {
  WatchList list;
  list.Add(u"NRVL:US");
  QuoteEntry& entry = *list.begin();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int parse = 1; !done.load(); ++parse) {
      const std::string text = std::to_string(parse);
      // Held until the end of this loop pass, so all six fields change as one step. The text is
      // built before the lock is taken, which keeps the locked part short.
      CriticalSectionLock hold(list.Lock());
      entry.price = parse;
      entry.change = parse;
      entry.yearReturn = parse;
      entry.volume = parse;
      entry.naMask = static_cast<DWORD>(parse);
      entry.name.assign(text.begin(), text.end());
    }
  });
  // Reads until the worker has stored a few thousand parses, so that the two really overlap.
  for (double parse = 0; parse < 5000;) {
    // Price serves as the parse number and the other fields are compared with it. A snapshot with
    // price 17 must also hold volume 17, mask 17 and name "17".
    const QuoteValues values = list.Snapshot(entry);
    parse = values.price;
    ASSERT_EQ(values.change, parse);
    ASSERT_EQ(values.yearReturn, parse);
    ASSERT_EQ(values.volume, static_cast<LONG>(parse));
    ASSERT_EQ(values.naMask, static_cast<DWORD>(parse));
    // Parse 0 means the worker has stored nothing yet; the name is then still empty, not "0".
    const std::string text = parse == 0 ? std::string() : std::to_string(static_cast<int>(parse));
    ASSERT_EQ(values.name, std::u16string(text.begin(), text.end()));
  }
  done = true;
  worker.join();
}

}  // namespace
}  // namespace vantrel
