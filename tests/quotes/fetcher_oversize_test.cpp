// A site that streams a page past the fetcher's limit: its own process, since the quote site
// setting is read once, with a small in-process server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/base/debugout.h"
#include "plugin/quotes/quote_fetcher.h"
#include "tests/quotes/fetcher_passes.h"

namespace vantrel {
namespace {

// Serves a page just over kMaxPageBytes from a thread of this process and lets one fetcher pass
// download it. The page holds a name and prices, so an entry still without them shows that nothing
// of it was used. The entry must also stay due, with one failed read logged.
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
  // Set before the fetcher is built, because the setting is read once.
  setenv("VANTREL_QUOTE_SITE", site.c_str(), 1);

  DebugOutputCapture debug;
  PassCounter passes;
  {
    QuoteFetcher fetcher(QuoteFetcher::kPassIntervalMs, passes.Observer());
    fetcher.Stop();
    fetcher.List().Add(u"BIG:US");
    fetcher.List().MarkForRefresh(u"BIG:US");
    fetcher.RequestImmediatePass();
    fetcher.Start();
    ASSERT_TRUE(passes.WaitFor(1, std::chrono::seconds(60)));
    // Stopped first, so that the worker is not using the entry while it is checked.
    fetcher.Stop();
    const QuoteEntry& entry = *fetcher.List().begin();
    EXPECT_EQ(entry.price, 0.0);
    EXPECT_TRUE(entry.name.empty());
    EXPECT_EQ(entry.refreshDue, kRefreshAtNextPass);
    EXPECT_EQ(debug.Count("InternetReadFile failed"), 1u);
  }
  // Makes listen_after_bind return; the join below would otherwise wait forever.
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace vantrel
