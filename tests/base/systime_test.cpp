/*
 * Brackets the file-time clock between two readings of the standard system clock, pins the epoch
 * offset and the FILETIME halves, and checks that the tick count never falls.
 */
#include "platform/base/systime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The cast to 100 ns ticks drops any finer remainder; the offset then moves the count from 1970 to
// 1601.
ULONGLONG FromSystemClock(std::chrono::system_clock::time_point t) {
  using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
  return vantrel::kFileTimeUnixEpoch +
         static_cast<ULONGLONG>(std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count());
}

TEST(SystemTime, IsUtcHundredNanosecondsSince1601) {
  const ULONGLONG before = FromSystemClock(std::chrono::system_clock::now());
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG after = FromSystemClock(std::chrono::system_clock::now());
  const ULONGLONG value = vantrel::FileTimeToUInt64(now);
  EXPECT_LE(before, value);
  EXPECT_LE(value, after);
}

TEST(SystemTime, EpochConstantIs1970) {
  // 369 years from 1601 to 1970, 89 of them leap years.
  EXPECT_EQ(vantrel::kFileTimeUnixEpoch, (369ull * 365 + 89) * 86400 * 10000000);
  // All the digits differ, so swapped halves would show.
  const FILETIME split = vantrel::UInt64ToFileTime(0x0123456789ABCDEFull);
  EXPECT_EQ(split.dwHighDateTime, 0x01234567u);
  EXPECT_EQ(split.dwLowDateTime, 0x89ABCDEFu);
}

TEST(TickCount, NeverGoesBack) {
  ULONGLONG last = GetTickCount64();
  for (int i = 0; i < 1000; ++i) {
    const ULONGLONG now = GetTickCount64();
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
