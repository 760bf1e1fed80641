// Each fault-mode prefix as a raw client sees it, checked byte for byte against the page the
// market renders in-process for the same seed and time.
#include <gtest/gtest.h>

#include <thread>

#include "quotesite/clock.h"
#include "quotesite/fault_delivery.h"
#include "quotesite/quote_page.h"
#include "tests/quotesite/quotesite_process.h"
#include "tests/quotesite/raw_http.h"

namespace quotesite::testing {
namespace {

using namespace std::chrono_literals;

// The server is started with this fixed time, so its pages do not depend on when the test runs.
constexpr const char* kAt = "2026-03-02T15:30:00Z";
constexpr std::uint64_t kSeed = 11;

// The page the server renders for `ticker` with the fixture's seed and time.
std::string ExpectedPage(const std::string& ticker, std::size_t pad = 0) {
  // A second Market with the same seed and time must produce the same quotes as the one in the
  // server process; the byte comparisons rest on that. The ticker has to be one that Resolve
  // knows, because the result is dereferenced unchecked.
  Market market(kSeed);
  const std::int64_t now = *ParseIsoTime(kAt);
  const Listing listing = *market.Resolve(ticker);
  return RenderQuotePage({market, now}, listing.instrument, market.QuoteAt(listing.instrument, now), {pad});
}

// Polls every 20 ms for up to 20 seconds and returns the last count seen, reached or not. Callers
// compare it themselves, so a failure shows the actual number.
long WaitForOpenConnections(const QuotesiteProcess& site, long value) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  long seen = site.Stat("connections_open");
  while (seen != value && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    seen = site.Stat("connections_open");
  }
  return seen;
}

class FaultTest : public ::testing::Test {
 protected:
  // One server process serves all tests of a suite. CutTest is a suite of its own and inherits
  // this function, so it starts another process into the same static pointer after the earlier
  // suite has deleted its own.
  static void SetUpTestSuite() {
    site_ = new QuotesiteProcess({"--seed", std::to_string(kSeed), "--at", kAt, "--trickle-ms", "0"});
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }
  // One request on a fresh connection, read for at most `timeout`.
  static RawResponse Fetch(const std::string& ticker, std::chrono::milliseconds timeout = 30s) {
    return HttpGet(site_->port(), "/apps/quote?ticker=" + ticker, timeout);
  }
  void TearDown() override {
    // Faulty and healthy symbols share the server: a healthy page still comes whole.
    RawResponse healthy = Fetch("NRVL:US");
    EXPECT_EQ(healthy.ending, Ending::kComplete);
    EXPECT_EQ(healthy.body, ExpectedPage("NRVL:US"));
  }
  static QuotesiteProcess* site_;
};

QuotesiteProcess* FaultTest::site_ = nullptr;

TEST_F(FaultTest, StallHeadSendsNothingUntilTheClientLeaves) {
  const long open = WaitForOpenConnections(*site_, 1);
  {
    RawConnection conn(site_->port());
    conn.Send(GetRequest("/apps/quote?ticker=STALLHEAD1:US"));
    // Waits 1.5 seconds for a single byte; an empty result means that not even the status line was
    // sent.
    EXPECT_EQ(conn.ReadRaw(1, 1500ms), "");
    EXPECT_EQ(WaitForOpenConnections(*site_, open + 1), open + 1);
  }
  // The inner scope has closed the client's socket, so the server must notice this while stalled
  // and give the connection up.
  EXPECT_EQ(WaitForOpenConnections(*site_, open), open);
}

TEST_F(FaultTest, StallBodySendsHalfThePageThenWaits) {
  const std::string page = ExpectedPage("STALLBODY1:US");
  // The lower-case ticker must select the same fault and the same page as the upper-case one. The
  // short timeout is what ends this read, since the server keeps the connection open.
  RawResponse r = Fetch("stallbody1:us", 1500ms);
  EXPECT_EQ(r.ending, Ending::kTimedOut);
  EXPECT_EQ(r.status, 200);
  // The full length is announced although half is sent, so the client knows that more should come.
  EXPECT_EQ(r.headers["content-length"], std::to_string(page.size()));
  EXPECT_EQ(r.body, page.substr(0, page.size() / 2));
}

struct CutCase {
  const char* ticker;
  // True when the cut falls right after a "<", so that the received page ends inside a tag; false
  // for a cut at the exact middle.
  bool at_open_bracket;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.ticker; }

class CutTest : public FaultTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutTest, ClosesMidBodyAfterAnnouncingTheFullLength) {
  const std::string page = ExpectedPage(GetParam().ticker);
  RawResponse r = Fetch(GetParam().ticker);
  EXPECT_EQ(r.ending, Ending::kClosedEarly);
  EXPECT_EQ(r.headers["content-length"], std::to_string(page.size()));
  // Looks for the first "<" from the middle on and includes it. In a page of 1000 bytes with that
  // bracket at index 510, the cut is 511.
  const std::size_t cut = GetParam().at_open_bracket ? page.find('<', page.size() / 2) + 1 : page.size() / 2;
  EXPECT_EQ(r.body, page.substr(0, cut));
  if (GetParam().at_open_bracket) {
    EXPECT_EQ(r.body.back(), '<');
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, CutTest,
                         ::testing::Values(CutCase{"TRUNC1:US", false}, CutCase{"TRUNCLT1:US", true},
                                           CutCase{"trunc9:ind", false}));

TEST_F(FaultTest, ResetAbortsTheConnection) {
  RawResponse r = Fetch("RESET1:US");
  EXPECT_EQ(r.ending, Ending::kReset);
  // No status is expected here, unlike the cut pages, which deliver their headers and part of the
  // body first.
  EXPECT_EQ(r.status, 0);
}

TEST_F(FaultTest, EmptyBodyKeepsTheConnectionUsable) {
  RawConnection conn(site_->port());
  conn.Send(GetRequest("/apps/quote?ticker=EMPTY1:US"));
  RawResponse r = conn.Read();
  EXPECT_EQ(r.ending, Ending::kComplete);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.headers["content-length"], "0");
  EXPECT_EQ(r.body, "");
  // Sent on the same connection: a length of 0 ends the first response without a close, so the
  // next one must follow cleanly.
  conn.Send(GetRequest("/apps/quote?ticker=NRVL:US"));
  EXPECT_EQ(conn.Read().body, ExpectedPage("NRVL:US"));
}

TEST_F(FaultTest, ErrorStatusesComeWithAnErrorPage) {
  for (auto [ticker, status, text] : {std::tuple{"E404X:US", 404, "404 Not Found"},
                                      std::tuple{"E500X:LN", 500, "500 Internal Server Error"}}) {
    RawResponse r = Fetch(ticker);
    EXPECT_EQ(r.ending, Ending::kComplete) << ticker;
    EXPECT_EQ(r.status, status);
    EXPECT_NE(r.body.find(text), std::string::npos);
    // The error page must not contain the label that introduces a price on a normal page.
    EXPECT_EQ(r.body.find("Price"), std::string::npos);
  }
}

TEST_F(FaultTest, ChunkedPageIsTheWholePageInManyChunks) {
  RawResponse r = Fetch("CHUNK1:US");
  EXPECT_EQ(r.ending, Ending::kComplete);
  EXPECT_TRUE(r.chunked);
  // A chunked response carries its length in the chunks, so the header must be absent.
  EXPECT_EQ(r.headers.count("content-length"), 0u);
  EXPECT_GT(r.chunks, 5u);
  EXPECT_EQ(r.body, ExpectedPage("CHUNK1:US"));
}

TEST_F(FaultTest, HugePageIsSeveralMegabytes) {
  RawResponse r = Fetch("HUGE1:US");
  EXPECT_EQ(r.ending, Ending::kComplete);
  EXPECT_GE(r.body.size(), kHugePageBytes);
  // The expected page needs the same padding as the server's, or the two would differ in size.
  EXPECT_EQ(r.body, ExpectedPage("HUGE1:US", kHugePageBytes));
}

TEST_F(FaultTest, TrickledPageArrivesWhole) {
  RawResponse r = Fetch("TRICKLE1:US");
  EXPECT_EQ(r.ending, Ending::kComplete);
  EXPECT_EQ(r.body, ExpectedPage("TRICKLE1:US"));
}

TEST_F(FaultTest, CrLfPageEndsEveryLineWithCarriageReturn) {
  const std::string lf = ExpectedPage("CRLF1:US");
  RawResponse r = Fetch("CRLF1:US");
  ASSERT_EQ(r.ending, Ending::kComplete);
  EXPECT_NE(r.body.find("\r\nCRLF1:US\r\n"), std::string::npos);
  std::string back;
  for (std::size_t i = 0; i < r.body.size(); ++i) {
    // Drops a carriage return just when a line feed follows. A stray one stays in the text and
    // makes the comparison below fail.
    if (r.body[i] == '\r' && i + 1 < r.body.size() && r.body[i + 1] == '\n') continue;
    back += r.body[i];
  }
  EXPECT_EQ(back, lf);
  // Each line feed must have gained exactly one byte, which also rules out a line left
  // unconverted.
  EXPECT_EQ(r.body.size(), lf.size() + std::count(lf.begin(), lf.end(), '\n'));
}

TEST(TrickleTest, StopsTricklingWhenTheClientLeaves) {
  // Uses its own server because the shared one trickles without delay. At 20 ms a byte, 1000 bytes
  // take 20 seconds, so the client leaves while the body is still on its way.
  QuotesiteProcess site({"--trickle-ms", "20"});
  const long open = WaitForOpenConnections(site, 1);
  {
    RawConnection conn(site.port());
    conn.Send(GetRequest("/apps/quote?ticker=TRICKLE2:US"));
    // The headers come at once; the body then one byte at a time.
    const std::string start = conn.ReadRaw(12, 10s);
    // These 12 characters are the start of the status line, which proves that the response had
    // begun before the connection closes.
    EXPECT_EQ(start, "HTTP/1.1 200");
  }
  EXPECT_EQ(WaitForOpenConnections(site, open), open);
}

}  // namespace
}  // namespace quotesite::testing
