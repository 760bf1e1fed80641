/*
 * Converts between Unix seconds, day numbers and calendar dates, and reads and writes their text
 * forms. Seconds are split by DayOf into a day number and a rest within the day; CivilFromDays and
 * Weekday turn the day number into what the formatters print. ParseIsoTime goes the other way,
 * reading the text strictly from left to right through Reader and building the seconds with
 * DaysFromCivil. Division rounds down throughout, so times before 1970 follow the same path.
 */
#include "quotesite/clock.h"

#include <chrono>
#include <cstdio>

namespace quotesite {

namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// C++ division cuts towards zero, so the quotient is lowered by one when there is a remainder and
// the signs differ: -1 / 86400 is 0 with remainder -1, and the result is -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// A cursor over the --at text that reads fixed-width digit groups.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  // Reads exactly count digits. On failure neither the position nor out changes, so the caller can
  // still try something else at the same place.
  bool Digits(int count, int& out) {
    if (pos_ + static_cast<std::size_t>(count) > text_.size()) return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      char c = text_[pos_ + static_cast<std::size_t>(i)];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += static_cast<std::size_t>(count);
    out = value;
    return true;
  }
  bool Accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // At the end it gives '\0', which is neither a digit nor a sign, so callers need no separate end
  // test.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// Counts years from March, so that a leap day falls at the end of its year and does not shift the
// other months. For 1970-01-01 y is 1969, era 4, yoe 369, mp 10 and doy 306; doe is then 135080,
// and 584388 + 135080 - 719468 gives 0.
std::int64_t DaysFromCivil(CivilDate date) {
  // Howard Hinnant's days_from_civil.
  std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  std::int64_t era = FloorDiv(y, 400);
  std::int64_t yoe = y - era * 400;
  std::int64_t mp = (date.month + 9) % 12;
  std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse, through the same March-based year. Day 0 gives era 4, doe 135080, yoe 369, doy 306
// and mp 10, hence day 1 and month 1; January belongs to the March year before, so 1969 becomes
// 1970.
CivilDate CivilFromDays(std::int64_t days) {
  std::int64_t z = days + 719468;
  std::int64_t era = FloorDiv(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

int Weekday(std::int64_t days) {
  // 1970-01-01 was a Thursday.
  std::int64_t r = (days + 4) % 7;
  return static_cast<int>(r < 0 ? r + 7 : r);
}

std::int64_t DayOf(std::int64_t unix_seconds) { return FloorDiv(unix_seconds, kSecondsPerDay); }

std::optional<std::int64_t> ParseIsoTime(std::string_view text) {
  Reader in(text);
  int year = 0, month = 0, day = 0;
  if (!in.Digits(4, year) || !in.Accept('-') || !in.Digits(2, month) || !in.Accept('-') ||
      !in.Digits(2, day)) {
    return std::nullopt;
  }
  // The month is tested first, so DaysInMonth is never asked about one outside its table.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  // A date with no time part keeps the zeros and means midnight.
  if (in.Accept('T') || in.Accept(' ')) {
    if (!in.Digits(2, hour) || !in.Accept(':') || !in.Digits(2, minute)) return std::nullopt;
    if (in.Accept(':')) {
      if (!in.Digits(2, second)) return std::nullopt;
      if (in.Accept('.') || in.Accept(',')) {
        // Fractions of a second are accepted and dropped: the market ticks once a second.
        int digit = 0;
        if (!in.Digits(1, digit)) return std::nullopt;
        while (in.Peek() >= '0' && in.Peek() <= '9') in.Digits(1, digit);
      }
    }
    // Second 60 is let through for leap seconds; the sum below carries it over, so 23:59:60 equals
    // the next midnight.
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  }
  std::int64_t offset = 0;
  if (in.Accept('Z') || in.Accept('z')) {
  } else if (in.Peek() == '+' || in.Peek() == '-') {
    int sign = in.Peek() == '-' ? -1 : 1;
    in.Accept(in.Peek());
    int oh = 0, om = 0;
    if (!in.Digits(2, oh)) return std::nullopt;
    // After the hours come a colon and minutes, bare minutes or the end of the text.
    if (in.Accept(':')) {
      if (!in.Digits(2, om)) return std::nullopt;
    } else if (!in.AtEnd() && !in.Digits(2, om)) {
      return std::nullopt;
    }
    if (oh > 23 || om > 59) return std::nullopt;
    offset = sign * (oh * 3600 + om * 60);
  }
  if (!in.AtEnd()) return std::nullopt;
  // The offset is how far local time is ahead of UTC, so it is subtracted: 10:00+02:00 becomes
  // 08:00 UTC.
  return DaysFromCivil({year, month, day}) * kSecondsPerDay + hour * 3600 + minute * 60 + second - offset;
}

std::string FormatIsoUtc(std::int64_t unix_seconds) {
  CivilDate d = CivilFromDays(DayOf(unix_seconds));
  // As the day is rounded down, the rest is always 0 to 86399: second -1 belongs to day -1 with
  // 86399 left, printed as 23:59:59.
  std::int64_t s = unix_seconds - DayOf(unix_seconds) * kSecondsPerDay;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day,
                static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return buf;
}

std::string FormatClockUtc(std::int64_t unix_seconds) {
  std::int64_t s = unix_seconds - DayOf(unix_seconds) * kSecondsPerDay;
  char buf[16];
  // Seconds are dropped, not rounded: 15:04:59 prints as 15:04.
  std::snprintf(buf, sizeof buf, "%02d:%02d UTC", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60));
  return buf;
}

std::string FormatLongDate(std::int64_t days) {
  CivilDate d = CivilFromDays(days);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s, %s %d, %d", kDayNames[Weekday(days)], kMonthNames[d.month - 1], d.day, d.year);
  return buf;
}

std::string FormatShortDate(std::int64_t days) {
  CivilDate d = CivilFromDays(days);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s %d", kMonthNames[d.month - 1], d.day);
  return buf;
}

std::int64_t SimClock::Now() const {
  if (frozen_at_) return *frozen_at_;
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace quotesite
