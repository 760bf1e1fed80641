// Handle validation and the parent-closes-children rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/inet/inet_test_support.h"
#include "tests/inet/test_servers.h"

namespace vantrel::test {
namespace {

// Every entry point, given h; true when the call reported success.
struct Call {
  const char* name;
  // Takes only the handle. The other arguments are fixed and acceptable, so a refusal can be put
  // down to the handle.
  std::function<bool(HINTERNET)> run;
};

// The order matters: HandleOfTheWrongKindIsRefused picks entries by index, 0 for connect, 1 for
// open request, 2 for send and 3 for read. New entries belong at the end, or those indices must
// change too.
const Call kCalls[] = {
    {"InternetConnectA",
     [](HINTERNET h) {
       // A refused handle means that port 1 is never contacted, so nothing needs to listen there.
       return InternetConnectA(h, "127.0.0.1", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0) != nullptr;
     }},
    {"HttpOpenRequestA",
     [](HINTERNET h) { return HttpOpenRequestA(h, "GET", "/", nullptr, nullptr, nullptr, 0, 0) != nullptr; }},
    {"HttpSendRequestW", [](HINTERNET h) { return HttpSendRequestW(h, nullptr, 0, nullptr, 0) != FALSE; }},
    {"InternetReadFile",
     [](HINTERNET h) {
       char buffer[8];
       DWORD got = 0;
       return InternetReadFile(h, buffer, sizeof buffer, &got) != FALSE;
     }},
    {"HttpQueryInfoA",
     [](HINTERNET h) {
       DWORD status = 0, length = sizeof status;
       return HttpQueryInfoA(h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr) != FALSE;
     }},
    {"InternetCloseHandle", [](HINTERNET h) { return InternetCloseHandle(h) != FALSE; }},
};

// Serves a single nine-byte body at /quote, short enough to compare whole and long enough to be
// left half read.
class HandlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/quote", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ABC 12.34", "text/plain");
    });
    server_.Start();
  }

  HttpServer server_;
};

// Runs each entry point on four values that are not live handles: null, the address of a local
// variable, a made-up address and a handle already closed. The last also covers closing a handle
// twice.
TEST_F(HandlesTest, BogusNullAndClosedHandlesFailWithInvalidHandle) {
  HINTERNET closed = InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  ASSERT_TRUE(closed);
  ASSERT_TRUE(InternetCloseHandle(closed));
  // Its address is readable memory but was never given out as a handle, so being able to read it
  // must not be enough to pass as one.
  int stackValue = 0;
  for (HINTERNET handle : {static_cast<HINTERNET>(nullptr), static_cast<HINTERNET>(&stackValue),
                           reinterpret_cast<HINTERNET>(std::uintptr_t{0xDEADBEE0}), closed}) {
    for (const Call& call : kCalls) {
      // Reset before each call, because the expected code is the same throughout and one left by
      // the previous call would hide a call that sets none.
      SetLastError(0);
      EXPECT_FALSE(call.run(handle)) << call.name;
      EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << call.name << " on " << handle;
    }
  }
}

// The handles here are live but of another kind, which has its own error code, distinct from the
// one for an invalid handle.
TEST_F(HandlesTest, HandleOfTheWrongKindIsRefused) {
  Client client = ConnectTo(server_.port());
  ASSERT_TRUE(client.connection) << GetLastError();
  UniqueHinternet request(HttpOpenRequestA(client.connection.get(), "GET", "/quote", nullptr, nullptr, nullptr, 0, 0));
  ASSERT_TRUE(request);
  // Index into kCalls, and a handle that call does not take.
  const HINTERNET session = client.session.get(), connection = client.connection.get(), req = request.get();
  const std::pair<int, HINTERNET> wrong[] = {{0, connection}, {0, req},     {1, session}, {1, req},
                                             {2, session},    {2, connection}, {3, connection}};
  // The pair {0, connection}, for example, asks InternetConnectA to work on a connection where it
  // needs a session.
  for (auto [index, handle] : wrong) {
    SetLastError(0);
    EXPECT_FALSE(kCalls[index].run(handle)) << kCalls[index].name;
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE) << kCalls[index].name;
  }
  // Nothing above disturbed the request.
  ASSERT_TRUE(HttpSendRequestW(req, nullptr, 0, nullptr, 0)) << GetLastError();
  // The request was opened before the refused calls and sent after them; getting the full body
  // shows that it kept its state.
  EXPECT_EQ(ReadAll(req, 64).bytes, "ABC 12.34");
}

// Covers children in two states, one sent and partly read and one never sent, and closes either
// their direct parent or the session above it.
TEST_F(HandlesTest, ClosingAParentClosesItsChildren) {
  for (bool closeSession : {true, false}) {
    SCOPED_TRACE(closeSession ? "closing the session" : "closing the connection");
    Client client = ConnectTo(server_.port());
    ASSERT_TRUE(client.connection) << GetLastError();
    // Ownership is released because closing the parent is meant to close this handle; an owner
    // would try to close it again at the end of the pass.
    HINTERNET sent = SendGet(client.connection.get(), "/quote").release();
    ASSERT_TRUE(sent) << GetLastError();
    HINTERNET unsent = HttpOpenRequestA(client.connection.get(), "GET", "/quote", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(unsent);
    char buffer[4];
    DWORD got = 0;
    // Reads at most 4 of the 9 bytes, so the parent is closed while the body is unfinished.
    ASSERT_TRUE(InternetReadFile(sent, buffer, sizeof buffer, &got));  // mid-body

    // Keeps the raw value, since the wrapper gives it up when the connection is the one being
    // closed.
    HINTERNET connection = client.connection.get();
    // release() hands the handle over to this explicit close, so the wrapper does not close it a
    // second time.
    ASSERT_TRUE(InternetCloseHandle(closeSession ? client.session.release() : client.connection.release()));

    EXPECT_FALSE(InternetReadFile(sent, buffer, sizeof buffer, &got));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(HttpSendRequestW(unsent, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Closing a child fails as well: it went with its parent and is no longer a handle of its own.
    EXPECT_FALSE(InternetCloseHandle(sent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Closing the session has to reach two levels down, so the connection is refused too and not
    // just its requests.
    if (closeSession) {
      EXPECT_FALSE(HttpOpenRequestA(connection, "GET", "/quote", nullptr, nullptr, nullptr, 0, 0));
      EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    } else {
      // The session outlives its closed connection and can open another.
      UniqueHinternet again(InternetConnectA(client.session.get(), "127.0.0.1", server_.port(), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0));
      EXPECT_TRUE(again) << GetLastError();
    }
  }
}

TEST_F(HandlesTest, ClosingARequestLeavesItsConnectionUsable) {
  Client client = ConnectTo(server_.port());
  ASSERT_TRUE(client.connection) << GetLastError();
  for (int i = 0; i < 3; ++i) {
    // Goes out of scope at the end of each pass, which closes it. Three passes abandon three
    // bodies in a row on the same connection.
    UniqueHinternet abandoned = SendGet(client.connection.get(), "/quote");
    ASSERT_TRUE(abandoned) << GetLastError();
    // Closed with the body unread: the next request must not see its leftovers.
  }
  UniqueHinternet request = SendGet(client.connection.get(), "/quote");
  ASSERT_TRUE(request) << GetLastError();
  // Comparing the whole body catches both leftovers in front of it and a reply that belongs to an
  // abandoned request.
  EXPECT_EQ(ReadAll(request.get(), 64).bytes, "ABC 12.34");
}

TEST_F(HandlesTest, BadArgumentsAreRefused) {
  Client client = ConnectTo(server_.port());
  ASSERT_TRUE(client.connection) << GetLastError();
  HINTERNET connection = client.connection.get();
  struct Case {
    const char* what;
    // Returns true when the call succeeded, so each case is expected to return false and leave its
    // error behind.
    std::function<bool()> run;
    DWORD error;
  };
  const Case cases[] = {
      {"unknown access type", [] { return InternetOpenA("t", 7, nullptr, nullptr, 0) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"proxy type without a proxy",
       [] { return InternetOpenA("t", INTERNET_OPEN_TYPE_PROXY, nullptr, nullptr, 0) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"asynchronous mode",
       [] { return InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"no server name",
       [&] {
         return InternetConnectA(client.session.get(), "", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0) != nullptr;
       },
       ERROR_INVALID_PARAMETER},
      {"a service other than HTTP",
       [&] { return InternetConnectA(client.session.get(), "127.0.0.1", 21, nullptr, nullptr, 1, 0, 0) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"unsupported verb",
       [&] { return HttpOpenRequestA(connection, "DELETE", "/", nullptr, nullptr, nullptr, 0, 0) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"unsupported version",
       [&] { return HttpOpenRequestA(connection, "GET", "/", "HTTP/2", nullptr, nullptr, 0, 0) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"read before send",
       [&] {
         // Opened but never sent: the handle is valid and of the right kind, and only its state is
         // wrong. It is closed as the lambda returns, before the error is checked, so a successful
         // close must leave the last error alone.
         UniqueHinternet request(HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0));
         char buffer[4];
         DWORD got = 0;
         return InternetReadFile(request.get(), buffer, sizeof buffer, &got) != FALSE;
       },
       ERROR_INTERNET_INCORRECT_HANDLE_STATE},
      {"second send",
       [&] {
         // SendGet has already sent this request, and a request can be sent only once. As above,
         // the error has to survive the close.
         UniqueHinternet request = SendGet(connection, "/quote");
         return HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0) != FALSE;
       },
       ERROR_INTERNET_INCORRECT_HANDLE_STATE},
      {"unknown option",
       [&] {
         DWORD value = 1;
         // The handle, value and size are all well formed, which leaves the option number as the
         // one thing to refuse.
         return InternetSetOptionA(connection, 77, &value, sizeof value) != FALSE;
       },
       ERROR_INTERNET_INVALID_OPTION},
  };
  for (const Case& c : cases) {
    // Several neighbouring cases expect the same code, so without the reset one that set no error
    // could pass on its predecessor's.
    SetLastError(0);
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

}  // namespace
}  // namespace vantrel::test
