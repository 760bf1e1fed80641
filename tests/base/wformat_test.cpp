/*
 * Checks a printf-style formatter for UTF-16 text. Tables of format, arguments and expected text
 * go through one helper, while two larger tests run formats against values and take snprintf's
 * output as the answer. The locale tests change process-wide state and put it back before they
 * check anything, so a failed check cannot disturb later tests. The last tests cover the buffer
 * forms, where output may be cut.
 */
#include "platform/base/wformat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/wstring.h"

namespace {

using vantrel::FormatArg;
using vantrel::FormatWide;
using vantrel::FormatWideArgs;

// Turns each char into one unit, which is right for ASCII only: where char is signed, a byte from
// 0x80 up would be sign-extended.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

struct Case {
  std::u16string format;
  // The C++ type of each value matters: 2 and 2.0 are different inputs to the same conversion.
  std::vector<FormatArg> args;
  std::u16string expected;
};

// Uses expectations rather than assertions, so one bad row does not hide the rest; the trace names
// the format that failed.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(vantrel::WideToUtf8(c.format));
    EXPECT_EQ(vantrel::WideToUtf8(FormatWideArgs(c.format, c.args)), vantrel::WideToUtf8(c.expected));
  }
}

// Rounding goes by the exact binary value: -1.005 is stored as -1.00499..., hence "-1.00". A
// negative value that rounds to zero keeps its sign.
TEST(FormatWide, QuoteFormats) {
  ExpectAll({
      {u"%.2f", {12.5}, u"12.50"},
      {u"%.2f", {2.675}, u"2.67"},  // 2.675 is 2.67499999... in binary
      {u"%.2f", {0.125}, u"0.12"},  // an exact tie rounds to even, as printf does
      {u"%.2f", {0.375}, u"0.38"},
      {u"%.2f", {99.995}, u"100.00"},  // rounding carries into a new digit
      {u"%.2f", {-0.0}, u"-0.00"},
      {u"%.2f", {-0.001}, u"-0.00"},
      {u"%+.2f", {0.0}, u"+0.00"},
      {u"%+.2f", {0.25}, u"+0.25"},
      {u"%+.2f", {-1.005}, u"-1.00"},
      {u"(%+.2f%%)", {-0.4567}, u"(-0.46%)"},
      {u"(%+.2f%%)", {1.5}, u"(+1.50%)"},
      {u"%s %+.2f (%+.2f%%)", {u"VNTX:US", 1.25, 0.8}, u"VNTX:US +1.25 (+0.80%)"},
      {u"%-8s|%8.2f|", {u"VNTX", 1234.5}, u"VNTX    | 1234.50|"},
      {u"%d shares", {1200}, u"1200 shares"},
      {u"100%%", {}, u"100%"},
      {u"%.0f %.0f %.0f", {0.5, 1.5, 2.5}, u"0 2 2"},
  });
}

TEST(FormatWide, Integers) {
  // Short has no literal suffix, so typed variables supply the narrower arguments.
  const LONG negative = -42;
  const unsigned short maxShort = 65535;
  const short minusFive = -5;
  // Precision sets the least number of digits and width pads the result: %8.3d of 7 makes "007",
  // then adds five spaces. The 0x prefix counts towards the width, so %#010x leaves eight places
  // for digits.
  ExpectAll({
      {u"%d", {INT_MIN}, u"-2147483648"},
      {u"%d", {INT_MAX}, u"2147483647"},
      {u"%lld", {LLONG_MIN}, u"-9223372036854775808"},
      {u"%I64u", {ULLONG_MAX}, u"18446744073709551615"},
      {u"%ld", {negative}, u"-42"},
      {u"%5d|%-5d|%05d", {42, 42, -42}, u"   42|42   |-0042"},
      {u"%+d % d %+d", {5, 5, -5}, u"+5  5 -5"},
      {u"%.3d|%8.3d|%-+8.3d|", {7, 7, 7}, u"007|     007|+007    |"},
      {u"%08.3d", {7}, u"     007"},  // a precision turns the 0 flag off
      {u"[%.0d]", {0}, u"[]"},
      {u"%i", {-3}, u"-3"},
      // Unsigned conversions see the argument at its own width, as Windows does.
      {u"%x", {-1}, u"ffffffff"},
      {u"0x%08X", {E_FAIL}, u"0x80004005"},
      {u"%llx", {-1LL}, u"ffffffffffffffff"},
      {u"%u", {-1}, u"4294967295"},
      {u"%d", {0xFFFFFFFFu}, u"-1"},
      {u"%hu %hd", {maxShort, minusFive}, u"65535 -5"},
      {u"%#x %#X %#x", {255, 255, 0}, u"0xff 0XFF 0"},
      {u"%#010x", {255}, u"0x000000ff"},
      {u"%c%c%3c", {u'O', 'K', u'!'}, u"OK  !"},
      {u"%-3c|", {u'\u20AC'}, u"\u20AC  |"},
  });
}

TEST(FormatWide, Strings) {
  // Typed null pointers, since a bare nullptr would not say whether the text is wide or narrow.
  const char16_t* nullWide = nullptr;
  const char* nullNarrow = nullptr;
  const std::u16string owned = u"Vantrel";
  // %s takes wide text and %S narrow, as in the Windows wide printf family. Narrow bytes are read
  // as Windows-1252, where 0x80 is the euro sign. A precision cuts text before the width pads it.
  ExpectAll({
      {u"%s", {u"VNTX"}, u"VNTX"},
      {u"%6s|%-6s|", {u"VNTX", u"VNTX"}, u"  VNTX|VNTX  |"},
      {u"%.2s|%-4.2s|", {u"VNTX", u"VNTX"}, u"VN|VN  |"},
      {u"%.*s", {3, u"VNTX"}, u"VNT"},
      {u"%s", {owned}, u"Vantrel"},
      {u"%s|%S", {nullWide, nullNarrow}, u"(null)|(null)"},
      {u"%S", {"caf\xE9 \x80 5"}, u"caf\u00E9 \u20AC 5"},
      {u"%hs and %ls", {"narrow", u"wide"}, u"narrow and wide"},
      {u"%s", {u"\U0001F4C8 up"}, u"\U0001F4C8 up"},
      {u"%%%s%%", {u"x"}, u"%x%"},
  });
}

TEST(FormatWide, StarTakesWidthAndPrecisionFromArguments) {
  // Stars take their arguments in order, before the value: 8 is the width, 3 the precision, and
  // "3.142" gets three spaces in front.
  ExpectAll({
      {u"%*d|", {5, 42}, u"   42|"},
      {u"%*d|", {-5, 42}, u"42   |"},  // a negative width means left-justified
      {u"%.*f", {1, 2.25}, u"2.2"},
      {u"%.*f", {-1, 2.25}, u"2.250000"},  // a negative precision is none
      {u"%*.*f|", {8, 3, 3.14159}, u"   3.142|"},
  });
}

TEST(FormatWide, MismatchedArgumentsAreConvertedNotReinterpreted) {
  // Doubles are cut towards zero, and one too large is clamped to the 64-bit limit even under %d.
  // Text given to a number conversion is printed whole: %5.1f pads "xy" to five but does not cut
  // it to one letter.
  ExpectAll({
      {u"%d", {3.9}, u"3"},
      {u"%d", {-3.9}, u"-3"},
      {u"%d", {1e30}, u"9223372036854775807"},
      {u"%d", {std::nan("")}, u"0"},
      {u"%x", {255.0}, u"ff"},
      {u"%.2f", {2}, u"2.00"},
      {u"%f", {-7LL}, u"-7.000000"},
      {u"%s|%s|%s", {42, 7u, 2.5}, u"42|7|2.5"},
      {u"%5s|", {-1}, u"   -1|"},
      {u"%d|%5.1f|", {u"abc", "xy"}, u"abc|   xy|"},
      {u"%c", {u"wide"}, u"wide"},
  });
}

TEST(FormatWide, MalformedOrMissingConversionsAreCopiedThrough) {
  // An unknown conversion takes no argument, so %q leaves the 3 for the %d after it. This differs
  // from a known conversion with too large a width, which uses its argument up.
  ExpectAll({
      {u"%d and %s", {1}, u"1 and %s"},
      {u"%d", {}, u"%d"},
      {u"%*d|%d", {5}, u"%*d|%d"},  // the width alone is not enough, and nothing is left after it
      {u"%q %d", {3}, u"%q 3"},
      {u"%n%p%o", {1, 2, 3}, u"%n%p%o"},
      {u"50%", {}, u"50%"},
      {u"rate %-", {1}, u"rate %-"},
      {u"%5.2", {1.0}, u"%5.2"},
      {u"%99999d|%d", {1, 2}, u"%99999d|2"},  // an absurd width consumes its argument
      {u"%.99999999999999999999f", {1.0}, u"%.99999999999999999999f"},
      {u"%*d", {1 << 30, 1}, u"%*d"},
  });
}

TEST(FormatWide, WideFormatAndArgumentsMayHoldAnyUnit) {
  // The length is given because the format holds a null unit, where a plain literal would end: the
  // euro sign, two units of %d, the null and two more make 6.
  const std::u16string format(u"\u20AC%d\0%d", 6);
  const std::u16string expected = std::u16string(u"\u20AC1") + u'\0' + u"2";
  EXPECT_EQ(FormatWideArgs(format, std::vector<FormatArg>{1, 2}), expected);
}

// printf in the C locale is the reference for everything about doubles: rounding, signs, widths,
// exponents, inf and nan.
TEST(FormatWide, DoublesMatchPrintfInTheClassicLocale) {
  const char* formats[] = {"%f",    "%.0f",  "%.1f",   "%.2f",     "%+.2f",   "% .2f",    "%.3f",   "%.10f",
                           "%.40f", "%#.0f", "%10.3f", "%-10.3f|", "%010.3f", "%+010.2f", "%e",     "%.2e",
                           "%.0e",  "%#.0e", "%+E",    "%g",       "%.3g",    "%#g",      "%.0g",   "%#.3g",
                           "%G",    "%.17g", "%12g|",  "%-12G|",   "%F",      "%5.1f",    "%.320f", "%.800e"};
  // Includes the smallest subnormal and the largest finite double, and 0.0001 next to 0.00001,
  // between which %g changes to an exponent.
  const double values[] = {0.0,      -0.0,     2.675,   1.005,     0.125,      0.375,        -1.5,
                           1e-7,     0.1,      99.995,  9.9999999, 123456.789, 1.0 / 3,      1e15,
                           1e16,     1e300,    -1e-300, 5e-324,    DBL_MAX,    0.0001,       0.00001,
                           100000.0, 999999.5, 1e-5,    HUGE_VAL,  -HUGE_VAL,  std::nan(""), -std::nan("")};
  for (const char* format : formats) {
    for (const double v : values) {
      // glibc writes "1.e+06" here, dropping the zeros '#' must keep once rounding carries into
      // the exponent; C's rule (and our formatter) give "1.00000e+06", checked below.
      if (std::string(format) == "%#g" && v == 999999.5) continue;
      // Room for the longest outputs: %.800e needs about 810 characters, and %.320f of DBL_MAX
      // about 630.
      char expected[2048];
      // snprintf follows the process locale, which is "C" until setlocale changes it, so the
      // locale test below must restore it for this comparison to hold.
      std::snprintf(expected, sizeof expected, format, v);
      SCOPED_TRACE(std::string(format) + " of " + expected);
      EXPECT_EQ(FormatWide(Widen(format), v), Widen(expected));
    }
  }
}

TEST(FormatWide, AlternateGeneralKeepsZerosWhenRoundingCarries) {
  // Six digits of 999999.5 round to 1000000, whose exponent 6 reaches the precision, so %g changes
  // to exponent form. 99.95 at three digits becomes 100 with exponent 2, below the precision, so
  // it stays fixed and keeps only its point.
  ExpectAll({
      {u"%#g", {999999.5}, u"1.00000e+06"},
      {u"%#g", {9999995.0}, u"1.00000e+07"},
      {u"%#.3g", {99.95}, u"100."},
      {u"%g", {999999.5}, u"1e+06"},
  });
}

TEST(FormatWide, IntegersMatchPrintf) {
  const char* formats[] = {"%d",   "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%8.3d", "%-+8.3d|", "%+.0d",
                           "%.0d", "%i",  "%u",    "%x",   "%X",  "%#x", "%#X",  "%08x",  "%#010x",   "%.0x"};
  // Zero matters for the .0 precisions, which print no digits for it, and the negatives show %u
  // and %x reading 32 bits as unsigned.
  const int values[] = {0, 1, -1, 42, -42, 255, INT_MAX, INT_MIN};
  for (const char* format : formats) {
    for (const int v : values) {
      char expected[64];
      std::snprintf(expected, sizeof expected, format, v);
      SCOPED_TRACE(std::string(format) + " of " + std::to_string(v));
      EXPECT_EQ(FormatWide(Widen(format), v), Widen(expected));
    }
  }
}

TEST(FormatWide, ProcessLocaleDoesNotChangeTheDecimalPoint) {
  // Copied into a string because a later setlocale may overwrite the storage this pointer refers
  // to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  // Nothing to restore on this path: a setlocale call that fails leaves the locale as it was.
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  char probe[16];
  // The probe and the formatting must both run before the locale is put back, or the test would
  // prove nothing.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::u16string formatted = FormatWide(u"%.2f|%g|%e", 1234.5, 0.5, 2.0);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_STREQ(probe, "1,5") << chosen;  // the locale really does use a comma
  EXPECT_EQ(formatted, u"1234.50|0.5|2.000000e+00");
}

// A C++ global locale with a comma must not leak in either (it would through a stream).
TEST(FormatWide, GlobalCppLocaleDoesNotChangeTheDecimalPoint) {
  // Grouping by threes with '.' would turn 1234567 into 1.234.567, so the integer shows a leak as
  // well as the decimal point.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The new locale owns the facet and deletes it, so the bare new needs no matching delete. The
  // call returns the previous global locale.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
  // A stream takes the global locale when it is constructed, so the probe has to be created after
  // the change.
  std::ostringstream probe;
  probe << 1.5;
  const std::u16string formatted = FormatWide(u"%.2f %d", 1234.5, 1234567);
  std::locale::global(saved);
  EXPECT_EQ(probe.str(), "1,5");
  EXPECT_EQ(formatted, u"1234.50 1234567");
}

TEST(SwPrintf, BufferFormCutsAndReportsMinusOne) {
  // The count includes the terminating null: "VNTX:US" has 7 units and needs 8. With 7, six units
  // are kept and the result is -1.
  const struct {
    std::size_t count;
    int result;
    std::u16string contents;
  } cases[] = {
      {1, -1, u""}, {4, -1, u"VNT"}, {7, -1, u"VNTX:U"}, {8, 7, u"VNTX:US"}, {32, 7, u"VNTX:US"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Longer than the largest count, 32, so the unit just past the count can be read in every
    // case.
    std::u16string buffer(40, u'#');
    EXPECT_EQ(swprintf(buffer.data(), c.count, u"%s:%s", u"VNTX", u"US"), c.result);
    EXPECT_EQ(std::u16string(buffer.c_str()), c.contents);
    EXPECT_EQ(buffer[c.count], u'#');  // nothing written past count
  }
}

TEST(SwPrintf, ZeroCountWritesNothing) {
  char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(swprintf(buffer, 0, u"%d", 1), -1);
  EXPECT_EQ(buffer[0], u'#');
  // A null buffer is refused even with a count above zero.
  EXPECT_EQ(vantrel::FormatWideInto(nullptr, 8, u"x", {}), -1);
}

TEST(SwPrintf, ArrayFormUsesTheWholeArray) {
  char16_t small[6];
  // "+12.50" is six units and needs a seventh for the null, so the array of 6 keeps five of them.
  EXPECT_EQ(swprintf_s(small, u"%+.2f", 12.5), -1);
  EXPECT_EQ(std::u16string(small), u"+12.5");
  char16_t big[16];
  // The result counts the units written without the null.
  EXPECT_EQ(swprintf_s(big, u"(%+.2f%%)", -0.5), 8);
  EXPECT_EQ(std::u16string(big), u"(-0.50%)");
}

}  // namespace
