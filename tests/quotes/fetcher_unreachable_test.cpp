// The fetcher when the quote site cannot be reached: its own process, since the quote site
// setting is read once.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/base/debugout.h"
#include "plugin/quotes/quote_fetcher.h"
#include "tests/quotes/fetcher_passes.h"

namespace vantrel {
namespace {

// A loopback port that nothing listens on: bound once to learn a free one, then closed.
int ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

TEST(FetcherUnreachable, FailedConnectClearsTheFlagAndLeavesEntries) {
  const std::string site = "127.0.0.1:" + std::to_string(ClosedPort());
  setenv("VANTREL_QUOTE_SITE", site.c_str(), 1);
  DebugOutputCapture debug;
  PassCounter passes;
  QuoteFetcher fetcher(100, passes.Observer());
  fetcher.Stop();
  fetcher.List().Add(u"NRVL:US");
  fetcher.List().MarkForRefresh(u"NRVL:US");
  fetcher.RequestImmediatePass();
  fetcher.Start();
  ASSERT_TRUE(passes.WaitFor(2, std::chrono::seconds(30)));
  fetcher.Stop();
  EXPECT_FALSE(fetcher.IsConnected());
  EXPECT_GE(debug.Count("InternetConnectA failed"), 2u);
  EXPECT_EQ(fetcher.List().begin()->refreshDue, kRefreshAtNextPass);
}

}  // namespace
}  // namespace vantrel
