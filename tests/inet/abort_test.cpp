// InternetCloseHandle from another thread ends a call blocked on the handle: how the fetcher's Stop
// interrupts a download.
#include <gtest/gtest.h>
#include <netdb.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "platform/inet/tcp_connect.h"
#include "tests/inet/inet_test_support.h"
#include "tests/inet/test_servers.h"

namespace vantrel::test {
namespace {

const std::string kHalfBody = PatternBytes(40);

enum class BlockedIn { Send, Read };
enum class Closing { Request, Connection, Session };

const char* Name(BlockedIn b) { return b == BlockedIn::Send ? "HttpSendRequestW" : "InternetReadFile"; }
const char* Name(Closing c) {
  return c == Closing::Request ? "the request" : c == Closing::Connection ? "its connection" : "its session";
}

TEST(AbortTest, CloseFromAnotherThreadEndsTheBlockedCall) {
  for (BlockedIn blocked : {BlockedIn::Send, BlockedIn::Read}) {
    for (Closing closing : {Closing::Request, Closing::Connection, Closing::Session}) {
      SCOPED_TRACE(std::string("blocked in ") + Name(blocked) + ", closing " + Name(closing));
      std::promise<void> requestArrived;
      RawServer server([&](RawConnection& connection) {
        connection.ReadRequestHead();
        if (blocked == BlockedIn::Read)
          connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + kHalfBody);
        requestArrived.set_value();
        connection.Stall();
      });
      Client client = ConnectTo(server.port());
      ASSERT_TRUE(client.connection) << GetLastError();
      HINTERNET request = HttpOpenRequestA(client.connection.get(), "GET", "/q", nullptr, nullptr, nullptr, 0, 0);
      ASSERT_TRUE(request);

      std::atomic<bool> readingTheRest{false};
      auto worker = std::async(std::launch::async, [&]() -> DWORD {
        if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) return GetLastError();
        char buffer[100];
        for (std::size_t total = 0; total < kHalfBody.size();) {
          DWORD got = 0;
          if (!InternetReadFile(request, buffer, sizeof buffer, &got)) return GetLastError();
          total += got;
        }
        readingTheRest = true;
        DWORD got = 0;
        return InternetReadFile(request, buffer, sizeof buffer, &got) ? ERROR_SUCCESS : GetLastError();
      });

      ASSERT_EQ(requestArrived.get_future().wait_for(kWatchdog), std::future_status::ready);
      // The server has the request and will not answer (more), so the sender is blocked now. A
      // reader is only known to be about to block: give it ample time to get there.
      if (blocked == BlockedIn::Read) {
        while (!readingTheRest) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      HINTERNET target = closing == Closing::Request      ? request
                         : closing == Closing::Connection ? client.connection.release()
                                                          : client.session.release();
      EXPECT_TRUE(InternetCloseHandle(target));

      ASSERT_EQ(worker.wait_for(kWatchdog), std::future_status::ready) << "the blocked call did not return";
      EXPECT_EQ(worker.get(), ERROR_INTERNET_OPERATION_CANCELLED);
      if (closing != Closing::Request) {
        EXPECT_FALSE(InternetCloseHandle(request));  // closed along with its parent
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
      }
    }
  }
}

TEST(AbortTest, ClosingTheSessionEndsAConnectInProgress) {
  UnansweredPort unanswered;
  if (!unanswered.stalls()) GTEST_SKIP() << "connects to a full accept queue do not hang here";
  HINTERNET session = InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  ASSERT_TRUE(session);
  std::atomic<bool> connecting{false};
  auto worker = std::async(std::launch::async, [&]() -> DWORD {
    connecting = true;
    HINTERNET connection =
        InternetConnectA(session, "127.0.0.1", unanswered.port(), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    return connection ? ERROR_SUCCESS : GetLastError();
  });
  // Ample time to get into the connect, which would otherwise last the default 30 s.
  while (!connecting) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(InternetCloseHandle(session));
  ASSERT_EQ(worker.wait_for(kWatchdog), std::future_status::ready) << "the connect did not return";
  EXPECT_EQ(worker.get(), ERROR_INTERNET_OPERATION_CANCELLED);
}

// A name lookup that does not come back until the test lets it: a resolver that never answers.
std::atomic<bool> g_lookupMayReturn{false};
std::atomic<int> g_lookupsStarted{0};
std::atomic<int> g_lookupsEnded{0};

int BlockingLookup(const char*, const char* service, const addrinfo* hints, addrinfo** result) {
  g_lookupsStarted.fetch_add(1);
  while (!g_lookupMayReturn) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int status = ::getaddrinfo("127.0.0.1", service, hints, result);
  g_lookupsEnded.fetch_add(1);
  return status;
}

TEST(AbortTest, CancelEndsANameLookupThatDoesNotAnswer) {
  inet::Waker cancel;
  auto worker = std::async(std::launch::async, [&] {
    inet::UniqueAddrInfo found;
    return inet::ResolveHost("quotes.unanswered.test", 80, cancel, found, &BlockingLookup);
  });
  while (g_lookupsStarted == 0) std::this_thread::yield();
  cancel.Wake();
  const bool returned = worker.wait_for(kWatchdog) == std::future_status::ready;
  // The abandoned lookup still ends by itself and frees what it found (the leak checker sees it).
  g_lookupMayReturn = true;
  ASSERT_TRUE(returned) << "the lookup was waited for";
  EXPECT_EQ(worker.get(), ERROR_INTERNET_OPERATION_CANCELLED);
  while (g_lookupsEnded == 0) std::this_thread::yield();
}

// The servers here are raw ones: everything that runs in these tests is instrumented for the
// thread sanitizer, the prebuilt HTTP server library is not.

TEST(AbortTest, ClosingAtAnyMomentOfATransferIsSafe) {
  const std::string page = PatternBytes(2 * 1024 * 1024);
  RawServer server([&](RawConnection& connection) { ServeKeepAlive(connection, [&](const std::string&) { return page; }); });
  Client client = ConnectTo(server.port());
  ASSERT_TRUE(client.connection) << GetLastError();

  for (int round = 0; round < 40; ++round) {
    HINTERNET request = HttpOpenRequestA(client.connection.get(), "GET", "/page", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(request);
    auto worker = std::async(std::launch::async, [request]() -> DWORD {
      if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) return GetLastError();
      return ReadAll(request, 997).error;
    });
    // Close at a different point of the transfer each round, from before the send to past the end.
    std::this_thread::sleep_for(std::chrono::microseconds(round * round * 20));
    InternetCloseHandle(request);
    ASSERT_EQ(worker.wait_for(kWatchdog), std::future_status::ready) << "round " << round;
    const DWORD outcome = worker.get();
    EXPECT_TRUE(outcome == ERROR_SUCCESS || outcome == ERROR_INTERNET_OPERATION_CANCELLED ||
                outcome == ERROR_INVALID_HANDLE)
        << "round " << round << ": " << outcome;
  }
  // The connection still serves requests after all that.
  UniqueHinternet request = SendGet(client.connection.get(), "/page");
  ASSERT_TRUE(request) << GetLastError();
  EXPECT_TRUE(ReadAll(request.get(), 65536).bytes == page);
}

TEST(AbortTest, ClientsOnSeveralThreadsDoNotDisturbEachOther) {
  RawServer server([](RawConnection& connection) {
    ServeKeepAlive(connection, [](const std::string& target) { return "quote " + target.substr(3); });
  });
  std::vector<std::future<int>> workers;
  for (int t = 0; t < 4; ++t) {
    workers.push_back(std::async(std::launch::async, [&server, t] {
      Client client = ConnectTo(server.port());
      if (!client.connection) return -1;
      int good = 0;
      for (int i = 0; i < 25; ++i) {
        const std::string symbol = "S" + std::to_string(t) + "x" + std::to_string(i);
        UniqueHinternet request = SendGet(client.connection.get(), ("/q/" + symbol).c_str());
        if (request && ReadAll(request.get(), 5).bytes == "quote " + symbol) ++good;
      }
      return good;
    }));
  }
  for (auto& worker : workers) {
    ASSERT_EQ(worker.wait_for(kWatchdog), std::future_status::ready);
    EXPECT_EQ(worker.get(), 25);
  }
}

}  // namespace
}  // namespace vantrel::test
