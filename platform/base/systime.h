// System time and tick counts.
//
// Replaces: GetSystemTimeAsFileTime (UTC, 100-ns units since 1601) and GetTickCount/GetTickCount64
// (a monotonic millisecond clock; GetTickCount wraps after 49.7 days, as on Windows).
// Leaves out: the boot time as the origin of the tick count (it is the steady clock's), local
// time and the OLE DATE conversions.
#pragma once

#include "platform/base/wintypes.h"

extern "C" void GetSystemTimeAsFileTime(LPFILETIME time);
extern "C" DWORD GetTickCount();
extern "C" ULONGLONG GetTickCount64();

namespace vantrel {

// 100-ns units between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ull;

constexpr ULONGLONG FileTimeToUInt64(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
constexpr FILETIME UInt64ToFileTime(ULONGLONG v) {
  return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}
// The current system time as one 64-bit FILETIME value.
ULONGLONG SystemTimeNow();

}  // namespace vantrel
