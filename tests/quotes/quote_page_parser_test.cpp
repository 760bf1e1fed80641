/*
 * Feeds small handwritten pages to the quote parser and checks what comes out at three levels: the
 * cleaned text of each label slot, the numbers stored in the entry and the naMask bits of slots
 * without a value. A page passes through tag removal, label search, value filtering and number
 * conversion; the later tests call some of these stages directly. Tag state lives in the parser
 * and survives from one page to the next, while values and the name live in the entry, so several
 * tests parse more than one page on purpose. The random tests compare the block-wise code paths
 * with a byte-by-byte result.
 */
#include "plugin/quotes/quote_page_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "plugin/quotes/byte_pack.h"
#include "plugin/quotes/watch_list.h"

namespace vantrel {
namespace {

// One watch list with one entry and one parser state, as one fetcher has.
class ParserFixture : public ::testing::Test {
 protected:
  // The entry whose symbol is exactly `symbol`, added when missing.
  QuoteEntry& Entry(std::u16string_view symbol) {
    // Add refuses exact duplicates, so asking again for the same symbol gives the same entry with
    // its earlier values. The loop compares exactly because the list's own lookups ignore case and
    // would confuse "NRVL:US" with "nrvl:us".
    list_.Add(symbol);
    for (QuoteEntry& entry : list_) {
      if (entry.symbol == symbol) return entry;
    }
    throw std::logic_error("entry not added");
  }
  // The page is taken by value because ParsePage wants a writable buffer; each call works on its
  // own copy and the literals stay intact.
  bool Parse(QuoteEntry& entry, std::string page) {
    slots_.clear();
    return parser_.ParsePage(entry, page.data(), &slots_);
  }

  WatchList list_;
  // Built from the lock of list_, so list_ must stay declared above it: members are constructed in
  // declaration order and destroyed in reverse.
  QuotePageParser parser_{list_.Lock()};
  std::vector<std::u16string> slots_;
};

// Once the tags are gone, labels and values touch, as in "Price101.25Change+1.50%
// Change+1.50%Bid101.20". The script's text stays in the page because only the tags themselves are
// removed. "140.10" is directly followed by "52-Week", so a value must end where the next label
// starts and not at the next non-digit.
constexpr const char* kStockPage =
    "<html><head><title>quote</title><script>var a = 1;</script></head><body>\n"
    "<div class=\"sym\">NRVL:US</div>\n\n  <h1>Widget   Corp - Class A</h1>\n"
    "<table><tr><td>Price</td><td>101.25</td></tr>"
    "<tr><td>Change</td><td>+1.50</td></tr>"
    "<tr><td>% Change</td><td>+1.50%</td></tr>"
    "<tr><td>Bid</td><td>101.20</td></tr><tr><td>Ask</td><td>101.30</td></tr>"
    "<tr><td>Open</td><td>99.75</td></tr><tr><td>Volume</td><td>1,234,567</td></tr>"
    "<tr><td>High</td><td>102.00</td></tr><tr><td>Low</td><td>99.50</td></tr>"
    "<tr><td>52-Week</td><td>High 140.10</td></tr><tr><td>52-Week</td><td>Low 80.05</td></tr>"
    "<tr><td>1-Yr Return</td><td>12.5%</td></tr></table>"
    "<p>Data as of 2026 12 18, 16:00. Copyright 1999-2026.</p></body></html>\n";

TEST_F(ParserFixture, StockPageFillsEverySlotAndTheName) {
  QuoteEntry& e = Entry(u"NRVL:US");
  ASSERT_TRUE(Parse(e, kStockPage));
  EXPECT_EQ(e.naMask, 0u);
  EXPECT_EQ(e.name, u"Widget Corp -Class A");
  // Slots follow the label order, and bit n of naMask belongs to slot n. The last slot has no
  // label after it, so it also collects the footer: letters, commas, colons and percent signs are
  // dropped, which turns "16:00." into "1600.", and yearReturn still reads the leading 12.5.
  EXPECT_EQ(slots_, (std::vector<std::u16string>{u"101.25", u"+1.50", u"+1.50", u"101.20", u"101.30", u"99.75",
                                                  u"1234567", u"102.00", u"99.50", u"140.10", u"80.05",
                                                  u"12.5 2026 12 18 1600. 1999-2026."}));
  EXPECT_EQ(e.price, 101.25);
  EXPECT_EQ(e.change, 1.5);
  EXPECT_EQ(e.changePercent, 1.5);
  EXPECT_EQ(e.bid, 101.2);
  EXPECT_EQ(e.ask, 101.3);
  EXPECT_EQ(e.open, 99.75);
  EXPECT_EQ(e.volume, 1234567);
  EXPECT_EQ(e.dayHigh, 102.0);
  EXPECT_EQ(e.dayLow, 99.5);
  EXPECT_EQ(e.week52High, 140.1);
  EXPECT_EQ(e.week52Low, 80.05);
  EXPECT_EQ(e.yearReturn, 12.5);
}

TEST_F(ParserFixture, NullPageChangesNothing) {
  QuoteEntry& e = Entry(u"NRVL:US");
  e.price = 3.0;
  // A null page is the failure case, unlike an empty one, which parses successfully and marks all
  // slots as missing.
  EXPECT_FALSE(parser_.ParsePage(e, nullptr));
  EXPECT_EQ(e.price, 3.0);
  EXPECT_EQ(e.naMask, 0u);
}

TEST_F(ParserFixture, PagesWithoutLabelsSetEveryBitAndKeepValues) {
  for (const char* page : {"", "<html></html>", "no quote for this symbol\n"}) {
    SCOPED_TRACE(page);
    QuoteEntry& e = Entry(u"NRVL:US");
    e.price = 9.0;
    e.volume = 5;
    ASSERT_TRUE(Parse(e, page));
    // Twelve slots give the twelve bits 0xFFF. A missing value is reported through its bit alone;
    // the number from an earlier page stays in the field, so readers have to look at the mask
    // first.
    EXPECT_EQ(e.naMask, 0xFFFu);
    EXPECT_EQ(slots_, std::vector<std::u16string>(12, u"N.A."));
    EXPECT_EQ(e.price, 9.0);
    EXPECT_EQ(e.volume, 5);
    EXPECT_EQ(e.name, u"");
  }
}

// The page text between a label and the next one, and what the slot makes of it.
struct ValueCase {
  const char* between;
  const char16_t* slotText;
  // Expected state of bit 0x2, the bit of the Change slot.
  bool notAvailable;
  double value;
};

class ChangeValue : public ParserFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ChangeValue, CollectsOnlyNumberCharacters) {
  QuoteEntry& e = Entry(u"X:US");
  // A start value that no row contains, so a field left alone (42.0) can be told from one
  // overwritten with 0.0.
  e.change = 42.0;
  ASSERT_TRUE(Parse(e, std::string("Price 1 Change") + GetParam().between + "% Change 3\n"));
  EXPECT_EQ(slots_.at(1), GetParam().slotText);
  EXPECT_EQ((e.naMask & 0x2u) != 0, GetParam().notAvailable);
  EXPECT_EQ(e.change, GetParam().value);
}

// In the first row the text up to "% Change" is " + 0.50 +1.2% ": the percent sign is dropped, the
// ends are trimmed, the blank after "+" goes, and "+0.50 +1.2" converts to its first number, 0.5.
// Text without digits is not the same as N.A.: it clears the bit and stores 0.0. N.A. is
// recognised after leading blanks; behind a colon its letters are filtered out and just the two
// dots remain.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeValue,
    ::testing::Values(ValueCase{" + 0.50 +1.2% ", u"+0.50 +1.2", false, 0.5},
                      ValueCase{"  N.A. ", u"N.A.", true, 42.0},      // bit set, field unchanged
                      ValueCase{"\n\tN.A.", u"N.A.", true, 42.0},
                      ValueCase{" words only ", u"", false, 0.0},
                      ValueCase{": N.A.   ", u"..", false, 0.0},      // the colon stops the skip
                      ValueCase{" -0.75 ", u"-0.75", false, -0.75},
                      ValueCase{" - 12 / 3 ", u"-12 /3", false, -12.0},
                      ValueCase{" 1 2  3 ", u"1 2 3", false, 1.0},
                      ValueCase{"", u"", false, 0.0}));

TEST_F(ParserFixture, VolumeDropsSeparatorsAndSaturates) {
  struct Case {
    const char* text;
    LONG volume;
  };
  // Commas are dropped before conversion, so "99,999,999,999" becomes 99999999999 and is clamped
  // to the largest 32-bit value instead of wrapping. The lowest value is written as -2147483647 -
  // 1 because 2147483648 does not fit in an int. N.A. leaves the 77 set below.
  for (const Case& c : {Case{"1,234,567", 1234567}, Case{"N.A.", 77}, Case{"99,999,999,999", 2147483647},
                        Case{"-99,999,999,999", -2147483647 - 1}, Case{"2,147,483,647", 2147483647}}) {
    SCOPED_TRACE(c.text);
    QuoteEntry& e = Entry(u"KORB:LN");
    e.volume = 77;
    ASSERT_TRUE(Parse(e, std::string("Open 1 Volume ") + c.text + " High 2"));
    EXPECT_EQ(e.volume, c.volume);
  }
}

TEST_F(ParserFixture, MissingAskLetsBidRunToTheEndAndOpenRestartsFromTheTop) {
  QuoteEntry& e = Entry(u"X:US");
  // The missing Ask has two effects. Bid's text ends at Ask's position, which rests near the end
  // of the page, so it covers everything up to there. The search for Open starts again at the top
  // and finds "Open 5.5" before "Open 6.6"; its text then runs on to Volume and picks up the
  // numbers of the labels between.
  ASSERT_TRUE(Parse(e, "Open 5.5 Price 10 Change 1 % Change 2 Bid 9.9 xx 7 Open 6.6 Volume 100 High 11 Low 9 "
                       "52-Week 20 52-Week 3 1-Yr Return 4%\n"));
  EXPECT_EQ(e.naMask, 0x10u);  // only ask
  EXPECT_EQ(e.bid, 9.9);       // its first number counts
  EXPECT_EQ(e.open, 5.5);      // the earlier "Open" at the top of the page
  EXPECT_EQ(slots_.at(5), u"5.5 10 1 2 9.9 7 6.6");
  EXPECT_EQ(e.price, 10.0);
  EXPECT_EQ(e.volume, 100);
}

TEST_F(ParserFixture, LastLabelTakesTheFirstNumberOfEverythingAfterIt) {
  QuoteEntry& e = Entry(u"X:US");
  // No label follows "1-Yr Return", so its text reaches to just before the closing line feed and
  // holds four numbers, of which the first is stored.
  ASSERT_TRUE(Parse(e, "Price 1 Change 1 % Change 1 Bid 1 Ask 1 Open 1 Volume 1 High 1 Low 1 52-Week 1 52-Week 1 "
                       "1-Yr Return 12.5% in 2026, 33 and 44\n"));
  EXPECT_EQ(e.yearReturn, 12.5);
  EXPECT_EQ(slots_.at(11), u"12.5 2026 33 44");
}

TEST_F(ParserFixture, ValueTextsEndBeforeThePagesLastCharacter) {
  // Every position rests on the page's last character until its label is found, and a value
  // text ends before the next position: a value that is the very last byte of the page loses it.
  QuoteEntry& e = Entry(u"X:US");
  ASSERT_TRUE(Parse(e, "Price 12.75"));
  EXPECT_EQ(slots_.at(0), u"12.7");
  EXPECT_EQ(e.price, 12.7);
  // Here the line feed is the last character and is the one lost, so 12.75 survives. A page whose
  // final value matters needs such a trailing character.
  ASSERT_TRUE(Parse(e, "Price 12.75\n"));
  EXPECT_EQ(e.price, 12.75);
}

TEST_F(ParserFixture, LabelFoundNoEarlierThanTheNextOneIsNotAvailable) {
  // "Change" is found inside "% Change"; "% Change" is then searched after it and is missing.
  QuoteEntry& e = Entry(u"X:US");
  // The Price text ends at the "Change" inside "% Change", which leaves "5" after filtering. The 2
  // therefore lands in the Change slot and bit 0x4, for "% Change", is set.
  ASSERT_TRUE(Parse(e, "Price 5 % Change 2\n"));
  EXPECT_EQ(e.price, 5.0);
  // Masked to the first three slots because the labels after them are missing from this page too.
  EXPECT_EQ(e.naMask & 0x7u, 0x4u);
  EXPECT_EQ(slots_.at(1), u"2");
}

TEST_F(ParserFixture, IndexPageUsesSixLabelsAndClearsTheStockBits) {
  QuoteEntry& e = Entry(u"NVC500:IND");
  // 0xE58 is bits 3, 4, 6, 9, 10 and 11: bid, ask, volume, both 52-week values and the year
  // return. An index entry starts with them set, before any page has been parsed.
  EXPECT_EQ(e.naMask, 0xE58u);
  ASSERT_TRUE(Parse(e, "NVC500:IND\nAll Shares Index\nValue 4,512.30 Change -12.10 % Change -0.27% "
                       "Bid 1 Ask 2 Volume 3 High 4,530.00 Low 4,490.5 Open 4,520.25 52-Week 9 52-Week 8\n"));
  // The parse replaces the whole mask, including the bits set at construction. A clear bit on an
  // index entry is therefore no proof that the page supplied the value.
  EXPECT_EQ(e.naMask, 0u);
  EXPECT_EQ(slots_.size(), 6u);
  EXPECT_EQ(e.price, 4512.3);
  EXPECT_EQ(e.change, -12.1);
  EXPECT_EQ(e.changePercent, -0.27);
  EXPECT_EQ(e.dayHigh, 4530.0);
  EXPECT_EQ(e.dayLow, 4490.5);
  EXPECT_EQ(e.open, 4520.25);
  EXPECT_EQ(e.name, u"All Shares Index");
  // The page does carry Bid 1, Ask 2, Volume 3 and two 52-Week values; the fields stay at 0
  // because the index layout does not look for those labels.
  for (double field : {e.bid, e.ask, e.week52High, e.week52Low, e.yearReturn}) EXPECT_EQ(field, 0.0);
  EXPECT_EQ(e.volume, 0);
}

TEST_F(ParserFixture, NameIsFoundOnceAfterTheSymbolLine) {
  QuoteEntry& e = Entry(u"IBM:US");
  // "IBM:US top" is passed over because a blank, not a line feed, follows the symbol. After the
  // match, blank lines and indentation are skipped, and the name is the rest of that line with its
  // blanks collapsed.
  ASSERT_TRUE(Parse(e, "nav IBM:US top\nIBM:US\n \n\r\n  Alpha  -   Beta\tCorp  \nPrice 1\n"));
  EXPECT_EQ(e.name, u"Alpha -Beta Corp");
  // A name that has been found is kept even when a later page shows another one; the price is
  // still updated.
  ASSERT_TRUE(Parse(e, "IBM:US\nSomething Else\nPrice 2\n"));
  EXPECT_EQ(e.name, u"Alpha -Beta Corp");
  EXPECT_EQ(e.price, 2.0);
}

TEST_F(ParserFixture, NameKeyNeedsALineFeedRightAfterTheSymbol) {
  QuoteEntry& crlf = Entry(u"NRVL:US");
  // The carriage return stands between the symbol and the line feed, so the key "NRVL:US\n" does
  // not occur in this page.
  ASSERT_TRUE(Parse(crlf, "NRVL:US\r\nWidget Corp\r\nPrice 1"));
  EXPECT_EQ(crlf.name, u"");
  QuoteEntry& lower = Entry(u"nrvl:us");
  ASSERT_TRUE(Parse(lower, "NRVL:US\nWidget Corp\n"));  // the key is case-sensitive
  EXPECT_EQ(lower.name, u"");
  QuoteEntry& tail = Entry(u"END:US");
  ASSERT_TRUE(Parse(tail, "END:US\n \n  "));  // nothing after the blanks
  EXPECT_EQ(tail.name, u"");
}

TEST_F(ParserFixture, NameBytesMapThroughWindows1252) {
  QuoteEntry& e = Entry(u"CAF:FP");
  // Bytes 0x80 to 0x9F are where Windows-1252 differs from Latin-1: 0x80 is the euro sign and 0x93
  // and 0x94 are curly quotes. Widening each byte unchanged would get 0xE9 right and these wrong.
  ASSERT_TRUE(Parse(e, "CAF:FP\nCaf\xE9 \x80uro \x93Quoted\x94\n"));
  EXPECT_EQ(e.name, u"Caf\u00E9 \u20ACuro \u201CQuoted\u201D");
}

TEST_F(ParserFixture, PageEndingInsideATagSwallowsTheNextPageUpToItsFirstBracket) {
  QuoteEntry& e = Entry(u"X:US");
  // The open tag is remembered by the parser, not the entry. On the next page everything up to the
  // first ">" counts as tag text, so "Price 4" disappears and "Price 5" is the first label seen.
  ASSERT_TRUE(Parse(e, "Price 3 <a href"));
  EXPECT_TRUE(parser_.InTag());
  ASSERT_TRUE(Parse(e, "Price 4 still in the tag> Price 5 Change 1\n"));
  EXPECT_FALSE(parser_.InTag());
  EXPECT_EQ(e.price, 5.0);
  // An empty page leaves the state as it is.
  ASSERT_TRUE(Parse(e, "<"));
  ASSERT_TRUE(Parse(e, ""));
  EXPECT_TRUE(parser_.InTag());
}

TEST(StripTags, DeletesEverythingBetweenBrackets) {
  struct Case {
    const char* in;
    bool inTagBefore;
    const char* out;
    bool inTagAfter;
  };
  // In "<>x<<y>>z" the second "<" is just tag content, so the first ">" after "y" closes the tag
  // and the next ">" is ordinary text, giving "x>z". With inTag already true, "a>b<c" loses "a>",
  // keeps "b" and ends inside a new tag.
  for (const Case& c : {Case{"a<b>c", false, "ac", false}, Case{"<>x<<y>>z", false, "x>z", false},
                        Case{"a>b", false, "a>b", false}, Case{"a>b<c", true, "b", true},
                        Case{"", true, "", true}, Case{"no tags", false, "no tags", false},
                        Case{"<!-- c -->t", false, "t", false}}) {
    std::string page = c.in;
    bool inTag = c.inTagBefore;
    StripTags(page.data(), inTag);
    EXPECT_STREQ(page.c_str(), c.out) << c.in;
    EXPECT_EQ(inTag, c.inTagAfter) << c.in;
  }
}

// Every block-wise path this processor has, from the byte-by-byte one up.
std::vector<detail::BytePath> AvailablePaths() {
  std::vector<detail::BytePath> paths{detail::BytePath::kScalar};
  // Any best path above the scalar one means the shuffle path can run too, so a processor yields
  // one, two or three paths. The scalar path stays first because the value text test uses the
  // first result as its reference.
  if (detail::BestBytePath() != detail::BytePath::kScalar) paths.push_back(detail::BytePath::kShuffle);
  if (detail::BestBytePath() == detail::BytePath::kCompress) paths.push_back(detail::BytePath::kCompress);
  return paths;
}

// Takes one path for a scope and restores the previous one.
class BytePathScope {
 public:
  // ActiveBytePath returns a reference to the current setting. The old value is saved in the
  // initialiser, before the body overwrites it.
  explicit BytePathScope(detail::BytePath path) : saved_(detail::ActiveBytePath()) { detail::ActiveBytePath() = path; }
  // Runs on early exits as well, so a failed ASSERT does not leave a forced path behind for later
  // tests.
  ~BytePathScope() { detail::ActiveBytePath() = saved_; }
  BytePathScope(const BytePathScope&) = delete;
  BytePathScope& operator=(const BytePathScope&) = delete;

 private:
  detail::BytePath saved_;
};

// The block-wise removal must agree with the byte-by-byte rule on every split of brackets across
// blocks and across pages, on every path.
TEST(StripTags, EveryPathAgreesWithTheByteRuleOnRandomPages) {
  for (const detail::BytePath path : AvailablePaths()) {
    const BytePathScope scope(path);
    // Created anew for each path with a fixed seed, so all paths see the same pages and a reported
    // round can be repeated.
    std::mt19937 random(20261218);
    // Both brackets appear twice, which makes four of the nine characters brackets and gives many
    // short, nested and unclosed tags. The modulo below leaves out the terminating null, which
    // would cut the page short.
    const char alphabet[] = "<<>>ab \n1";
    // Both flags live outside the round loop, so a page that ends inside a tag affects the next
    // one, as it does in the parser.
    bool inTag = false;
    bool referenceInTag = false;
    for (int round = 0; round < 3000; ++round) {
      std::string page(random() % 300, ' ');
      for (char& c : page) c = alphabet[random() % (sizeof alphabet - 1)];
      std::string expected;
      for (char c : page) {
        if (referenceInTag) {
          // The closing bracket ends the tag but is itself dropped, since this branch never
          // appends.
          referenceInTag = c != '>';
        } else if (c == '<') {
          referenceInTag = true;
        } else {
          expected += c;
        }
      }
      StripTags(page.data(), inTag);
      ASSERT_STREQ(page.c_str(), expected.c_str()) << "path " << static_cast<int>(path) << " round " << round;
      ASSERT_EQ(inTag, referenceInTag) << "path " << static_cast<int>(path) << " round " << round;
    }
  }
}

// The value filter keeps the same bytes on every path, whatever the page holds.
TEST(ExtractLabelTexts, EveryPathCollectsTheSameValueText) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string page = "Price ";
    const std::size_t length = random() % 400;
    // Yields bytes 1 to 255; a zero byte would end the C string early and shorten the input.
    for (std::size_t i = 0; i < length; ++i) page += static_cast<char>(1 + random() % 255);
    page += "\n";
    std::vector<std::vector<std::u16string>> results;
    for (const detail::BytePath path : AvailablePaths()) {
      const BytePathScope scope(path);
      DWORD mask = 0;
      std::vector<std::u16string> texts;
      ExtractLabelTexts(page.c_str(), StockLayout(), mask, texts);
      results.push_back(texts);
    }
    // The first result is the scalar one. Where no other path is available, it is compared with
    // itself.
    for (const auto& texts : results) ASSERT_EQ(texts, results.front()) << "round " << round;
  }
}

TEST(CleanUp, TrimAndCollapseBlanks) {
  struct Case {
    std::u16string in;
    std::u16string out;
  };
  // Trimming comes first, then each inner run of blanks becomes one space, or nothing after "+",
  // "-" or "/". So "1 / \t 2" gives "1 /2", with the blank before the slash kept. U+00A0 does not
  // count as a blank.
  for (const Case& c : {Case{u"  a  b ", u"a b"}, Case{u"+ 1", u"+1"}, Case{u"1 / \t 2", u"1 /2"},
                        Case{u"a -\n\n b", u"a -b"}, Case{u"\v\f\r", u""}, Case{u"x", u"x"},
                        Case{u"1 \u00A0 2", u"1 \u00A0 2"}}) {
    std::u16string text = c.in;
    TrimBlanks(text);
    CollapseBlanks(text);
    EXPECT_EQ(text, c.out);
  }
}

}  // namespace
}  // namespace vantrel
