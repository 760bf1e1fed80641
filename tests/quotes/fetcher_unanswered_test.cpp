// The fetcher when the quote site's port stops taking connections (its accept queue is full):
// a connect there neither succeeds nor fails until the connect timeout. Its own process, since
// the quote site setting is read once.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/debugout.h"
#include "platform/base/posix_owners.h"
#include "plugin/quotes/quote_fetcher.h"
#include "tests/inet/inet_test_support.h"
#include "tests/quotes/fetcher_passes.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

sockaddr_in Loopback(WORD port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Whether a connect to port completes within waitMs.
bool ConnectsWithin(WORD port, int waitMs) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const sockaddr_in address = Loopback(port);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  pollfd one = {fd.get(), POLLOUT, 0};
  int error = 0;
  socklen_t length = sizeof error;
  return ::poll(&one, 1, waitMs) == 1 && ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
         error == 0;
}

TEST(FetcherUnanswered, StopEndsAConnectThatWouldHangAndLeavesTheFlag) {
  // Never accepted, with a backlog of 0: the system queues the first connection and then takes
  // no more, so the first pass connects and every later connect hangs.
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener.get(), 0), 0);
  ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
  const WORD port = ntohs(address.sin_port);
  setenv("VANTREL_QUOTE_SITE", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);

  DebugOutputCapture debug;
  PassCounter passes;
  QuoteFetcher fetcher(QuoteFetcher::kPassIntervalMs, passes.Observer());
  fetcher.RequestImmediatePass();
  fetcher.Wake();
  ASSERT_TRUE(passes.WaitFor(1, 30s));
  ASSERT_TRUE(fetcher.IsConnected());
  if (ConnectsWithin(port, 200)) GTEST_SKIP() << "connects to a full accept queue do not hang here";

  fetcher.Wake();  // the next pass: its connect hangs
  std::this_thread::sleep_for(300ms);
  test::ReturnsWithin(test::kWatchdog, [&] {
    fetcher.Stop();
    return true;
  });
  // Stop cut the connect short: that says nothing about the site, so the flag stays as it was.
  EXPECT_TRUE(fetcher.IsConnected());
  EXPECT_EQ(debug.Count("InternetConnectA failed"), 1u);
}

}  // namespace
}  // namespace vantrel
