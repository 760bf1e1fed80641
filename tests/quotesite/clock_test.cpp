/*
 * Checks the conversions between ISO text, seconds since 1970, day numbers and calendar dates,
 * along with the printed forms. Several cases lie before 1970, where seconds and days are
 * negative.
 */
#include "quotesite/clock.h"

#include <gtest/gtest.h>

namespace quotesite {
namespace {

struct IsoCase {
  const char* text;
  std::optional<std::int64_t> expected;
};

// GoogleTest finds this overload by argument type and prints the text of a failing case instead of
// the raw bytes of the struct.
void PrintTo(const IsoCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseIsoTimeTest : public ::testing::TestWithParam<IsoCase> {};

// Offsets are subtracted to reach UTC: 16:30+01:00 and 10:00-0530 both mean 15:30. Fractions of a
// second are dropped and a bare date means midnight. Impossible dates, hour 24 and trailing text
// give nullopt.
TEST_P(ParseIsoTimeTest, ReadsTheAcceptedFormsAndRejectsTheRest) {
  EXPECT_EQ(ParseIsoTime(GetParam().text), GetParam().expected) << GetParam().text;
}

// 2026-03-02T15:30:00Z is 1772465400.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseIsoTimeTest,
    ::testing::Values(IsoCase{"2026-03-02T15:30:00Z", 1772465400}, IsoCase{"2026-03-02T15:30:00", 1772465400},
                      IsoCase{"2026-03-02 15:30:00z", 1772465400}, IsoCase{"2026-03-02T15:30Z", 1772465400},
                      IsoCase{"2026-03-02T15:30:00.999Z", 1772465400},
                      IsoCase{"2026-03-02T16:30:00+01:00", 1772465400}, IsoCase{"2026-03-02T10:00:00-0530", 1772465400},
                      IsoCase{"2026-03-02T17:30:00+02", 1772465400}, IsoCase{"2026-03-02", 1772409600},
                      IsoCase{"1969-12-31T23:59:59Z", -1}, IsoCase{"2024-02-29T00:00:00Z", 1709164800},
                      IsoCase{"2026-02-29", std::nullopt}, IsoCase{"2026-13-01", std::nullopt},
                      IsoCase{"2026-03-02T24:00:00Z", std::nullopt}, IsoCase{"2026-03-02T15:30:00Q", std::nullopt},
                      IsoCase{"2026-3-2", std::nullopt}, IsoCase{"", std::nullopt},
                      IsoCase{"2026-03-02T15:30:00Z trailing", std::nullopt}, IsoCase{"1772465400", std::nullopt}));

TEST(CivilDateTest, RoundTripsAndKnowsTheWeekday) {
  // Covers about 2190 years on either side of 1970; the step of 997 days lands on changing months
  // and weekdays.
  for (std::int64_t day = -800000; day <= 800000; day += 997) {
    ASSERT_EQ(DaysFromCivil(CivilFromDays(day)), day);
  }
  EXPECT_EQ(Weekday(DaysFromCivil({1970, 1, 1})), 4);  // Thursday
  EXPECT_EQ(Weekday(DaysFromCivil({2026, 3, 2})), 1);  // Monday
  // Day -4, a Sunday, which is 0. A plain remainder of a negative day number could come out
  // negative.
  EXPECT_EQ(Weekday(DaysFromCivil({1969, 12, 28})), 0);
  // Rounds down: one second before 1970 belongs to day -1, whereas integer division would give 0.
  EXPECT_EQ(DayOf(-1), -1);
}

TEST(FormatTest, WritesUtcTimesAndDates) {
  EXPECT_EQ(FormatIsoUtc(1772465400), "2026-03-02T15:30:00Z");
  EXPECT_EQ(FormatClockUtc(1772465400), "15:30 UTC");
  EXPECT_EQ(FormatLongDate(DayOf(1772465400)), "Mon, Mar 2, 2026");
}

}  // namespace
}  // namespace quotesite
