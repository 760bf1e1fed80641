// A fetcher test fixture: the local quote site as a child process on a free port (one per test
// process, since the quote site setting is read once), a fetcher whose passes can be awaited,
// and the plug-in's way of replacing the symbol list.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/quotes/quote_fetcher.h"
#include "tests/quotes/fetcher_passes.h"
#include "tests/quotesite/quotesite_process.h"

namespace vantrel {

class FetcherFixture : public testing::Test {
 protected:
  ~FetcherFixture() override;

  // The one quote site of this process; the quote site setting points at it.
  static quotesite::testing::QuotesiteProcess& site();

  QuoteFetcher& MakeFetcher(DWORD passIntervalMs = QuoteFetcher::kPassIntervalMs);
  // Stop, Clear, Add and MarkForRefresh each symbol, Wake, RequestImmediatePass, Start.
  void ReplaceList(const std::vector<std::u16string>& symbols);
  bool WaitForPasses(unsigned count, std::chrono::seconds timeout = std::chrono::seconds(30));
  // The entry with exactly this symbol.
  QuoteEntry& Entry(std::u16string_view symbol);
  // Runs fn and fails the whole process if it has not returned by the deadline, so a hang fails.
  static bool ReturnsWithin(std::chrono::seconds timeout, const std::function<void()>& fn);

 private:
  PassCounter passes_;
  std::unique_ptr<QuoteFetcher> fetcher_;
};

}  // namespace vantrel
