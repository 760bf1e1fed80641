/*
 * Checks that a comma-separated string is split into symbols in order and appended to the caller's
 * vector, with blanks and case kept.
 */
#include "plugin/quotes/split_symbols.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

struct SplitCase {
  std::u16string input;
  std::vector<std::u16string> expected;
};

class SplitSymbolsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSymbolsTest, YieldsTheSymbolsInOrder) {
  std::vector<std::u16string> out;
  SplitSymbols(GetParam().input, out);
  EXPECT_EQ(out, GetParam().expected);
}

// A trailing comma adds no empty symbol. A remainder that begins with a comma is taken whole:
// "A,,B" yields "A" and then ",B", and ",NRVL:US,X" stays a single symbol, later comma included.
INSTANTIATE_TEST_SUITE_P(Table, SplitSymbolsTest,
                         ::testing::Values(SplitCase{u"", {}}, SplitCase{u"NRVL:US", {u"NRVL:US"}},
                                           SplitCase{u"IBM:US,SPX:IND,", {u"IBM:US", u"SPX:IND"}},
                                           SplitCase{u"A,,B", {u"A", u",B"}},
                                           SplitCase{u",NRVL:US,X", {u",NRVL:US,X"}},
                                           SplitCase{u" nrvl:us , x", {u" nrvl:us ", u" x"}},
                                           SplitCase{u",", {u","}}, SplitCase{u"A,", {u"A"}}));

TEST(SplitSymbols, AppendsWithoutClearing) {
  std::vector<std::u16string> out{u"KEEP"};
  SplitSymbols(u"A,B", out);
  EXPECT_EQ(out, (std::vector<std::u16string>{u"KEEP", u"A", u"B"}));
}

}  // namespace
}  // namespace vantrel
