// Connecting: failures surface in InternetConnectA, the proxy choice, and reconnecting when the
// server has dropped the connection.
#include <gtest/gtest.h>

#include <string>

#include "tests/inet/inet_test_support.h"
#include "tests/inet/test_servers.h"

namespace vantrel::test {
namespace {

// Answers each request on a connection with a small page, until the client closes.
void ServeQuotes(RawConnection& connection, int perConnection) {
  // The limit decides who ends the connection: with 1 the handler returns after a single response,
  // with 100 it outlasts the tests' few requests and waits for the client to close. The response
  // has no "Connection: close", so the client is not told in advance that the server will hang up.
  for (int served = 0; served < perConnection; ++served) {
    if (connection.ReadRequestHead().empty()) return;
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nABC 12.34");
  }
}

TEST(ConnectTest, UnreachableServerFailsInInternetConnect) {
  struct Case {
    const char* host;
    WORD port;
    DWORD error;
  };
  // The two rows fail at different stages: the first has an address but nothing listening on the
  // port, the second never gets an address, since the .invalid domain is reserved and does not
  // resolve.
  const Case cases[] = {
      {"127.0.0.1", UnusedPort(), ERROR_INTERNET_CANNOT_CONNECT},
      {"quotes.invalid", 80, ERROR_INTERNET_NAME_NOT_RESOLVED},
  };
  UniqueHinternet session(InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  ASSERT_TRUE(session);
  for (const Case& c : cases) {
    // Cleared so that an error left by the previous case cannot pass for this one's.
    SetLastError(0);
    HINTERNET connection = ReturnsWithin(kWatchdog, [&] {
      return InternetConnectA(session.get(), c.host, c.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    });
    EXPECT_EQ(connection, nullptr) << c.host;
    EXPECT_EQ(GetLastError(), c.error) << c.host;
  }
}

TEST(ConnectTest, ConnectThatHangsEndsAtTheConnectTimeout) {
  UnansweredPort unanswered;
  if (!unanswered.stalls()) GTEST_SKIP() << "connects to a full accept queue do not hang here";
  UniqueHinternet session(InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  ASSERT_TRUE(session);
  // The option is set on the session before connecting, and the connection made from it must obey
  // it. 200 ms is far below the default, so a timeout that was ignored would show up as the
  // watchdog expiring.
  DWORD timeoutMs = 200;
  ASSERT_TRUE(InternetSetOptionA(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeoutMs, sizeof timeoutMs));
  HINTERNET connection = ReturnsWithin(kWatchdog, [&] {
    return InternetConnectA(session.get(), "127.0.0.1", unanswered.port(), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  });
  EXPECT_EQ(connection, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
}

TEST(ConnectTest, ConnectsBeforeAnyRequestIsMade) {
  RawServer server([](RawConnection& connection) { connection.Stall(); });
  Client client = ConnectTo(server.port());
  ASSERT_TRUE(client.connection) << GetLastError();
  // The client's connect can succeed before the server's thread has accepted and counted it, so
  // the count is polled, for about 5 seconds at the least (1000 tries of 5 ms) before giving up.
  for (int tries = 0; server.accepts() == 0 && tries < 1000; ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(server.accepts(), 1);
}

TEST(ConnectTest, ServerThatClosesAfterEachResponseIsReconnectedTransparently) {
  RawServer server([](RawConnection& connection) { ServeQuotes(connection, 1); });
  Client client = ConnectTo(server.port());
  ASSERT_TRUE(client.connection) << GetLastError();
  for (int i = 0; i < 5; ++i) {
    UniqueHinternet request = SendGet(client.connection.get(), "/q?s=ABC");
    ASSERT_TRUE(request) << "request " << i << ": " << GetLastError();
    EXPECT_EQ(ReadAll(request.get(), 4).bytes, "ABC 12.34");
  }
  // Five requests at one per connection need five connections. The first request must use the one
  // InternetConnectA opened; had it been left unused, the count would be 6.
  EXPECT_EQ(server.accepts(), 5);
}

TEST(ConnectTest, ServerNamedByHostNameKeepsOneConnection) {
  RawServer server([](RawConnection& connection) { ServeQuotes(connection, 100); });
  UniqueHinternet session(InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  UniqueHinternet connection(
      InternetConnectA(session.get(), "localhost", server.port(), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  ASSERT_TRUE(connection) << GetLastError();
  for (int i = 0; i < 3; ++i) {
    UniqueHinternet request = SendGet(connection.get(), "/q?s=ABC");
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(ReadAll(request.get(), 64).bytes, "ABC 12.34");
  }
  // The server would serve 100 requests per connection, so a second accept could only come from
  // the client failing to reuse its connection.
  EXPECT_EQ(server.accepts(), 1);
}

TEST(ConnectTest, ConnectionDroppedBeforeTheFirstRequestIsReopened) {
  // Both are declared before the server whose handler refers to them, so they are destroyed after
  // it.
  std::atomic<int> connections{0};
  std::promise<void> hungUp;
  RawServer server([&](RawConnection& connection) {
    // The first connection is the one InternetConnectA made: hang up on it unused.
    if (connections.fetch_add(1) == 0) {
      // Closing comes before the signal, so once the test wakes the connection is already gone and
      // the request really starts on a dropped one. Only the first connection gets here, as a
      // promise can be set just once.
      connection.Close();
      hungUp.set_value();
      return;
    }
    ServeQuotes(connection, 100);
  });
  Client client = ConnectTo(server.port());
  ASSERT_TRUE(client.connection) << GetLastError();
  ASSERT_EQ(hungUp.get_future().wait_for(kWatchdog), std::future_status::ready);
  UniqueHinternet request = SendGet(client.connection.get(), "/q?s=ABC");
  ASSERT_TRUE(request) << GetLastError();
  EXPECT_EQ(ReadAll(request.get(), 64).bytes, "ABC 12.34");
}

// A raw server standing in for a proxy: it records the request line it gets.
class ProxyTest : public ::testing::Test {
 protected:
  // The members' declaration order matters: the handler uses the mutex and the request line, so
  // both must exist before the server starts, and the address needs the server's port.
  ProxyTest()
      : proxy_([this](RawConnection& connection) {
          std::string head = connection.ReadRequestHead();
          {
            // The line is stored before the response is sent, so a test that has read the response
            // finds its own request line. The inner scope releases the lock before the send.
            std::lock_guard lock(mutex_);
            requestLine_ = head.substr(0, head.find("\r\n"));
          }
          connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nproxied");
        }),
        proxyAddress_("127.0.0.1:" + std::to_string(proxy_.port())) {}

  std::string requestLine() {
    std::lock_guard lock(mutex_);
    return requestLine_;
  }

  std::mutex mutex_;
  std::string requestLine_;
  RawServer proxy_;
  const std::string proxyAddress_;
};

TEST_F(ProxyTest, AccessTypeAndEnvironmentDecideWhetherTheProxyIsUsed) {
  struct Case {
    const char* what;
    DWORD accessType;
    const char* explicitProxy;  // "%" stands for the proxy's address
    const char* bypass;
    const char* httpProxyEnv;
    const char* noProxyEnv;
    bool proxied;
  };
  // Each proxied row has a counterpart that differs in one respect, such as a bypass list,
  // no_proxy or direct access. In the "http=" row the ftp entry names another port, so picking the
  // wrong entry of the list would not reach this proxy.
  const Case cases[] = {
      {"explicit proxy", INTERNET_OPEN_TYPE_PROXY, "%", nullptr, nullptr, nullptr, true},
      {"explicit proxy for http=", INTERNET_OPEN_TYPE_PROXY, "ftp=127.0.0.1:1 http=%", nullptr, nullptr, nullptr, true},
      {"explicit proxy, bypassed", INTERNET_OPEN_TYPE_PROXY, "%", "*.invalid", nullptr, nullptr, false},
      {"environment proxy", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, "http://%", nullptr, true},
      {"environment proxy, no_proxy", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, "http://%", "invalid", false},
      {"direct ignores the environment", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, "http://%", nullptr, false},
  };
  auto substitute = [this](const char* text) -> std::optional<std::string> {
    if (!text) return std::nullopt;
    std::string out = text;
    if (auto at = out.find('%'); at != std::string::npos) out.replace(at, 1, proxyAddress_);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto proxyEnv = substitute(c.httpProxyEnv);
    // The variables are set before the session is opened and stay until the end of the iteration,
    // so they hold whether the environment is read on opening or on connecting.
    ScopedEnv httpProxy("http_proxy", proxyEnv ? proxyEnv->c_str() : nullptr);
    ScopedEnv noProxy("no_proxy", c.noProxyEnv);
    const auto proxy = substitute(c.explicitProxy);
    UniqueHinternet session(InternetOpenA("t", c.accessType, proxy ? proxy->c_str() : nullptr, c.bypass, 0));
    ASSERT_TRUE(session);
    // The site's name does not resolve: only a proxy can reach it.
    UniqueHinternet connection(InternetConnectA(session.get(), "quotes.invalid", 8080, nullptr, nullptr,
                                               INTERNET_SERVICE_HTTP, 0, 0));
    // Without the proxy the client has to resolve the name itself, so failing with exactly this
    // error shows that the proxy was passed over.
    if (!c.proxied) {
      EXPECT_FALSE(connection);
      EXPECT_EQ(GetLastError(), ERROR_INTERNET_NAME_NOT_RESOLVED);
      continue;
    }
    ASSERT_TRUE(connection) << GetLastError();
    UniqueHinternet request = SendGet(connection.get(), "/q?s=ABC");
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(ReadAll(request.get(), 64).bytes, "proxied");
    // A proxy is sent the full URL, with host and port, since it must find the site itself; a
    // direct request would carry only "/q?s=ABC".
    EXPECT_EQ(requestLine(), "GET http://quotes.invalid:8080/q?s=ABC HTTP/1.1");
  }
}

}  // namespace
}  // namespace vantrel::test
