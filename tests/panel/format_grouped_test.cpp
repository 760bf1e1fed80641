/*
 * Checks the text of grouped numbers under several locales. The table test sets a locale, formats
 * one input and compares the exact string, covering separators, padding, rounding and refused
 * input. A second test changes the locale between two calls in one process.
 */
#include "plugin/panel/format_grouped.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/base/locale_env.h"

namespace {

struct GroupedCase {
  const char* locale;
  const char16_t* text;
  int decimals;
  const char16_t* expected;
};

// GoogleTest finds this by argument type; without it a failure would print the struct's raw bytes.
void PrintTo(const GroupedCase& c, std::ostream* out) { *out << c.locale; }

class FormatGrouped : public testing::TestWithParam<GroupedCase> {
 protected:
  vantrel::test::SavedLocaleEnvironment environment_;
};

TEST_P(FormatGrouped, WritesTheVolumeInTheUsersNumberFormat) {
  const GroupedCase& c = GetParam();
  VANTREL_USE_LOCALE(c.locale);
  EXPECT_EQ(vantrel::panel::FormatGrouped(c.text, c.decimals), c.expected);
}

// The input takes "." as its decimal point in every locale. 1234.5 with two decimals is padded to
// "1.234,50" in German, and with none it rounds up to "1,235" in English. The "C" locale has no
// grouping, so its digits come back unchanged.
INSTANTIATE_TEST_SUITE_P(Locales, FormatGrouped,
                         testing::Values(GroupedCase{"en_US.UTF-8", u"1234567", 0, u"1,234,567"},
                                         GroupedCase{"fr_FR.UTF-8", u"1234567", 0, u"1\u202F234\u202F567"},
                                         GroupedCase{"de_DE.UTF-8", u"1234567", 0, u"1.234.567"},
                                         // Indian grouping "3;2;0": read as a plain integer it would group by three.
                                         GroupedCase{"en_IN.UTF-8", u"1234567", 0, u"12,34,567"},
                                         GroupedCase{"C", u"1234567", 0, u"1234567"},
                                         GroupedCase{"en_US.UTF-8", u"-1234567", 0, u"-1,234,567"},
                                         GroupedCase{"de_DE.UTF-8", u"1234.5", 2, u"1.234,50"},
                                         GroupedCase{"en_US.UTF-8", u"1234.5", 0, u"1,235"},
                                         // What the formatter refuses comes back as it was.
                                         GroupedCase{"en_US.UTF-8", u"12a", 0, u"12a"},
                                         GroupedCase{"en_US.UTF-8", u"", 0, u""},
                                         GroupedCase{"en_US.UTF-8", u"1234", -1, u"1234"}));

TEST(FormatGroupedLocale, FollowsAChangeOfLocaleAtOnce) {
  vantrel::test::SavedLocaleEnvironment environment;
  // Both locales are needed before the first comparison, or a missing one would look like a
  // formatting failure.
  if (!vantrel::test::LocaleInstalled("en_US.UTF-8") || !vantrel::test::LocaleInstalled("de_DE.UTF-8")) {
    GTEST_SKIP() << "locales en_US.UTF-8 and de_DE.UTF-8 are not installed (scripts/test.sh generates them)";
  }
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(vantrel::panel::FormatGrouped(u"1234567", 0), u"1,234,567");
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  // Same input, same process: a separator remembered from the first call would give "1,234,567"
  // again.
  EXPECT_EQ(vantrel::panel::FormatGrouped(u"1234567", 0), u"1.234.567");
}

}  // namespace
