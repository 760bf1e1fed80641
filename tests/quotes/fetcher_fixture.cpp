/*
 * Gives fetcher tests one quote site child per process and a fetcher whose passes are counted.
 * MakeFetcher starts the site, then builds the fetcher with the counter's observer, so it has to
 * come before the calls that use fetcher_.
 */
#include "tests/quotes/fetcher_fixture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace vantrel {

quotesite::testing::QuotesiteProcess& FetcherFixture::site() {
  static quotesite::testing::QuotesiteProcess child({"--seed", "7"});
  static const bool pointed =
      setenv("VANTREL_QUOTE_SITE", ("127.0.0.1:" + std::to_string(child.port())).c_str(), 1) == 0;
  (void)pointed;
  return child;
}

// The fetcher reports to passes_ through its observer, so it goes first.
FetcherFixture::~FetcherFixture() { fetcher_.reset(); }

QuoteFetcher& FetcherFixture::MakeFetcher(DWORD passIntervalMs) {
  site();
  fetcher_ = std::make_unique<QuoteFetcher>(passIntervalMs, passes_.Observer());
  return *fetcher_;
}

void FetcherFixture::ReplaceList(const std::vector<std::u16string>& symbols) {
  // The list is changed only while the fetcher is stopped.
  fetcher_->Stop();
  fetcher_->List().Clear();
  for (const std::u16string& symbol : symbols) {
    fetcher_->List().Add(symbol);
    fetcher_->List().MarkForRefresh(symbol);
  }
  fetcher_->Wake();
  fetcher_->RequestImmediatePass();
  fetcher_->Start();
}

// The count runs from the fixture's creation and is not reset: after one pass, waiting for 2 waits
// for one more.
bool FetcherFixture::WaitForPasses(unsigned count, std::chrono::seconds timeout) {
  return passes_.WaitFor(count, timeout);
}

QuoteEntry& FetcherFixture::Entry(std::u16string_view symbol) {
  for (QuoteEntry& entry : fetcher_->List()) {
    if (entry.symbol == symbol) return entry;
  }
  throw std::logic_error("no such entry");
}

bool FetcherFixture::ReturnsWithin(std::chrono::seconds timeout, const std::function<void()>& fn) {
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!done) {
      std::fprintf(stderr, "call did not return within %lld s\n", static_cast<long long>(timeout.count()));
      // fn is stuck on the calling thread, which cannot be unwound, so the process ends without
      // running destructors.
      std::_Exit(1);
    }
  });
  fn();
  done = true;
  watchdog.join();
  return true;
}

}  // namespace vantrel
