/*
 * Checks how a symbol becomes the path of a quote request: converted to Windows-1252,
 * percent-escaped where needed, and cut to a maximum length. The two tests cover the escaping and
 * the cut.
 */
#include "plugin/quotes/request_path.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(QuoteRequestPath, EscapesWhatCouldBreakTheRequestLine) {
  struct Case {
    std::u16string symbol;
    std::string path;
  };
  // A character without a Windows-1252 form turns into "?" first and is then escaped like a typed
  // one, hence "%3F". The symbol with a null needs an explicit length, or the literal would end at
  // "A".
  for (const Case& c : {
           Case{u"NRVL:US", "/apps/quote?ticker=NRVL:US"},
           Case{u"NRVL.B:US", "/apps/quote?ticker=NRVL.B:US"},
           Case{u"a-b_c~d", "/apps/quote?ticker=a-b_c~d"},
           Case{u"A\r\nHost: x:US", "/apps/quote?ticker=A%0D%0AHost:%20x:US"},
           Case{u"A B&C=D+E#F%G?H", "/apps/quote?ticker=A%20B%26C=D%2BE%23F%25G%3FH"},
           Case{u"<\"\\^`{|}>", "/apps/quote?ticker=%3C%22%5C%5E%60%7B%7C%7D%3E"},
           Case{u"CAF\u00C9:FP", "/apps/quote?ticker=CAF%C9:FP"},  // Windows-1252 byte
           Case{u"\u4E2D:HK", "/apps/quote?ticker=%3F:HK"},          // no 1252 form: "?"
           Case{std::u16string(u"A\0B", 3), "/apps/quote?ticker=A%00B"},
           Case{u"\x7F", "/apps/quote?ticker=%7F"},
       }) {
    EXPECT_EQ(QuoteRequestPath(c.symbol), c.path);
  }
}

TEST(QuoteRequestPath, CutsAt1022CharactersButNeverInsideAnEscape) {
  const std::size_t prefix = kQuotePathPrefix.size();
  const std::string plain = QuoteRequestPath(std::u16string(2000, u'A'));
  EXPECT_EQ(plain.size(), kMaxRequestPath);
  EXPECT_EQ(plain.substr(0, prefix), kQuotePathPrefix);

  // Escapes that would straddle the limit are left out whole.
  for (std::size_t lead = 0; lead < 3; ++lead) {
    // The lead shifts where the three-character escapes fall against the limit. With 19 characters
    // before the symbol and a limit of 1022, leads 0, 1 and 2 give lengths 1021, 1022 and 1020.
    const std::string path = QuoteRequestPath(std::u16string(lead, u'A') + std::u16string(2000, u' '));
    EXPECT_LE(path.size(), kMaxRequestPath);
    EXPECT_GT(path.size(), kMaxRequestPath - 3);
    EXPECT_EQ((path.size() - prefix - lead) % 3, 0u) << "lead " << lead;
    EXPECT_EQ(path.substr(path.size() - 3), "%20");
  }
}

}  // namespace
}  // namespace vantrel
