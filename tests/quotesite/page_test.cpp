// Properties of the rendered pages that a tag-deleting scraper depends on, checked on every
// kind of page the site renders.
#include <gtest/gtest.h>

#include "quotesite/clock.h"
#include "quotesite/pages.h"
#include "quotesite/quote_page.h"

namespace quotesite {
namespace {

// Monday 15:30 UTC, when the US market is in session, so the stock quote page carries a bid and an
// ask.
const std::int64_t kNow = DaysFromCivil({2026, 3, 2}) * kSecondsPerDay + 15 * 3600 + 30 * 60;

struct NamedPage {
  std::string name;
  std::string html;
};

// Renders a sample of each page kind, labelled for failure messages.
// PagesPeopleReadSayTheDataIsSimulated also selects pages by these labels, so renaming one means
// changing that test too.
std::vector<NamedPage> OnePageOfEachKind(const Market& market) {
  const PageContext ctx{market, kNow};
  const Instrument& stock = *market.Find("NRVL:US");
  const Instrument& index = *market.Find("NVC500:IND");
  const Instrument& unlisted = *market.Find("NVPA:US");
  return {
      {"stock quote", RenderQuotePage(ctx, stock, market.QuoteAt(stock, kNow))},
      {"index quote", RenderQuotePage(ctx, index, market.QuoteAt(index, kNow))},
      {"never traded", RenderQuotePage(ctx, unlisted, market.QuoteAt(unlisted, kNow))},
      {"no quote", RenderNoQuotePage(ctx, "NOSUCH:US")},
      {"chart", RenderChartPage(ctx, stock)},
      {"chart never traded", RenderChartPage(ctx, unlisted)},
      {"news", RenderNewsPage(ctx, index)},
      {"no data", RenderNoDataPage(ctx, "news", "X")},
      {"directory", RenderDirectoryPage(ctx)},
      {"error", RenderErrorPage(ctx, 500, "Internal Server Error")},
  };
}

// Deleting everything from "<" to the next ">" only works if scripts and styles hold no angle
// bracket and no attribute value holds a ">".
void ExpectSafeForTagRemoval(const std::string& html) {
  for (std::string_view block : {"script", "style"}) {
    const std::string open = "<" + std::string(block);
    const std::string close = "</" + std::string(block) + ">";
    // Searching for the tag name without its closing bracket also finds tags that carry
    // attributes. The body then starts after the first ">" that follows.
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
      const std::size_t body = html.find('>', at) + 1;
      const std::size_t end = html.find(close, body);
      ASSERT_NE(end, std::string::npos);
      const std::string text = html.substr(body, end - body);
      // A comparison such as a<b inside a script would make a tag remover delete everything up to
      // the next ">".
      EXPECT_EQ(text.find_first_of("<>"), std::string::npos) << block << " at byte " << at;
    }
  }
  for (std::size_t lt = html.find('<'); lt != std::string::npos; lt = html.find('<', lt + 1)) {
    const std::size_t gt = html.find('>', lt);
    ASSERT_NE(gt, std::string::npos) << "tag at byte " << lt << " never ends";
    const std::string tag = html.substr(lt, gt - lt);
    // The slice stops at the first ">". For a tag such as <a title="x>y"> it holds a single quote
    // mark, and the odd count reveals that the value was cut.
    EXPECT_EQ(std::count(tag.begin(), tag.end(), '"') % 2, 0) << "a quoted value runs past '>': " << tag;
    // A second "<" before the first ">" means a stray bracket in the text, which would swallow the
    // words after it.
    EXPECT_EQ(tag.find('<', 1), std::string::npos) << tag;
  }
  // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and the
  // failure message would print them so. Carriage returns and DEL are refused as well.
  for (unsigned char c : html) {
    ASSERT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) << "byte " << int{c};
  }
}

TEST(PageTest, EveryKindOfPageSurvivesTagRemoval) {
  Market market(1);
  for (const NamedPage& page : OnePageOfEachKind(market)) {
    SCOPED_TRACE(page.name);
    ExpectSafeForTagRemoval(page.html);
  }
}

TEST(PageTest, QuotePagesWeighAsMuchAsARealSitesDo) {
  Market market(1);
  // Twelve hours later it is 03:30 UTC on Tuesday, with New York and London closed and Tokyo open,
  // so the size limits are tried against both live and closed quotes.
  for (std::int64_t now : {kNow, kNow + 12 * 3600}) {
    const PageContext ctx{market, now};
    for (const Instrument& inst : market.instruments()) {
      const std::size_t size = RenderQuotePage(ctx, inst, market.QuoteAt(inst, now)).size();
      EXPECT_GE(size, 20u * 1024) << inst.symbol;
      EXPECT_LE(size, 80u * 1024) << inst.symbol;
    }
  }
  for (const NamedPage& page : OnePageOfEachKind(market)) {
    EXPECT_GE(page.html.size(), 20u * 1024) << page.name;
    EXPECT_LE(page.html.size(), 80u * 1024) << page.name;
  }
}

TEST(PageTest, PaddedPageKeepsTheQuoteAndGrowsToTheTarget) {
  Market market(1);
  const PageContext ctx{market, kNow};
  const Listing listing = *market.Resolve("HUGE1:US");
  // `inst` refers into `listing`, so the listing must stay in scope as long as the instrument is
  // used.
  const Instrument& inst = listing.instrument;
  const Quote q = market.QuoteAt(inst, kNow);
  const std::string plain = RenderQuotePage(ctx, inst, q);
  // The last argument asks for at least 6 MiB, that is 6,291,456 bytes. Padding may overshoot, but
  // by no more than 128 KiB beyond that.
  const std::string huge = RenderQuotePage(ctx, inst, q, {6u << 20});
  EXPECT_GE(huge.size(), 6u << 20);
  EXPECT_LE(huge.size(), (6u << 20) + 128 * 1024);
  // Everything up to the end of the quote section is the same page.
  const std::size_t quote_end = plain.find("</section>");
  EXPECT_EQ(huge.compare(0, quote_end, plain, 0, quote_end), 0);
}

TEST(PageTest, TheQueryIsEchoedEscapedAndShortened) {
  Market market(1);
  const PageContext ctx{market, kNow};
  const std::string hostile = "<script>alert(1)</script>\r\n\x01\xff";
  // The four replacement entities stand for the carriage return, the line feed, the 0x01 byte and
  // the 0xFF byte, one each.
  const std::string escaped = "&lt;script&gt;alert(1)&lt;/script&gt;&#xFFFD;&#xFFFD;&#xFFFD;&#xFFFD;";
  for (const std::string& page : {RenderNoQuotePage(ctx, hostile), RenderNoDataPage(ctx, "chart", hostile)}) {
    // Looks for the hostile tag together with its content, since the page may hold script elements
    // of its own.
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.find(escaped), std::string::npos);
    ExpectSafeForTagRemoval(page);
  }
  // On the no-quote page the query stays inside the search box.
  EXPECT_NE(RenderNoQuotePage(ctx, hostile).find("value=\"" + escaped + "\""), std::string::npos);
  const std::string long_page = RenderNoQuotePage(ctx, std::string(5000, 'Q'));
  // The echo keeps 120 characters and adds dots. Finding 121 in a row anywhere would mean that
  // some other place on the page repeats the query uncut.
  EXPECT_NE(long_page.find(std::string(120, 'Q') + "..."), std::string::npos);
  EXPECT_EQ(long_page.find(std::string(121, 'Q')), std::string::npos);
}

TEST(PageTest, PagesPeopleReadSayTheDataIsSimulated) {
  Market market(1);
  for (const NamedPage& page : OnePageOfEachKind(market)) {
    // Exact label matches, so "chart never traded" is not checked here.
    if (page.name == "chart" || page.name == "news" || page.name == "directory") {
      EXPECT_NE(page.html.find("Simulated data."), std::string::npos) << page.name;
    }
  }
}

}  // namespace
}  // namespace quotesite
