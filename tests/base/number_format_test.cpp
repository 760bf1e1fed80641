/*
 * Checks GetNumberFormatW, which takes a number as text and returns it rounded, grouped and
 * signed. Most tests pass an explicit NUMBERFMTW built by Format(), so the result does not depend
 * on the locale; the NumberFormatLocale tests pass null and take the values from the environment
 * or the invariant locale. Formatted() returns either the text or the error number as a string, so
 * one comparison covers both outcomes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/errors.h"
#include "platform/base/locale_info.h"
#include "tests/base/locale_env.h"

namespace {

std::u16string Wide(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }
// Keeps just the low byte of each unit, which is exact for ASCII and otherwise good enough for a
// trace label.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Writable arrays, because NUMBERFMTW holds non-const pointers to its separators.
WCHAR kDot[] = u".";
WCHAR kComma[] = u",";

// The parameters are ordered by how often the tests vary them, which is not the order of the
// struct's fields.
NUMBERFMTW Format(UINT digits, UINT grouping, UINT negativeOrder = 1, UINT leadingZero = 1) {
  return NUMBERFMTW{digits, leadingZero, grouping, kDot, kComma, negativeOrder};
}

// The formatted text, or "<error N>".
std::u16string Formatted(const char16_t* value, const NUMBERFMTW* format, LCID locale = LOCALE_USER_DEFAULT) {
  WCHAR buffer[64];
  const int written = GetNumberFormatW(locale, 0, value, format, buffer, 64);
  // The buffer holds no result on failure, so the error number stands in for the text.
  if (written == 0) return Wide(("<error " + std::to_string(GetLastError()) + ">").c_str());
  EXPECT_EQ(buffer[written - 1], u'\0');
  return std::u16string(buffer, static_cast<std::size_t>(written - 1));
}

struct FormatCase {
  const char16_t* value;
  NUMBERFMTW format;
  const char* expected;
};

// Grouping 320 means three, then two, then no further groups, so 12345678 becomes 123,45,678.
// Rounding comes before grouping and before the sign is chosen: 999999.5 gains a digit and a
// second comma, -0.005 rounds to -0.01 and keeps its sign, and -0.004 loses it. With the leading
// zero turned off, 0.4 at no decimals still gives "0", since the text would otherwise be empty.
TEST(GetNumberFormatW, FormatsAsTheNumberFormatAsks) {
  const FormatCase cases[] = {
      // Grouping 0, 3, 32 (three, then two repeated) and 30 (three once).
      {u"1234567", Format(0, 3), "1,234,567"},
      {u"1234567", Format(0, 0), "1234567"},
      {u"1234567", Format(0, 32), "12,34,567"},
      {u"123456789", Format(0, 32), "12,34,56,789"},
      {u"1234567", Format(0, 30), "1234,567"},
      {u"123", Format(0, 3), "123"},
      {u"1234", Format(0, 3), "1,234"},
      {u"12345678", Format(0, 320), "123,45,678"},
      // Decimals are padded, and rounded half away from zero with the carry running through.
      {u"1234", Format(2, 3), "1,234.00"},
      {u"12345.6789", Format(3, 3), "12,345.679"},
      {u"1.994", Format(2, 3), "1.99"},
      {u"1.995", Format(2, 3), "2.00"},
      {u"9.995", Format(2, 3), "10.00"},
      {u"-9.995", Format(2, 3), "-10.00"},
      {u"999999.5", Format(0, 3), "1,000,000"},
      {u"0.5", Format(0, 3), "1"},
      // Negative forms 0 to 4.
      {u"-1.1", Format(1, 3, 0), "(1.1)"},
      {u"-1.1", Format(1, 3, 1), "-1.1"},
      {u"-1.1", Format(1, 3, 2), "- 1.1"},
      {u"-1.1", Format(1, 3, 3), "1.1-"},
      {u"-1.1", Format(1, 3, 4), "1.1 -"},
      {u"-1234567", Format(0, 3, 0), "(1,234,567)"},
      // The leading zero, and the forms a number text may take.
      {u"0.5", Format(2, 3, 1, 1), "0.50"},
      {u"0.5", Format(2, 3, 1, 0), ".50"},
      {u"-0.5", Format(1, 3, 1, 0), "-.5"},
      {u"0.4", Format(0, 3, 1, 0), "0"},
      {u".5", Format(1, 3), "0.5"},
      {u"5.", Format(1, 3), "5.0"},
      {u"007", Format(0, 3), "7"},
      {u"0001234", Format(0, 3), "1,234"},
      {u"0", Format(2, 3), "0.00"},
      // What rounds to zero shows no sign.
      {u"-0.004", Format(2, 3), "0.00"},
      {u"-0", Format(0, 3, 0), "0"},
      {u"-0.005", Format(2, 3), "-0.01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.value) + " grouping " + std::to_string(c.format.Grouping) + " digits " +
                 std::to_string(c.format.NumDigits));
    EXPECT_EQ(Narrow(Formatted(c.value, &c.format)), c.expected);
  }
}

TEST(GetNumberFormatW, SeparatorsAreTakenWhole) {
  // Two characters for the decimal separator show that it is copied as a string and not cut to its
  // first unit. The value .25 at one decimal rounds away from zero to 3.
  WCHAR decimal[] = u"<>";
  WCHAR thousand[] = u"\u202F";
  const NUMBERFMTW format{1, 1, 3, decimal, thousand, 1};
  EXPECT_EQ(Formatted(u"1234567.25", &format), u"1\u202F234\u202F567<>3");
  // Empty separators are accepted, unlike the null ones refused further down, and simply leave the
  // digits side by side.
  WCHAR none[] = u"";
  const NUMBERFMTW bare{0, 1, 3, none, none, 1};
  EXPECT_EQ(Formatted(u"1234567", &bare), u"1234567");
}

TEST(GetNumberFormatW, RefusesTextsThatAreNotPlainNumbers) {
  const NUMBERFMTW format = Format(2, 3);
  // Error 87 is ERROR_INVALID_PARAMETER. Grouped input such as "1,000" is refused, so output
  // cannot be fed back in. U+0661 is a digit in Unicode but not one of the ASCII digits.
  for (const char16_t* value : {u"", u"-", u".", u"-.", u"+1", u" 1", u"1 ", u"1.2.3", u"1e5", u"12a", u"--1", u"1,000",
                                u"1-", u"0x10", u"\u0661"}) {
    SCOPED_TRACE(Narrow(value));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Formatted(value, &format), u"<error 87>");
  }
  WCHAR buffer[8];
  EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, nullptr, &format, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GetNumberFormatW, RefusesABadFormatFlagsOrLocale) {
  // Each entry spoils one field: a negative form above 4, ten decimals, a leading-zero value other
  // than 0 or 1, and a null pointer for each separator.
  const NUMBERFMTW bad[] = {
      NUMBERFMTW{0, 1, 3, kDot, kComma, 5},  NUMBERFMTW{10, 1, 3, kDot, kComma, 1},
      NUMBERFMTW{0, 2, 3, kDot, kComma, 1},  NUMBERFMTW{0, 1, 3, nullptr, kComma, 1},
      NUMBERFMTW{0, 1, 3, kDot, nullptr, 1},
  };
  for (const NUMBERFMTW& format : bad) EXPECT_EQ(Formatted(u"1", &format), u"<error 87>");
  const NUMBERFMTW good = Format(0, 3);
  EXPECT_EQ(Formatted(u"1", &good, 0x0409), u"<error 87>");
  WCHAR buffer[8];
  // Flags only go with the locale's own format.
  EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, u"1", &good, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  // Without a format flags are allowed, but an unknown one is still refused.
  EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0x1, u"1", nullptr, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1", &good, nullptr, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1", &good, buffer, -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GetNumberFormatW, SizeQueryAndTooSmallBuffer) {
  const NUMBERFMTW format = Format(0, 3);
  // Seven digits, two commas and the NUL make 10, so the buffer of 9 below is one unit short.
  EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234567", &format, nullptr, 0), 10);
  WCHAR buffer[10];
  // The filler makes a partial write visible after the call that fails.
  std::char_traits<char16_t>::assign(buffer, 10, u'x');
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234567", &format, buffer, 9), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buffer, 10), u"xxxxxxxxxx");
  EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234567", &format, buffer, 10), 10);
  EXPECT_EQ(std::u16string(buffer), u"1,234,567");
}

// Saves the variables without clearing them. That is enough here because the tests set LC_ALL,
// which outranks the other two.
class NumberFormatLocale : public testing::Test {
 protected:
  vantrel::test::SavedLocaleEnvironment environment_;
};

TEST_F(NumberFormatLocale, ANullFormatTakesTheLocalesValues) {
  VANTREL_USE_LOCALE("de_DE.UTF-8");
  // The locale supplies the separators and the grouping, and two decimals are used, so .125 rounds
  // away from zero to ,13.
  EXPECT_EQ(Formatted(u"-1234567.125", nullptr), u"-1.234.567,13");
  WCHAR buffer[32];
  ASSERT_GT(GetNumberFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, u"1234", nullptr, buffer, 32), 0);
  EXPECT_EQ(std::u16string(buffer), u"1.234,00");
  // The invariant locale keeps its own separators even while LC_ALL names the German one.
  EXPECT_EQ(Formatted(u"1234567", nullptr, LOCALE_INVARIANT), u"1,234,567.00");
}

TEST_F(NumberFormatLocale, TheCLocaleGroupsNothing) {
  ::setenv("LC_ALL", "C", 1);
  // The C locale has no grouping, but the two decimals are still added.
  EXPECT_EQ(Formatted(u"1234567", nullptr), u"1234567.00");
}

}  // namespace
