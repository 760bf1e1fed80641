#include "platform/base/systime.h"

#include <chrono>

namespace vantrel {

ULONGLONG SystemTimeNow() {
  using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
  const auto sinceUnixEpoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return kFileTimeUnixEpoch + static_cast<ULONGLONG>(sinceUnixEpoch.count());
}

}  // namespace vantrel

extern "C" void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time != nullptr) *time = vantrel::UInt64ToFileTime(vantrel::SystemTimeNow());
}

// The steady clock, so tick differences never jump with the wall clock; its origin is not the
// boot time, which no caller depends on.
extern "C" ULONGLONG GetTickCount64() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Wraps after 49.7 days, as on Windows.
extern "C" DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
