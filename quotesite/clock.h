// Simulated time: Unix seconds in UTC, civil-date arithmetic and the ISO 8601 forms that --at
// accepts. Everything in the market is a pure function of these seconds, so freezing the clock
// freezes every page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quotesite {

constexpr std::int64_t kSecondsPerDay = 86400;

struct CivilDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

// Days since 1970-01-01 for a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(std::int64_t days);

// 0 = Sunday .. 6 = Saturday.
int Weekday(std::int64_t days);

// Floor division, so that times before 1970 land on the right day.
std::int64_t DayOf(std::int64_t unix_seconds);

// YYYY-MM-DD, optionally followed by THH:MM[:SS[.fraction]] and Z or an offset (+HH:MM, +HHMM,
// +HH). A time without a zone is taken as UTC. Nullopt for anything else.
std::optional<std::int64_t> ParseIsoTime(std::string_view text);

std::string FormatIsoUtc(std::int64_t unix_seconds);      // 2026-03-02T15:04:05Z
std::string FormatClockUtc(std::int64_t unix_seconds);    // 15:04 UTC
std::string FormatLongDate(std::int64_t days);            // Mon, Mar 2, 2026
std::string FormatShortDate(std::int64_t days);           // Mar 2

// Either the real time or a time frozen by --at.
class SimClock {
 public:
  explicit SimClock(std::optional<std::int64_t> frozen_at = std::nullopt) : frozen_at_(frozen_at) {}
  std::int64_t Now() const;
  bool frozen() const { return frozen_at_.has_value(); }

 private:
  std::optional<std::int64_t> frozen_at_;
};

}  // namespace quotesite
