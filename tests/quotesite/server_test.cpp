// The executable as a client sees it: pages, keep-alive, statistics, bad requests, shutdown.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/quotesite/quotesite_process.h"
#include "tests/quotesite/raw_http.h"

namespace quotesite::testing {
namespace {

using namespace std::chrono_literals;

// A fixed seed and a fixed instant, so a page's text cannot move with the clock between two
// requests or two processes.
const std::vector<std::string> kFrozen = {"--seed", "11", "--at", "2026-03-02T15:30:00Z"};

// Waits until a /_stats counter reads `value`; the last reading.
long WaitForStat(const QuotesiteProcess& site, const std::string& name, long value) {
  // The steady clock keeps the 20 s limit independent of changes to the system time. On a timeout
  // the last reading is returned, not an error, so the caller's comparison fails and prints the
  // value really seen.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  long seen = site.Stat(name);
  while (seen != value && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    seen = site.Stat(name);
  }
  return seen;
}

// An unknown symbol or a missing ticker is still a page with status 200 and a message in it. The
// path that does not exist is the one case here that answers 404.
TEST(ServerTest, ServesEveryKindOfPage) {
  QuotesiteProcess site(kFrozen);
  struct Case {
    const char* target;
    int status;
    const char* type;
    const char* contains;
  };
  // The line breaks in "\nNRVL:US\n" require the symbol to stand on a line of its own in the page.
  // The request for korb%3Aln expects KORB:LN, so it covers both percent-decoding and the change
  // to upper case.
  const Case cases[] = {
      {"/", 200, "text/html", "Faulty symbols"},
      {"/apps/quote?ticker=NRVL:US", 200, "text/html", "\nNRVL:US\n"},
      {"/apps/quote?ticker=korb%3Aln", 200, "text/html", "\nKORB:LN\n"},
      {"/apps/quote?ticker=NVC500:IND", 200, "text/html", ">Value<"},
      {"/apps/quote?ticker=NOSUCH:US", 200, "text/html", "There is no quote for"},
      {"/apps/quote", 200, "text/html", "Enter a symbol"},
      {"/apps/cbuilder?ticker1=NRVL:US", 200, "text/html", "<polyline"},
      {"/apps/news?pid=conews&tkr=NRVL:US", 200, "text/html", "Company news: Northvale"},
      {"/_stats", 200, "application/json", "\"connections_accepted\":"},
      {"/no/such/page", 404, "text/html", "404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    RawResponse r = HttpGet(site.port(), c.target);
    // A failure here ends the whole test, so later targets are not tried; the EXPECT checks below
    // let the loop go on.
    ASSERT_EQ(r.ending, Ending::kComplete);
    EXPECT_EQ(r.status, c.status);
    // rfind with position 0 is a prefix test: "text/html; charset=utf-8" would pass for
    // "text/html". A missing header reads as an empty string and fails.
    EXPECT_EQ(r.headers["content-type"].rfind(c.type, 0), 0u) << r.headers["content-type"];
    EXPECT_NE(r.body.find(c.contains), std::string::npos);
  }
}

// Three comparisons for each target: twice from one process, so nothing may depend on how often a
// page was served; from a second process with the same arguments; and from a process with another
// seed, whose page must differ.
TEST(ServerTest, SameSeedAndTimeGiveByteIdenticalPages) {
  QuotesiteProcess a(kFrozen);
  QuotesiteProcess b(kFrozen);
  QuotesiteProcess other_seed({"--seed", "12", "--at", "2026-03-02T15:30:00Z"});
  for (const char* target : {"/apps/quote?ticker=NRVL:US", "/apps/quote?ticker=THMX:IND", "/apps/quote?ticker=HUGE1:JP",
                             "/apps/cbuilder?ticker1=7461:JP", "/apps/news?pid=conews&tkr=KORB:LN", "/"}) {
    SCOPED_TRACE(target);
    RawResponse first = HttpGet(a.port(), target);
    ASSERT_EQ(first.ending, Ending::kComplete);
    EXPECT_EQ(first.body, HttpGet(a.port(), target).body);
    EXPECT_EQ(first.body, HttpGet(b.port(), target).body);
    EXPECT_NE(first.body, HttpGet(other_seed.port(), target).body);
  }
}

// Checks keep-alive by counting: 210 requests on one connection may raise the count of accepted
// connections by one, plus one for the reading that observes it.
TEST(ServerTest, OneConnectionCarriesAWholePassAndIsCountedOnce) {
  QuotesiteProcess site(kFrozen);
  // Each reading of the counters is a connection and a request of its own.
  ASSERT_EQ(WaitForStat(site, "connections_open", 1), 1);
  // This reading already counts its own connection. If it gives 5, conn becomes the sixth and the
  // next reading the seventh, hence accepted + 2 below. Another reading between the two would
  // shift that sum.
  const long accepted = site.Stat("connections_accepted");
  {
    RawConnection conn(site.port());
    const char* tickers[] = {"NRVL:US", "NOSUCH:US", "E404A:US", "THMX:IND", "EMPTY1:US", "CHUNK1:LN", "e500:US"};
    // 210 requests are 30 rounds of the 7 tickers, so pages of each kind follow one another on the
    // same connection many times.
    for (int i = 0; i < 210; ++i) {
      ASSERT_TRUE(conn.Send(GetRequest(std::string("/apps/quote?ticker=") + tickers[i % 7])));
      RawResponse r = conn.Read();
      ASSERT_EQ(r.ending, Ending::kComplete) << i;
    }
    EXPECT_EQ(site.Stat("connections_accepted"), accepted + 2);
    // The two are conn and the reading itself. It polls because the connection of the reading
    // before may still be counted as open for a moment.
    EXPECT_EQ(WaitForStat(site, "connections_open", 2), 2);
  }
  EXPECT_EQ(WaitForStat(site, "connections_open", 1), 1);
  // Each of the 210 requests counts under its path without the query, whatever its ticker led to.
  // The counter readings go to another path and do not add to it.
  EXPECT_EQ(site.Stat("/apps/quote"), 210);
}

// The requests leave in one write, so the server may have later ones in hand while it answers the
// first. Read keeps surplus bytes buffered, which lets three calls split the replies again.
TEST(ServerTest, PipelinedRequestsAreAnsweredInOrder) {
  QuotesiteProcess site(kFrozen);
  RawConnection conn(site.port());
  // The 404 in the middle must not end the connection. The last request passes false for
  // keep_alive, and its reply has to confirm this with "Connection: close".
  ASSERT_TRUE(conn.Send(GetRequest("/apps/quote?ticker=NRVL:US") + GetRequest("/no/such") +
                        GetRequest("/apps/quote?ticker=KORB:LN", false)));
  EXPECT_NE(conn.Read().body.find("\nNRVL:US\n"), std::string::npos);
  EXPECT_EQ(conn.Read().status, 404);
  RawResponse last = conn.Read();
  EXPECT_NE(last.body.find("\nKORB:LN\n"), std::string::npos);
  EXPECT_EQ(last.headers["connection"], "close");
}

TEST(ServerTest, BadRequestsGetAnAnswerAndServingGoesOn) {
  QuotesiteProcess site(kFrozen);
  struct Case {
    std::string request;
    int status;
  };
  // Odd bytes or bad escapes in a ticker still give a page with 200. Length decides the rest: a
  // ticker of 6000 characters is served, one of 9000 gets 414, and a header of 20000 characters
  // gets 400.
  const Case cases[] = {
      {"HELLO\r\n\r\n", 400},
      {"GET\r\n\r\n", 400},
      {"GET /apps/quote?ticker=%00%0D%0A%3Cscript%3E HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"GET /apps/quote?ticker=" + std::string(6000, 'A') + " HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"GET /apps/quote?ticker=" + std::string(9000, 'A') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {"GET /apps/quote?ticker=A\x01\x7f\xff HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"GET /apps/quote?ticker=%ZZ&ticker=&&== HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"GET / HTTP/1.0\r\n\r\n", 200},
      {"POST /apps/quote HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", 404},
      {"GET /apps/quote?ticker=NRVL:US HTTP/1.1\r\nX-Long: " + std::string(20000, 'h') + "\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 60));
    // Each case needs its own connection, since after a 400 the server closes it and nothing more
    // could be asked there.
    RawConnection conn(site.port());
    ASSERT_TRUE(conn.Send(c.request));
    RawResponse r = conn.Read();
    EXPECT_EQ(r.status, c.status);
    // The case with %3Cscript%3E decodes to a script tag; the page must not hand it back as
    // markup.
    EXPECT_EQ(r.body.find("<script>"), std::string::npos);
    if (c.status == 400) {
      // The server cannot know where a request it could not parse ends: it answers once and closes.
      EXPECT_EQ(r.headers["connection"], "close");
      EXPECT_EQ(conn.ReadRaw(1, 5s), "");
    }
    // A fresh connection after each case shows that the bad request left the server able to serve
    // others.
    RawResponse healthy = HttpGet(site.port(), "/apps/quote?ticker=NRVL:US");
    EXPECT_EQ(healthy.ending, Ending::kComplete);
    EXPECT_EQ(healthy.status, 200);
  }
  // A client that sends half a request and leaves costs nothing lasting.
  {
    RawConnection conn(site.port());
    conn.Send("GET /apps/quo");
  }
  EXPECT_EQ(HttpGet(site.port(), "/").status, 200);
}

// The parameter is the number of the signal that asks the server to stop.
class ShutdownTest : public ::testing::TestWithParam<int> {};

// Sets up three connections in different states before the signal: one waiting for an answer that
// does not complete, one idle after a full answer, and one with half a request sent. None of them
// may hold up the exit or change its status.
TEST_P(ShutdownTest, StopsCleanlyWhileConnectionsAreBusyOrIdle) {
  QuotesiteProcess site(kFrozen);
  RawConnection stalled(site.port());
  stalled.Send(GetRequest("/apps/quote?ticker=STALLHEAD1:US"));
  RawConnection idle(site.port());
  idle.Send(GetRequest("/"));
  // Reading the whole answer first makes this connection truly idle rather than busy when the
  // signal comes.
  ASSERT_EQ(idle.Read().ending, Ending::kComplete);
  RawConnection half(site.port());
  half.Send("GET /apps/quote?tic");
  // Without this wait the signal could arrive before the server has accepted the three
  // connections, and the test would not cover the states it sets up.
  ASSERT_EQ(WaitForStat(site, "connections_open", 4), 4);  // the three and the reading itself

  const int status = site.Stop(GetParam());
  ASSERT_NE(status, -1) << "did not stop";
  // A process killed by the signal itself has no exit status and fails here; the server has to
  // handle the signal and then return 0.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The waiting client must see an orderly close before its answer was complete, neither a reset
  // nor silence until its own timeout.
  EXPECT_EQ(stalled.Read(10s).ending, Ending::kClosedEarly);
}

// The lambda makes the test names end in the signal's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Signals, ShutdownTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(param_info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

TEST(ServerTest, LogsOneLinePerRequestUnlessQuiet) {
  // The process id in the name keeps test processes running at the same time from sharing a log
  // file.
  const std::string log = ::testing::TempDir() + "quotesite_log_" + std::to_string(getpid()) + ".txt";
  {
    QuotesiteProcess site(kFrozen, log);
    RawConnection conn(site.port());
    // The last target holds the raw bytes 0x01 and 0x1b. The log must show them as the visible
    // text \x01\x1B, with a backslash and hex digits.
    for (const char* target : {"/apps/quote?ticker=NRVL:US", "/no/such", "/apps/quote?ticker=A\x01\x1b"}) {
      conn.Send(GetRequest(target));
      ASSERT_EQ(conn.Read().ending, Ending::kComplete);
    }
    // Sent last because a request that cannot be parsed ends the connection.
    conn.Send("BROKEN\r\n\r\n");
    EXPECT_EQ(conn.Read().status, 400);
  }
  std::FILE* file = std::fopen(log.c_str(), "r");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> lines;
  char line[4096];
  while (std::fgets(line, sizeof line, file) != nullptr) lines.emplace_back(line);
  std::fclose(file);
  std::remove(log.c_str());
  // One start-up line, three good requests and one malformed one make 5. The count comes before
  // the indexing below, which needs all five elements.
  ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);  // the start-up line, then one per request
  EXPECT_NE(lines[0].find("serving http://127.0.0.1:"), std::string::npos);
  EXPECT_NE(lines[1].find("\"GET /apps/quote?ticker=NRVL:US HTTP/1.1\" 200 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"GET /no/such HTTP/1.1\" 404 "), std::string::npos) << lines[2];
  // Whatever the client sent, the log line stays one printable line.
  EXPECT_NE(lines[3].find(R"(ticker=A\x01\x1B HTTP/1.1" 200)"), std::string::npos) << lines[3];
  // A request that could not be parsed has no method or target to show, so fixed text stands in
  // their place; it still gets its line and its status.
  EXPECT_NE(lines[4].find("(malformed request)\" 400"), std::string::npos) << lines[4];
}

TEST(CommandLineTest, HelpAndBadArgumentsExitWithoutServing) {
  // QUOTESITE_PATH has to be a string literal, as it is joined with the arguments at compile time.
  EXPECT_EQ(std::system(QUOTESITE_PATH " --help >/dev/null"), 0);
  // 99999 lies above 65535, the highest port. std::system returns a wait status, so the exit code
  // 2 has to be taken out with WEXITSTATUS.
  const int bad = std::system(QUOTESITE_PATH " --port 99999 2>/dev/null");
  EXPECT_TRUE(WIFEXITED(bad));
  EXPECT_EQ(WEXITSTATUS(bad), 2);
}

}  // namespace
}  // namespace quotesite::testing
