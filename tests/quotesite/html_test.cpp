/*
 * Pins the escaping helpers to exact output: control and non-ASCII bytes become replacement
 * entities, markup characters become named entities, and a ticker's colon becomes %3A in a URL.
 */
#include "quotesite/html.h"

#include <gtest/gtest.h>

namespace quotesite {
namespace {

TEST(EscapeHtmlTest, MakesAnyInputInertAscii) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Replacement works per byte, so the two-byte UTF-8 character in the last case yields two
  // entities.
  const Case cases[] = {
      {"NRVL:US", "NRVL:US"},
      {"<script>alert('x')</script>", "&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt;"},
      {"a\"b&c", "a&quot;b&amp;c"},
      {std::string("a\0b", 3), "a&#xFFFD;b"},
      {"line\r\nbreak", "line&#xFFFD;&#xFFFD;break"},
      {"\xC3\xA9", "&#xFFFD;&#xFFFD;"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeHtml(c.in), c.out) << c.in;
}

TEST(UrlTest, EncodesSymbolsForQueryStrings) {
  EXPECT_EQ(QuoteUrl("NRVL:US"), "/apps/quote?ticker=NRVL%3AUS");
  EXPECT_EQ(UrlEncode("a b&c=d/~"), "a%20b%26c%3Dd%2F~");
  // The news link carries two parameters; in an attribute the separator is an entity.
  EXPECT_EQ(NewsUrl("KORB:LN"), "/apps/news?pid=conews&amp;tkr=KORB%3ALN");
}

}  // namespace
}  // namespace quotesite
