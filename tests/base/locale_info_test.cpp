/*
 * Checks GetLocaleInfoW against the POSIX locale chosen by LC_ALL, LC_NUMERIC and LANG, and
 * NumberGrouping, which turns the locale's grouping text into the number a NUMBERFMTW takes. Most
 * tests read values through Info(), which folds success and failure into one string. The fixture
 * saves the three variables and clears them before each test, so a test sees just the variables it
 * sets itself. Tests that need an installed locale skip themselves when it is missing.
 */
#include "platform/base/locale_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/errors.h"
#include "tests/base/locale_env.h"

namespace {

// The value as GetLocaleInfoW writes it; "<error N>" when it fails.
std::u16string Info(LCID locale, LCTYPE type) {
  WCHAR buffer[32];
  const int written = GetLocaleInfoW(locale, type, buffer, 32);
  // The count includes the terminating NUL, so even an empty value returns 1 and 0 can only mean
  // failure.
  if (written == 0) {
    const std::string error = "<error " + std::to_string(GetLastError()) + ">";
    // The message is plain ASCII, so widening it character by character is exact. Returning it as
    // text lets a failed comparison show the error number.
    return std::u16string(error.begin(), error.end());
  }
  EXPECT_EQ(buffer[written - 1], u'\0');
  return std::u16string(buffer, static_cast<std::size_t>(written - 1));
}

class LocaleInfo : public testing::Test {
 protected:
  // The member environment_ is constructed before SetUp() runs, so the caller's values are already
  // saved when they are cleared here. Its destructor puts them back even when a test skips or
  // fails.
  void SetUp() override {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_NUMERIC");
    ::unsetenv("LANG");
  }

  vantrel::test::SavedLocaleEnvironment environment_;
};

struct LocaleCase {
  const char* name;
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* grouping;
};

// GoogleTest finds this overload by argument lookup and labels a failing case with its locale name
// instead of dumping the struct's bytes.
void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

class LocaleValues : public LocaleInfo, public testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleValues, ComeFromTheCLibrarysLocaleData) {
  const LocaleCase& c = GetParam();
  // The skip returns from the enclosing function, so the macro has to stand in the test body
  // itself and not in a helper.
  VANTREL_USE_LOCALE(c.name);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), c.decimal);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), c.thousand);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SGROUPING), c.grouping);
  // POSIX locales carry neither, so every locale answers the common forms.
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_ILZERO), u"1");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER), u"1");
}

// "3;0" repeats groups of three; "3;2;0" is one group of three and then repeated groups of two, as
// in 12,34,567. The C and POSIX locales have no separator and do not group.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleValues,
                         testing::Values(LocaleCase{"en_US.UTF-8", u".", u",", u"3;0"},
                                         LocaleCase{"de_DE.UTF-8", u",", u".", u"3;0"},
                                         // A narrow no-break space, decoded from its three UTF-8 bytes.
                                         LocaleCase{"fr_FR.UTF-8", u",", u"\u202F", u"3;0"},
                                         LocaleCase{"en_IN.UTF-8", u".", u",", u"3;2;0"},
                                         LocaleCase{"C", u".", u"", u"0"}, LocaleCase{"POSIX", u".", u"", u"0"}));

TEST_F(LocaleInfo, AnUnsetOrUnloadableLocaleReadsAsTheCLocale) {
  // The cast gives the list one element type, since a bare nullptr next to string literals would
  // not deduce. The unset case has to come first: later rounds leave LC_ALL set.
  for (const char* name : {static_cast<const char*>(nullptr), "xx_NOWHERE.UTF-8", "en_US.NO-SUCH-CODESET", "/nowhere"}) {
    SCOPED_TRACE(name != nullptr ? name : "(unset)");
    if (name != nullptr) ::setenv("LC_ALL", name, 1);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u".");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), u"");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SGROUPING), u"0");
  }
}

// The steps build on each other. LANG alone gives the German comma, LC_NUMERIC overrides it with a
// point, and LC_ALL overrides both with a comma. Emptying LC_ALL uncovers LC_NUMERIC again. At the
// end the user's variables all say en_US, yet the system default still answers from LANG.
TEST_F(LocaleInfo, FollowsPosixPrecedenceAndRereadsTheEnvironmentEachCall) {
  if (!vantrel::test::LocaleInstalled("de_DE.UTF-8") || !vantrel::test::LocaleInstalled("en_US.UTF-8")) {
    GTEST_SKIP() << "locales de_DE.UTF-8 and en_US.UTF-8 are not installed (scripts/test.sh generates them)";
  }
  ::setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u",");
  ::setenv("LC_NUMERIC", "en_US.UTF-8", 1);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u".");
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u",");
  // An empty variable counts as unset.
  ::setenv("LC_ALL", "", 1);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u".");
  // The system default is the session's LANG beneath the user's categories.
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(Info(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL), u",");
}

// German swaps the two separators, so a value leaking in from the environment would fail the first
// two checks.
TEST_F(LocaleInfo, TheInvariantLocaleIgnoresTheEnvironment) {
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(Info(LOCALE_INVARIANT, LOCALE_SDECIMAL), u".");
  EXPECT_EQ(Info(LOCALE_INVARIANT, LOCALE_STHOUSAND), u",");
  EXPECT_EQ(Info(LOCALE_INVARIANT, LOCALE_SGROUPING), u"3;0");
  EXPECT_EQ(Info(LOCALE_INVARIANT, LOCALE_IDIGITS), u"2");
}

TEST_F(LocaleInfo, SizeQueryAndTooSmallBuffer) {
  // Three characters and the NUL make 4. The call with room for 3 must therefore fail and leave
  // the filler in place.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_INVARIANT, LOCALE_SGROUPING, nullptr, 0), 4);
  WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_INVARIANT, LOCALE_SGROUPING, buffer, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buffer, 4), u"xxxx");
  ASSERT_EQ(GetLocaleInfoW(LOCALE_INVARIANT, LOCALE_SGROUPING, buffer, 4), 4);
  EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"3;0\0", 4));
  // An empty thousands separator is its terminator alone.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, nullptr, 0), 1);
}

TEST_F(LocaleInfo, ReturnNumberWritesADwordForTheIntegerValues) {
  // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD, and its size is still given in
  // 16-bit units, hence 2. Starting from 7 shows that the 1 was really written.
  DWORD value = 7;
  ASSERT_EQ(
      GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILZERO | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value), 2),
      2);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER, nullptr, 0), 2);
  WCHAR one[1];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER | LOCALE_RETURN_NUMBER, one, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // Error 1004 is ERROR_INVALID_FLAGS: a separator is text and has no number form.
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER), u"<error 1004>");
}

// The refusals are value types outside the supported set, locale identifiers other than the
// accepted defaults and the invariant one, a negative size, and a null buffer whose size is not 0.
// A null buffer with size 0 is a valid size query.
TEST_F(LocaleInfo, RefusesWhatItDoesNotAnswer) {
  WCHAR buffer[8];
  const struct {
    LCID locale;
    LCTYPE type;
    LPWSTR data;
    int size;
    DWORD error;
  } cases[] = {
      {LOCALE_USER_DEFAULT, 0x0002 /* LOCALE_SLANGUAGE */, buffer, 8, ERROR_INVALID_FLAGS},
      {LOCALE_USER_DEFAULT, 0x0014 /* LOCALE_SCURRENCY */, buffer, 8, ERROR_INVALID_FLAGS},
      {0x0409, LOCALE_SDECIMAL, buffer, 8, ERROR_INVALID_PARAMETER},
      {LOCALE_NEUTRAL, LOCALE_SDECIMAL, buffer, 8, ERROR_INVALID_PARAMETER},
      {LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, -1, ERROR_INVALID_PARAMETER},
      {LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 8, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.locale << " " << c.type << " " << c.size);
    // Reset on each round, or the error left by the case before could satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetLocaleInfoW(c.locale, c.type, c.data, c.size), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(LocaleInfo, OverrideFlagsAreAcceptedAndChangeNothing) {
  EXPECT_EQ(Info(LOCALE_INVARIANT, LOCALE_STHOUSAND | LOCALE_NOUSEROVERRIDE), u",");
  EXPECT_EQ(Info(LOCALE_INVARIANT, LOCALE_STHOUSAND | LOCALE_USE_CP_ACP), u",");
}

// The group sizes are joined as decimal digits. A final ";0" means that the last group repeats and
// adds no digit, while its absence appends a 0: "3;2;0" gives 32, but "3;2" gives 320. Reading
// stops at the first character that does not fit, so "3;0x" still gives 3 and "x3" gives 0.
TEST(NumberGrouping, ReadsTheLocaleTextAsNumberFormatGrouping) {
  const struct {
    const char16_t* text;
    UINT grouping;
  } cases[] = {
      {u"3;0", 3}, {u"3;2;0", 32}, {u"3", 30}, {u"3;2", 320}, {u"0", 0},         {u"0;0", 0},
      {u"", 0},    {u"3;0x", 3},   {u"x3", 0}, {u"4;0", 4},   {u"1;2;3;0", 123},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    EXPECT_EQ(vantrel::NumberGrouping(c.text), c.grouping);
  }
}

}  // namespace
