/*
 * Pins down the conversions between UTF-16 and the 1252 and UTF-8 code pages, first through the
 * single-character and whole-string helpers in vantrel, then through the Windows-style calls. For
 * those calls the tests fix the returned counts, when a terminating NUL is counted, what replaces
 * a character that cannot be converted, and which error each refusal leaves. Most failure checks
 * clear the last error first, so a value left by an earlier call cannot satisfy them.
 */
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/errors.h"

namespace {

TEST(Codepage, AnsiIsAlways1252) { EXPECT_EQ(GetACP(), 1252u); }

// Each pair is checked in both directions. Bytes such as 0x81 and 0x8D, to which 1252 assigns no
// character, map to the control code of the same number, which is what lets them convert back.
TEST(Codepage, HighControlRangeMatchesWindows) {
  const struct {
    unsigned char byte;
    char16_t wide;
  } cases[] = {
      {0x80, u'\u20AC'}, {0x81, 0x0081},    {0x82, u'\u201A'}, {0x83, u'\u0192'}, {0x85, u'\u2026'}, {0x8A, u'\u0160'},
      {0x8C, u'\u0152'}, {0x8D, 0x008D},    {0x8E, u'\u017D'}, {0x8F, 0x008F},    {0x90, 0x0090},    {0x91, u'\u2018'},
      {0x93, u'\u201C'}, {0x96, u'\u2013'}, {0x97, u'\u2014'}, {0x99, u'\u2122'}, {0x9C, u'\u0153'}, {0x9D, 0x009D},
      {0x9F, u'\u0178'}, {0x7F, 0x007F},    {0xA0, u'\u00A0'}, {0xE4, u'\u00E4'}, {0xFF, u'\u00FF'},
  };
  for (const auto& c : cases) {
    // The cast makes the trace print a number; an unsigned char would be printed as a raw
    // character.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(vantrel::Cp1252ToWide(c.byte), c.wide);
    unsigned char back = 0;
    ASSERT_TRUE(vantrel::WideToCp1252(c.wide, back));
    EXPECT_EQ(back, c.byte);
  }
}

TEST(Codepage, EveryByteRoundTripsThroughWide) {
  std::string all;
  // The counter is an int because an unsigned char could not reach 256 and the loop would not end.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string wide = vantrel::AnsiToWide(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(vantrel::WideToAnsi(wide), all);
}

TEST(Codepage, CharactersOutside1252BecomeQuestionMarks) {
  // C1 controls that 1252 redefines have no byte of their own; a surrogate pair is two units.
  EXPECT_EQ(vantrel::WideToAnsi(u"\u0100\u0080\u20AC\U0001F4C8!"),
            "?"
            "?\x80?"
            "?!");
}

TEST(MultiByteToWideChar, LengthMinusOneCountsTheNul) {
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  char16_t out[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  // The literal is split because a hex escape takes in every hex digit that follows, so "\x805"
  // would be one oversized escape. The three units are the euro sign, the 5 and the NUL.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0,
                                "\x80"
                                "5",
                                -1, out, 8),
            3);
  // Comparing four units covers the NUL and also the filler after it, which shows that nothing was
  // written past the terminator.
  EXPECT_EQ(std::u16string(out, 4), std::u16string(u"\u20AC"
                                                   u"5\0x",
                                                   4));
  // An explicit length converts no NUL and writes none.
  ASSERT_EQ(MultiByteToWideChar(CP_1252, MB_PRECOMPOSED, "ab", 2, out, 8), 2);
  EXPECT_EQ(std::u16string(out, 3), std::u16string(u"ab\0", 3));
}

TEST(MultiByteToWideChar, Utf8CountsPairsAsTwoUnits) {
  const char* text = "\xE2\x82\xAC\xF0\x9F\x93\x88";
  // The euro sign takes three bytes and gives one unit, the four-byte character gives a surrogate
  // pair, and the NUL adds one: 1 + 2 + 1 = 4.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 4);
  char16_t out[4];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, out, 4), 4);
  EXPECT_EQ(std::u16string(out), u"\u20AC\U0001F4C8");
}

// By default the stray byte 0xFF becomes one U+FFFD and its neighbours survive. With
// MB_ERR_INVALID_CHARS the whole call fails instead, while well-formed input still converts under
// the same flag.
TEST(MultiByteToWideChar, InvalidUtf8IsReplacedUnlessAskedToFail) {
  char16_t out[8];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFFz", 3, out, 8), 3);
  EXPECT_EQ(std::u16string(out, 3), u"a\uFFFDz");
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFFz", 3, out, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3\xA4", 2, out, 8), 1);
}

TEST(WideCharToMultiByte, ConvertsTo1252AndReportsDefaults) {
  char out[8];
  // Starting from TRUE proves that the call itself writes FALSE when no character needed the
  // default.
  BOOL used = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20AC\u00E4", -1, out, 8, nullptr, &used), 3);
  EXPECT_EQ(std::string(out), "\x80\xE4");
  EXPECT_EQ(used, FALSE);

  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u0100b", 3, out, 8, nullptr, &used), 3);
  EXPECT_EQ(std::string(out, 3), "a?b");
  EXPECT_EQ(used, TRUE);

  // A caller's own default character replaces the question mark, and the used-default pointer may
  // be null.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, u"\u4E2D", 1, out, 8, "*", nullptr), 1);
  EXPECT_EQ(out[0], '*');
}

TEST(WideCharToMultiByte, SpacesThe1252PageLacksBestFitToItsNoBreakSpace) {
  // A volume grouped with narrow no-break spaces keeps its gaps rather than turning into "?".
  char out[16];
  BOOL used = TRUE;
  // One digit, a space, three digits, a space and three digits make nine bytes, and the NUL makes
  // ten. A best-fit space does not count as a use of the default character, so the flag goes back
  // to FALSE.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"1\u202F234\u202F567", -1, out, 16, nullptr, &used), 10);
  // The literal breaks after each \xA0 because the digits that follow would otherwise be read as
  // part of the escape.
  EXPECT_EQ(std::string(out), "1\xA0" "234\xA0" "567");
  EXPECT_EQ(used, FALSE);
  const std::u16string spaces = u"\u1680\u2000\u2003\u2007\u200A\u205F\u3000";
  // The explicit length leaves out the NUL, so seven spaces give exactly seven bytes.
  ASSERT_EQ(WideCharToMultiByte(CP_1252, 0, spaces.data(), static_cast<int>(spaces.size()), out, 16, nullptr, &used),
            7);
  EXPECT_EQ(std::string(out, 7), std::string(7, '\xA0'));
  EXPECT_EQ(used, FALSE);

  // Only spaces: the zero-width space and the other units still take the default character.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u200B\u2060\u4E2D", 3, out, 16, nullptr, &used), 3);
  EXPECT_EQ(std::string(out, 3), "???");
  EXPECT_EQ(used, TRUE);
  // WC_NO_BEST_FIT_CHARS asks for the default character.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, u"1\u202F2", 3, out, 16, nullptr, &used), 3);
  EXPECT_EQ(std::string(out, 3), "1?2");
  EXPECT_EQ(used, TRUE);
  // UTF-8 has the character itself.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u202F", 1, out, 16, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(out, 3), "\xE2\x80\xAF");
}

TEST(WideCharToMultiByte, Utf8HandlesPairsAndLoneSurrogates) {
  // Three bytes for the euro sign, four for the surrogate pair taken as one character, and one for
  // the NUL make 8.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC\U0001F4C8", -1, nullptr, 0, nullptr, nullptr), 8);
  char out[16];
  // A lone surrogate has no UTF-8 form, so it is written as U+FFFD in three bytes: 1 + 3 + 1 = 5.
  // With WC_ERR_INVALID_CHARS the same text fails as a whole.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x\xD800y", 3, out, 16, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(out, 5), "x\xEF\xBF\xBDy");
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"x\xD800y", 3, out, 16, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(Conversions, TooSmallBufferFailsAndWritesNothing) {
  char16_t wide[3] = {u'#', u'#', u'#'};
  SetLastError(0);
  // The length of -1 makes the NUL part of the result, so "abc" needs four units and three are too
  // few. The untouched first unit shows that no partial result is left behind.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(wide[0], u'#');
  // Exactly the size asked for is enough.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 3), 3);

  char narrow[2] = {'#', '#'};
  SetLastError(0);
  // The character needs two UTF-8 bytes and there is room for one; half a sequence must not be
  // written.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E4", 1, narrow, 1, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(narrow[0], '#');
}

// A call's return value together with the last error it left.
struct Outcome {
  int result;
  DWORD error;
};

// Reads the error straight after the call, before any other call can replace it. Clearing it first
// means a call that fails without setting an error shows up as 0.
template <class Call>
Outcome Capture(Call call) {
  SetLastError(0);
  const int result = call();
  return {result, GetLastError()};
}

TEST(Conversions, BadArgumentsFailWithTheirError) {
  char16_t wide[4];
  char narrow[4];
  BOOL used;
  // All the calls run while this table is being built, so each entry must carry its own captured
  // error; by the time the loop compares them, the thread's last error belongs to the final entry.
  // Apart from the fault its name gives, each entry's arguments are meant to be acceptable, so
  // that the expected error can be traced to that one fault.
  const struct {
    const char* name;
    Outcome outcome;
    DWORD error;
  } cases[] = {
      {"null input", Capture([&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 4); }),
       ERROR_INVALID_PARAMETER},
      {"zero length", Capture([&] { return MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4); }),
       ERROR_INVALID_PARAMETER},
      {"length below -1", Capture([&] { return MultiByteToWideChar(CP_ACP, 0, "a", -2, wide, 4); }),
       ERROR_INVALID_PARAMETER},
      {"negative output", Capture([&] { return MultiByteToWideChar(CP_ACP, 0, "a", 1, wide, -1); }),
       ERROR_INVALID_PARAMETER},
      {"null output", Capture([&] { return MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 4); }),
       ERROR_INVALID_PARAMETER},
      {"unknown code page", Capture([&] { return MultiByteToWideChar(437, 0, "a", 1, wide, 4); }),
       ERROR_INVALID_PARAMETER},
      {"unknown flag", Capture([&] { return MultiByteToWideChar(CP_ACP, 0x1000, "a", 1, wide, 4); }),
       ERROR_INVALID_FLAGS},
      {"precomposed for UTF-8", Capture([&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 4); }),
       ERROR_INVALID_FLAGS},
      {"wide null input",
       Capture([&] { return WideCharToMultiByte(CP_ACP, 0, nullptr, -1, narrow, 4, nullptr, nullptr); }),
       ERROR_INVALID_PARAMETER},
      {"wide zero length",
       Capture([&] { return WideCharToMultiByte(CP_ACP, 0, u"a", 0, narrow, 4, nullptr, nullptr); }),
       ERROR_INVALID_PARAMETER},
      {"used-default for UTF-8",
       Capture([&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 4, nullptr, &used); }),
       ERROR_INVALID_PARAMETER},
      {"default char for UTF-8",
       Capture([&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 4, "?", nullptr); }),
       ERROR_INVALID_PARAMETER},
      {"error flag for 1252",
       Capture([&] { return WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, u"a", 1, narrow, 4, nullptr, nullptr); }),
       ERROR_INVALID_FLAGS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.outcome.result, 0);
    EXPECT_EQ(c.outcome.error, c.error);
  }
}

}  // namespace
