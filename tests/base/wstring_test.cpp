/*
 * Checks the UTF-16 string helpers: length, case-insensitive comparison, conversion to and from
 * UTF-8, and integer parsing. Tables of inputs and expected results drive the larger tests, and
 * SCOPED_TRACE tells which row failed. The comparison and number tables build that trace with
 * WideToUtf8, so a broken conversion also garbles their failure messages; the conversion tables
 * carry plain names instead.
 */
#include "platform/base/wstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using vantrel::Utf8ToWide;
using vantrel::WideToUtf8;

// Comparisons promise only a sign, not a size, so results are reduced to -1, 0 or 1 before they
// are compared: 32 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(LstrlenW, CountsUnitsAndTreatsNullAsEmpty) {
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u""), 0);
  EXPECT_EQ(lstrlenW(u"VNTX:US"), 7);
  EXPECT_EQ(lstrlenW(u"\U0001F4C8x"), 3);  // a surrogate pair is two units
}

struct CompareCase {
  const char16_t* a;
  const char16_t* b;
  int sign;
};

// The result comes from the first unit that differs after folding. STRASSE against the sharp s
// spelling is decided at the fifth unit, 0x73 against 0xDF, so it is negative.
TEST(Wcsicmp, FoldsAsciiOnlyAndOrdersByFoldedUnit) {
  const CompareCase cases[] = {
      {u"VNTX:us", u"vntx:US", 0},
      {u"", u"", 0},
      {u"abc", u"ABD", -1},
      {u"ABD", u"abc", 1},
      {u"ab", u"abc", -1},  // a prefix sorts first
      {u"abc", u"AB", 1},
      // Letters fold to lower case, so '_' (0x5F) sorts before every letter, not after 'Z'.
      {u"_", u"A", -1},
      {u"_", u"a", -1},
      {u"[", u"A", -1},
      // Only ASCII folds: these differ in case but compare unequal.
      {u"\u00C4", u"\u00E4", -1},
      {u"\u0130", u"i", 1},
      {u"STRASSE", u"stra\u00DFe", -1},
      {u"\u212A", u"k", 1},  // the Kelvin sign is not K
  };
  // Both orders are tried, so swapping the arguments has to flip the sign, and EqualsIgnoreCase
  // has to agree with a zero result.
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.a) + " vs " + WideToUtf8(c.b));
    EXPECT_EQ(Sign(_wcsicmp(c.a, c.b)), c.sign);
    EXPECT_EQ(Sign(_wcsicmp(c.b, c.a)), -c.sign);
    EXPECT_EQ(vantrel::EqualsIgnoreCase(c.a, c.b), c.sign == 0);
  }
}

TEST(Wcsicmp, NullSortsFirstInsteadOfCrashing) {
  EXPECT_EQ(_wcsicmp(nullptr, nullptr), 0);
  EXPECT_LT(_wcsicmp(nullptr, u""), 0);
  EXPECT_GT(_wcsicmp(u"a", nullptr), 0);
}

TEST(Wcsnicmp, StopsAfterCountOrAtTheEnd) {
  EXPECT_EQ(_wcsnicmp(u"VNTX:US", u"vntx:IND", 5), 0);
  // The sixth unit decides: 'u' (0x75) is greater than 'i' (0x69).
  EXPECT_GT(_wcsnicmp(u"VNTX:US", u"vntx:IND", 6), 0);
  EXPECT_EQ(_wcsnicmp(u"abc", u"ABC", 100), 0);  // nothing read past either NUL
  EXPECT_EQ(_wcsnicmp(u"abc", u"xyz", 0), 0);
  // The third unit of the shorter text is its NUL, which sorts below 'c'.
  EXPECT_LT(_wcsnicmp(u"ab", u"abc", 3), 0);
}

TEST(EqualsIgnoreCase, LengthsMustMatch) {
  EXPECT_FALSE(vantrel::EqualsIgnoreCase(u"abc", u"ab"));
  // The explicit length of 3 keeps the NUL inside the view; without it the view would end after
  // the first letter and 'B' would go uncompared.
  EXPECT_TRUE(vantrel::EqualsIgnoreCase(std::u16string_view(u"a\0B", 3), std::u16string_view(u"A\0b", 3)));
}

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string wide;
};

TEST(Utf8, WellFormedRoundTrips) {
  const Utf8Case cases[] = {
      {"empty", "", u""},
      {"ascii", "VNTX:US 12.50", u"VNTX:US 12.50"},
      {"two byte", "\xC3\xA4\xC3\x9F", u"\u00E4\u00DF"},
      {"three byte", "\xE2\x82\xAC 100", u"\u20AC 100"},
      {"last of the BMP", "\xEF\xBF\xBF", u"\uFFFF"},
      {"surrogate pair", "\xF0\x9F\x93\x88", u"\U0001F4C8"},
      {"largest scalar", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
  }
}

// A valid start that breaks off counts as one error: F0 9F 93 before 'x' gives a single U+FFFD. E0
// cannot be followed by 80, so E0 80 AF gives one for each of its three bytes.
TEST(Utf8, MalformedBytesBecomeOneReplacementPerMaximalSubpart) {
  const Utf8Case cases[] = {
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"invalid lead", "\xC0\xAF\xFF", u"\uFFFD\uFFFD\uFFFD"},
      {"overlong three byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated at the end", "ok\xE2\x82", u"ok\uFFFD"},
      {"truncated before ASCII", "\xF0\x9F\x93x", u"\uFFFDx"},
      {"truncated before a lead", "\xE2\x82\xC3\xA4", u"\uFFFD\u00E4"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
  }
}

// U+FFFD is EF BF BD in UTF-8. With two highs and a low, the first high is replaced and the second
// still pairs with the low. The loss cannot be undone, so only one direction is checked.
TEST(Utf8, UnpairedSurrogatesBecomeReplacement) {
  const Utf8Case cases[] = {
      {"lone high at the end", "x\xEF\xBF\xBD", u"x\xD83D"},
      {"lone low", "\xEF\xBF\xBDx", u"\xDCC8x"},
      {"high then ASCII", "\xEF\xBF\xBDx", u"\xD83Dx"},
      {"two highs then a low", "\xEF\xBF\xBD\xF0\x9F\x93\x88", u"\xD83D\xD83D\xDCC8"},
      {"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDCC8\xD83D"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
  }
}

// Values outside the int range stop at INT_MAX or INT_MIN instead of wrapping. In "- 1" the space
// ends the number before a digit is read, hence 0.
TEST(Wtoi, ReadsLeadingDigitsAsTheRunTimeLibraryDoes) {
  const struct {
    const char16_t* text;
    int value;
  } cases[] = {
      {u"1", 1},
      {u"3;2;0", 3},
      {u"  -12x", -12},
      {u"\t\n+7", 7},
      {u"", 0},
      {u"abc", 0},
      {u"- 1", 0},
      {u"007", 7},
      {u"2147483647", INT_MAX},
      {u"2147483648", INT_MAX},
      {u"99999999999999999999", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"-2147483649", INT_MIN},
      {u"-99999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    EXPECT_EQ(_wtoi(c.text), c.value);
  }
  EXPECT_EQ(_wtoi(nullptr), 0);
}

}  // namespace
