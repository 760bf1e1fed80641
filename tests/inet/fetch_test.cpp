// Well-formed exchanges with a real HTTP server: bodies, statuses, redirects, request headers and
// keep-alive.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/inet/inet_test_support.h"
#include "tests/inet/test_servers.h"

namespace vantrel::test {
namespace {

// Runs a real HTTP server and one client connection to it for each test. The handlers capture this
// and read the two body strings, so those are declared before the server and outlive it; the
// client, declared last, goes first.
class FetchTest : public ::testing::Test {
 protected:
  // Registers the routes before the server starts, and connects only once it has a port. If the
  // final assertion fails, the test body is not run.
  void SetUp() override {
    auto& routes = server_.routes();
    routes.Get("/fixed", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(fixed_, "text/plain");
    });
    routes.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
      // The provider is called repeatedly with the offset reached so far. Offset 0 gives 1 byte,
      // offset 1 gives 2, offset 3 gives 4, and so on up to 1024 at offset 1023; offset 2047 then
      // gives 2047 % 1777 + 1 = 271. The minimum clips the last piece to what is left.
      res.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
        // Uneven pieces, so chunk boundaries fall anywhere in the reader's buffer.
        const std::size_t piece = std::min<std::size_t>(1 + offset % 1777, fixed_.size() - offset);
        sink.write(fixed_.data() + offset, piece);
        // The clipped last piece lands exactly on the size, and done() then ends the chunked body.
        // Returning true only means that the transfer goes on.
        if (offset + piece == fixed_.size()) sink.done();
        return true;
      });
    });
    routes.Get("/large", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(large_, "application/octet-stream");
    });
    routes.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such symbol", "text/plain");
    });
    routes.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    routes.Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content("moved here", "text/plain"); });
    routes.Get("/echo-headers", [](const httplib::Request& req, httplib::Response& res) {
      std::string text;
      // One "name: value" line for each header, ended by a newline, which the header tests rely on
      // when they search the text.
      for (const auto& [name, value] : req.headers) text += name + ": " + value + "\n";
      res.set_content(text, "text/plain");
    });
    routes.Get("/peer", [](const httplib::Request& req, httplib::Response& res) {
      // The client's port stands for its TCP connection: a new connection would show up as a
      // different port.
      res.set_content(std::to_string(req.remote_port), "text/plain");
    });
    routes.Post("/echo-body", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    server_.Start();
    client_ = ConnectTo(server_.port());
    ASSERT_TRUE(client_.connection) << GetLastError();
  }

  // Fetches a path and returns its whole body. It uses EXPECT because ASSERT cannot be used in a
  // function that returns a value; a failed send is recorded and gives an empty string.
  std::string Get(const char* path, DWORD chunk = 4096) {
    UniqueHinternet request = SendGet(client_.connection.get(), path);
    EXPECT_TRUE(request) << path << ": " << GetLastError();
    if (!request) return {};
    Body body = ReadAll(request.get(), chunk);
    EXPECT_EQ(body.error, ERROR_SUCCESS) << path;
    return body.bytes;
  }

  const std::string fixed_ = PatternBytes(100'000);
  const std::string large_ = PatternBytes(3 * 1024 * 1024);  // well past the client's buffer limit
  HttpServer server_;
  Client client_;
};

TEST_F(FetchTest, BodiesReadInAnyChunkSizeEqualWhatWasServed) {
  struct Case {
    const char* path;
    DWORD chunk;
    // A reference to the fixture's string, so the 3 MiB body is not copied into each case.
    const std::string& expected;
  };
  // The sizes run from a single byte per read to 65536, which still cannot take the 100,000-byte
  // body in one call. /large checks that a body bigger than the client will buffer arrives whole.
  const Case cases[] = {
      {"/fixed", 1, fixed_},   {"/fixed", 7, fixed_},     {"/fixed", 65536, fixed_},
      {"/chunked", 5, fixed_}, {"/chunked", 4096, fixed_}, {"/large", 1000, large_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in chunks of " + std::to_string(c.chunk));
    // Compared inside EXPECT_TRUE so that a mismatch does not print bodies of up to 3 MiB.
    EXPECT_TRUE(Get(c.path, c.chunk) == c.expected);
  }
}

TEST_F(FetchTest, EmptyBodyEndsAtOnce) {
  UniqueHinternet request = SendGet(client_.connection.get(), "/empty");
  ASSERT_TRUE(request) << GetLastError();
  char buffer[16];
  // Starts at a value other than zero, so the check below proves that the call wrote the count.
  // Success with zero bytes is how the end of a body is reported.
  DWORD got = 99;
  EXPECT_TRUE(InternetReadFile(request.get(), buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 0u);
}

TEST_F(FetchTest, ErrorStatusIsNotAFailureAndItsBodyIsReadable) {
  UniqueHinternet request = SendGet(client_.connection.get(), "/missing");
  ASSERT_TRUE(request) << GetLastError();
  EXPECT_EQ(StatusCode(request.get()), HTTP_STATUS_NOT_FOUND);
  // The same status read as text: length goes in as the buffer size and comes back as 3, the
  // characters without the terminator.
  char text[32];
  DWORD length = sizeof text;
  ASSERT_TRUE(HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
  EXPECT_EQ(std::string(text, length), "404");
  Body body = ReadAll(request.get(), 3);
  EXPECT_EQ(body.error, ERROR_SUCCESS);
  EXPECT_EQ(body.bytes, "no such symbol");
}

TEST_F(FetchTest, RedirectIsFollowedUnlessTurnedOff) {
  UniqueHinternet followed = SendGet(client_.connection.get(), "/old");
  ASSERT_TRUE(followed) << GetLastError();
  EXPECT_EQ(StatusCode(followed.get()), HTTP_STATUS_OK);
  EXPECT_EQ(ReadAll(followed.get(), 64).bytes, "moved here");

  // With the flag the 302 itself becomes the result, and its Location header can be queried.
  UniqueHinternet kept = SendGet(client_.connection.get(), "/old", INTERNET_FLAG_NO_AUTO_REDIRECT);
  ASSERT_TRUE(kept) << GetLastError();
  EXPECT_EQ(StatusCode(kept.get()), 302u);
  char location[64];
  DWORD length = sizeof location;
  ASSERT_TRUE(HttpQueryInfoA(kept.get(), HTTP_QUERY_LOCATION, location, &length, nullptr));
  EXPECT_EQ(std::string(location, length), "/new");
}

TEST_F(FetchTest, RequestCarriesAgentFlagHeadersAndCallerHeaders) {
  struct Case {
    DWORD flags;
    const WCHAR* headers;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // The first case shows that the cache headers are absent by default, the second that the flags
  // add them, and the third that caller headers are passed on without bringing them in.
  const Case cases[] = {
      {0, nullptr, {"User-Agent: VantrelTest/1.0"}, {"Pragma", "Cache-Control"}},
      {INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_UI | INTERNET_FLAG_PRAGMA_NOCACHE,
       nullptr,
       {"Pragma: no-cache", "Cache-Control: no-cache"},
       {}},
      {0, u"X-Symbol: ABC\r\nX-Market: 2\r\n", {"X-Symbol: ABC", "X-Market: 2"}, {"Pragma"}},
  };
  for (const Case& c : cases) {
    UniqueHinternet request = SendGet(client_.connection.get(), "/echo-headers", c.flags, c.headers);
    ASSERT_TRUE(request) << GetLastError();
    const std::string seen = ReadAll(request.get(), 512).bytes;
    // The added newline makes the value match to its end, so "X-Market: 2" would not be satisfied
    // by "X-Market: 20".
    for (const std::string& line : c.present) EXPECT_NE(seen.find(line + "\n"), std::string::npos) << line << " in\n" << seen;
    for (const std::string& name : c.absent) EXPECT_EQ(seen.find(name + ":"), std::string::npos) << name << " in\n" << seen;
  }
}

TEST_F(FetchTest, HeadersLengthLimitsTheCallerHeaders) {
  UniqueHinternet request(HttpOpenRequestA(client_.connection.get(), "GET", "/echo-headers", nullptr, nullptr, nullptr, 0, 0));
  ASSERT_TRUE(request);
  const std::u16string headers = u"X-Kept: 1\r\nX-Cut: 2\r\n";
  // "X-Kept: 1" and its line break are 9 + 2 = 11 characters, so the length ends just before
  // X-Cut. It counts UTF-16 units, not bytes; 22 would let the second header through.
  ASSERT_TRUE(HttpSendRequestW(request.get(), headers.c_str(), 11, nullptr, 0)) << GetLastError();
  const std::string seen = ReadAll(request.get(), 512).bytes;
  EXPECT_NE(seen.find("X-Kept: 1"), std::string::npos);
  EXPECT_EQ(seen.find("X-Cut"), std::string::npos);
}

TEST_F(FetchTest, PostSendsItsBodyAndHeadHasNone) {
  UniqueHinternet post(HttpOpenRequestA(client_.connection.get(), "POST", "/echo-body", nullptr, nullptr, nullptr, 0, 0));
  ASSERT_TRUE(post);
  char form[] = "symbols=ABC,DEF";
  // A headers length of -1 means the string is null-terminated. The body has an explicit length,
  // and sizeof form - 1 = 15 keeps the terminator out of it.
  ASSERT_TRUE(HttpSendRequestA(post.get(), "Content-Type: application/x-www-form-urlencoded", static_cast<DWORD>(-1),
                               form, sizeof form - 1))
      << GetLastError();
  EXPECT_EQ(ReadAll(post.get(), 64).bytes, "symbols=ABC,DEF");

  // A HEAD reply describes the body of /fixed without sending it, so the read must report a normal
  // end with no bytes instead of waiting for data.
  UniqueHinternet head(HttpOpenRequestA(client_.connection.get(), "HEAD", "/fixed", nullptr, nullptr, nullptr, 0, 0));
  ASSERT_TRUE(head);
  ASSERT_TRUE(HttpSendRequestW(head.get(), nullptr, 0, nullptr, 0)) << GetLastError();
  EXPECT_EQ(StatusCode(head.get()), HTTP_STATUS_OK);
  Body body = ReadAll(head.get(), 64);
  EXPECT_EQ(body.error, ERROR_SUCCESS);
  EXPECT_EQ(body.bytes, "");
}

TEST_F(FetchTest, ManyRequestsOnOneConnectionShareOneTcpConnection) {
  std::set<std::string> peers;
  // Each request is read to its end and closed before the next starts, so one connection can serve
  // all 200.
  for (int i = 0; i < 200; ++i) peers.insert(Get("/peer"));
  EXPECT_EQ(peers.size(), 1u);
  // Get returns an empty string on failure, and 200 failures would also collapse into a single
  // entry; this rules that out.
  EXPECT_EQ(peers.count(""), 0u);
}

// Both requests are sent before either body is read, so neither may depend on the other being
// finished first.
TEST_F(FetchTest, TwoRequestsOpenAtOnceOnOneConnectionBothComplete) {
  UniqueHinternet first = SendGet(client_.connection.get(), "/fixed");
  UniqueHinternet second = SendGet(client_.connection.get(), "/chunked");
  ASSERT_TRUE(first && second) << GetLastError();
  std::string a, b;
  char buffer[1000];
  // Takes up to 1000 bytes from each request in turn and stops after a round in which both return
  // none. The one that ends first is read again meanwhile, and must go on reporting success with
  // zero bytes.
  for (bool more = true; more;) {
    more = false;
    for (auto [request, out] : {std::pair{first.get(), &a}, std::pair{second.get(), &b}}) {
      DWORD got = 0;
      ASSERT_TRUE(InternetReadFile(request, buffer, sizeof buffer, &got)) << GetLastError();
      out->append(buffer, got);
      more = more || got > 0;
    }
  }
  EXPECT_TRUE(a == fixed_);
  EXPECT_TRUE(b == fixed_);
}

TEST_F(FetchTest, QueryInfoReportsSizesAndMissingHeaders) {
  UniqueHinternet request = SendGet(client_.connection.get(), "/fixed");
  ASSERT_TRUE(request) << GetLastError();

  DWORD contentLength = 0;
  DWORD length = sizeof contentLength;
  ASSERT_TRUE(HttpQueryInfoA(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &contentLength, &length,
                             nullptr));
  EXPECT_EQ(contentLength, fixed_.size());

  char small[4];
  length = sizeof small;
  // Four bytes cannot hold the value, so the call fails and sets length to the size needed. That
  // size includes the terminator, 10 + 1 = 11, unlike the length returned on success.
  EXPECT_FALSE(HttpQueryInfoA(request.get(), HTTP_QUERY_CONTENT_TYPE, small, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, sizeof "text/plain");

  // For a custom query the buffer carries the header's name in and would carry its value out, so
  // it has to be writable.
  char custom[64] = "X-Not-There";
  length = sizeof custom;
  EXPECT_FALSE(HttpQueryInfoA(request.get(), HTTP_QUERY_CUSTOM, custom, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
}

}  // namespace
}  // namespace vantrel::test
