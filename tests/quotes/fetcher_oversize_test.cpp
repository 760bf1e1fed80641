// A site that streams a page past the fetcher's limit: its own process, since the quote site
// setting is read once, with a small in-process server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/base/debugout.h"
#include "plugin/quotes/quote_fetcher.h"

namespace vantrel {
namespace {

TEST(FetcherOversize, PageOverTheLimitIsAFailedReadAndLeavesTheEntry) {
  httplib::Server server;
  server.Get("/apps/quote", [](const httplib::Request&, httplib::Response& response) {
    std::string page = "BIG:US\nBig Page Corp\n";
    while (page.size() <= QuoteFetcher::kMaxPageBytes) page += "Price 12.5 Change +1 % Change +2% ";
    response.set_content(page, "text/html");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });
  const std::string site = "127.0.0.1:" + std::to_string(port);
  setenv("VANTREL_QUOTE_SITE", site.c_str(), 1);

  DebugOutputCapture debug;
  std::mutex mutex;
  std::condition_variable passed;
  unsigned passes = 0;
  {
    QuoteFetcher fetcher(QuoteFetcher::kPassIntervalMs, [&](unsigned) {
      std::lock_guard<std::mutex> hold(mutex);
      ++passes;
      passed.notify_all();
    });
    fetcher.Stop();
    fetcher.List().Add(u"BIG:US");
    fetcher.List().MarkForRefresh(u"BIG:US");
    fetcher.RequestImmediatePass();
    fetcher.Start();
    {
      std::unique_lock<std::mutex> hold(mutex);
      ASSERT_TRUE(passed.wait_for(hold, std::chrono::seconds(60), [&] { return passes >= 1; }));
    }
    fetcher.Stop();
    const QuoteEntry& entry = *fetcher.List().begin();
    EXPECT_EQ(entry.price, 0.0);
    EXPECT_TRUE(entry.name.empty());
    EXPECT_EQ(entry.refreshDue, kRefreshAtNextPass);
    EXPECT_EQ(debug.Count("InternetReadFile failed"), 1u);
  }
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace vantrel
