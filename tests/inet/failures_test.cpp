// Servers that misbehave: bodies cut short, resets, garbage, silence, stalls.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/inet/inet_test_support.h"
#include "tests/inet/test_servers.h"

namespace vantrel::test {
namespace {

// Forty bytes is 0x28, which is why the chunked case below announces its first chunk as "28". The
// replies with a Content-Length of 100 fall 60 bytes short of it. Changing the size means changing
// that literal too.
const std::string kHalfBody = PatternBytes(40);

using namespace std::chrono_literals;

// Expects a live handle and passes the DWORD by address together with its size. ASSERT_TRUE needs
// a void function and leaves only this helper when it fails, so the calling test still runs on.
void SetReceiveTimeout(HINTERNET handle, DWORD milliseconds) {
  ASSERT_TRUE(InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &milliseconds, sizeof milliseconds));
}

// Limits the whole exchange, where the receive timeout only limits a silence. A server that keeps
// sending slowly can therefore exceed this one and never the other.
void SetRequestTimeLimit(HINTERNET handle, DWORD milliseconds) {
  ASSERT_TRUE(InternetSetOptionA(handle, kInternetOptionRequestTimeLimit, &milliseconds, sizeof milliseconds));
}

// The send succeeds because the headers are complete; the fault shows only in the read that runs
// out of data. The bytes before it must still reach the caller.
TEST(FailuresTest, BodyCutShortFailsAfterTheBytesThatArrived) {
  struct Case {
    const char* what;
    std::string response;  // sent before the server closes
  };
  // The first reply promises 100 bytes and delivers 40. The second delivers one whole chunk of
  // 0x28 = 40 bytes, then announces 0x40 = 64 and stops after three.
  const Case cases[] = {
      {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + kHalfBody},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n28\r\n" + kHalfBody + "\r\n40\r\nabc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer server([&](RawConnection& connection) {
      connection.ReadRequestHead();
      connection.Send(c.response);
    });
    Client client = ConnectTo(server.port());
    ASSERT_TRUE(client.connection) << GetLastError();
    UniqueHinternet request = SendGet(client.connection.get(), "/q");
    ASSERT_TRUE(request) << GetLastError();
    // Reading 16 bytes at a time spreads the 40 good bytes over at least three calls, so the error
    // has to wait until they are handed out.
    Body body = ReturnsWithin(kWatchdog, [&] { return ReadAll(request.get(), 16); });
    EXPECT_EQ(body.error, ERROR_INTERNET_CONNECTION_ABORTED);
    EXPECT_EQ(body.bytes.substr(0, kHalfBody.size()), kHalfBody);
    // The "abc" of the unfinished chunk may or may not be delivered, so up to 43 bytes are
    // accepted.
    EXPECT_LE(body.bytes.size(), kHalfBody.size() + 3);
  }
}

// Differs from a body cut short in that the server resets the connection instead of closing it, so
// even data already sent may be lost.
TEST(FailuresTest, ResetMidBodyFails) {
  RawServer server([](RawConnection& connection) {
    connection.ReadRequestHead();
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + kHalfBody);
    connection.Reset();
  });
  Client client = ConnectTo(server.port());
  ASSERT_TRUE(client.connection) << GetLastError();
  UniqueHinternet request = SendGet(client.connection.get(), "/q");
  if (!request) {
    // A reset may overtake the headers themselves.
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_CONNECTION_RESET);
    return;
  }
  Body body = ReturnsWithin(kWatchdog, [&] { return ReadAll(request.get(), 16); });
  // Which of the two errors appears depends on how far the client had got when the reset arrived,
  // so both are accepted.
  EXPECT_TRUE(body.error == ERROR_INTERNET_CONNECTION_RESET || body.error == ERROR_INTERNET_CONNECTION_ABORTED)
      << body.error;
  // Compares against a prefix as long as what was received. Losing bytes to the reset is fine,
  // even all 40, but altered or additional ones are not.
  EXPECT_EQ(body.bytes, kHalfBody.substr(0, body.bytes.size()));
}

// In each case the failure belongs to the send: no request handle comes back, and the last error
// tells the reasons apart.
TEST(FailuresTest, ResponsesThatAreNotHttpFailTheSend) {
  struct Case {
    const char* what;
    const char* response;  // null: close without a word
    DWORD error;
  };
  const Case cases[] = {
      {"garbage", "QUOTE ABC 12.34\r\n\r\n", ERROR_HTTP_INVALID_SERVER_RESPONSE},
      {"silence", nullptr, ERROR_INTERNET_CONNECTION_ABORTED},
      {"redirect loop", "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n", ERROR_HTTP_REDIRECT_FAILED},
      {"redirect elsewhere", "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/\r\nContent-Length: 0\r\n\r\n",
       ERROR_HTTP_REDIRECT_FAILED},
      // Plain HTTP only: a redirect must not start a TLS session either.
      {"redirect to https", "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n",
       ERROR_HTTP_REDIRECT_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Answers each request that arrives on the connection, so the redirect loop gets another 302
    // each time it follows /again. With a null response the loop stops after the first head, and
    // returning from the handler ends the connection without a reply.
    RawServer server([&](RawConnection& connection) {
      while (!connection.ReadRequestHead().empty() && c.response) connection.Send(c.response);
    });
    Client client = ConnectTo(server.port());
    ASSERT_TRUE(client.connection) << GetLastError();
    // Clears any error left by an earlier case, so the code checked below must come from this
    // send.
    SetLastError(0);
    UniqueHinternet request = ReturnsWithin(kWatchdog, [&] { return SendGet(client.connection.get(), "/q"); });
    EXPECT_FALSE(request);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

// Here the server keeps the connection open and says nothing, so only the client's own timeout can
// end the wait. Where that shows depends on whether the headers had arrived.
TEST(FailuresTest, StalledServerRunsIntoTheReceiveTimeout) {
  for (bool midBody : {false, true}) {
    SCOPED_TRACE(midBody ? "stalled mid-body" : "stalled before the headers");
    RawServer server([&](RawConnection& connection) {
      connection.ReadRequestHead();
      if (midBody) connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + kHalfBody);
      connection.Stall();
    });
    Client client = ConnectTo(server.port());
    ASSERT_TRUE(client.connection) << GetLastError();
    // Has to come before SendGet, because the request takes the value over from its connection.
    SetReceiveTimeout(client.connection.get(), 200);  // inherited by the request
    UniqueHinternet request = ReturnsWithin(kWatchdog, [&] { return SendGet(client.connection.get(), "/q"); });
    // Without headers the send itself is still waiting and fails. With them the send succeeds and
    // the timeout falls to the read.
    if (!midBody) {
      EXPECT_FALSE(request);
      EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
      continue;
    }
    ASSERT_TRUE(request) << GetLastError();
    Body body = ReturnsWithin(kWatchdog, [&] { return ReadAll(request.get(), 16); });
    EXPECT_EQ(body.error, ERROR_INTERNET_TIMEOUT);
    // Unlike after a reset, nothing sent may be lost: all 40 bytes are due before the timeout is
    // reported.
    EXPECT_EQ(body.bytes, kHalfBody);
  }
}

// The boundary is the largest signed 64-bit value, 2^63 - 1. A length above it is an invalid
// response, while the largest itself is valid and merely never reached by the 40 bytes sent.
TEST(FailuresTest, ContentLengthTooLargeToRepresentFailsTheRead) {
  struct Case {
    const char* length;
    DWORD error;  // of the read that ends the body
  };
  const Case cases[] = {
      {"99999999999999999999999", ERROR_HTTP_INVALID_SERVER_RESPONSE},
      {"9223372036854775808", ERROR_HTTP_INVALID_SERVER_RESPONSE},  // one past the largest
      {"9223372036854775807", ERROR_INTERNET_CONNECTION_ABORTED},   // the largest: a body cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    RawServer server([&](RawConnection& connection) {
      connection.ReadRequestHead();
      connection.Send(std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + c.length + "\r\n\r\n" + kHalfBody);
    });
    Client client = ConnectTo(server.port());
    ASSERT_TRUE(client.connection) << GetLastError();
    UniqueHinternet request = ReturnsWithin(kWatchdog, [&] { return SendGet(client.connection.get(), "/q"); });
    // Even an unusable length does not fail the send; the error is left for the read.
    ASSERT_TRUE(request) << GetLastError();
    Body body = ReturnsWithin(kWatchdog, [&] { return ReadAll(request.get(), 16); });
    EXPECT_EQ(body.error, c.error);
    // Only a prefix is required, since the number of bytes handed out before the error is left
    // open.
    EXPECT_EQ(body.bytes, kHalfBody.substr(0, body.bytes.size()));
  }
}

TEST(FailuresTest, TrickledResponseRunsIntoTheRequestTimeLimit) {
  // Each byte comes long before the receive timeout, but the whole response would take a minute.
  const std::string body = PatternBytes(1200);
  // The length is written out by hand and must stay equal to the size of the body above.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1200\r\n\r\n";
  for (bool headersToo : {false, true}) {
    SCOPED_TRACE(headersToo ? "headers trickled" : "body trickled");
    RawServer server([&](RawConnection& connection) {
      connection.ReadRequestHead();
      if (headersToo) {
        // The head alone is 41 bytes, about two seconds at 50 ms each, so the 400 ms limit expires
        // before the headers are complete and the send fails.
        connection.Trickle(head + body, 50ms);
        return;
      }
      connection.Send(head);
      connection.Trickle(body, 50ms);
    });
    Client client = ConnectTo(server.port());
    ASSERT_TRUE(client.connection) << GetLastError();
    // At 50 ms a byte, 400 ms leaves room for roughly eight body bytes out of 1200.
    SetRequestTimeLimit(client.connection.get(), 400);  // inherited by the request
    UniqueHinternet request = ReturnsWithin(kWatchdog, [&] { return SendGet(client.connection.get(), "/q"); });
    if (headersToo) {
      EXPECT_FALSE(request);
      EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
      continue;
    }
    ASSERT_TRUE(request) << GetLastError();
    Body got = ReturnsWithin(kWatchdog, [&] { return ReadAll(request.get(), 16); });
    EXPECT_EQ(got.error, ERROR_INTERNET_TIMEOUT);
    // Some bytes but not all proves that the limit struck during the body; the exact number
    // depends on timing and is not checked.
    EXPECT_FALSE(got.bytes.empty());
    EXPECT_LT(got.bytes.size(), body.size());
    EXPECT_EQ(got.bytes, body.substr(0, got.bytes.size()));
  }
}

}  // namespace
}  // namespace vantrel::test
