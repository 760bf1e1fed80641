// Timers, kept per thread against the monotonic tick count. A timer is a deadline, not a queued
// message: WM_TIMER is made when the loop asks and the deadline has passed. The next period
// starts when the thread comes back to its queue after taking it, not at the take: the loop may
// read the clock any time after GetMessage returns, and every tick it can have read by then is
// no later than its next call, so the WM_TIMERs it sees are never closer together than asked.
#include "platform/user/timers.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/base/systime.h"
#include "platform/user/internal.h"
#include "platform/user/messages.h"

using namespace vantrel::user::detail;

namespace {

Timer* FindTimer(ThreadQueue& queue, HWND hwnd, UINT_PTR id) {
  const auto it = std::find_if(queue.timers.begin(), queue.timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return it == queue.timers.end() ? nullptr : &*it;
}

}  // namespace

namespace vantrel::user::detail {

void KillWindowTimersLocked(ThreadQueue& queue, HWND hwnd) {
  std::erase_if(queue.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

bool TakeTimerLocked(ThreadQueue& queue, HWND filter, ULONGLONG now, bool remove, MSG& msg) {
  Timer* next = nullptr;
  for (Timer& t : queue.timers) {
    const bool passes = filter == nullptr || (filter == kThreadMessagesOnly ? t.hwnd == nullptr : t.hwnd == filter);
    if (passes && t.due <= now && (next == nullptr || t.due < next->due)) next = &t;
  }
  if (next == nullptr) return false;
  msg = MSG{next->hwnd, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), 0, {}};
  if (remove) {
    next->due = now + next->elapse;  // not due again before the thread is back
    next->taken = true;
  }
  return true;
}

void RestartTakenTimersLocked(ThreadQueue& queue, ULONGLONG now) {
  for (Timer& t : queue.timers) {
    if (!t.taken) continue;
    t.due = now + t.elapse;
    t.taken = false;
  }
}

ULONGLONG NextTimerDueLocked(const ThreadQueue& queue, ULONGLONG now) {
  ULONGLONG next = 0;
  for (const Timer& t : queue.timers) {
    if (t.due > now && (next == 0 || t.due < next)) next = t.due;
  }
  return next;
}

bool TimerReadyLocked(const ThreadQueue& queue, ULONGLONG now) {
  return std::any_of(queue.timers.begin(), queue.timers.end(), [now](const Timer& t) { return t.due <= now; });
}

bool TimerDueSinceLookLocked(const ThreadQueue& queue, ULONGLONG now) {
  return std::any_of(queue.timers.begin(), queue.timers.end(),
                     [&](const Timer& t) { return t.due > queue.lastLook && t.due <= now; });
}

}  // namespace vantrel::user::detail

extern "C" UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  std::shared_ptr<ThreadQueue> queue = hwnd == nullptr ? CurrentQueue() : nullptr;
  State& state = TheState();
  const Lock lock(state.mutex);
  if (hwnd != nullptr) {
    const Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return 0;
    queue = window->queue;
  }
  const ULONGLONG due = GetTickCount64() + elapse;
  // The same window and id replace the timer: a new interval counted from now.
  if (Timer* existing = FindTimer(*queue, hwnd, id); existing != nullptr && (hwnd != nullptr || id != 0)) {
    *existing = Timer{hwnd, id, elapse, proc, due};
    return hwnd != nullptr && id == 0 ? 1 : id;
  }
  if (hwnd == nullptr) {
    // A thread timer's id is the system's choice.
    do {
      id = queue->nextThreadTimer++;
    } while (FindTimer(*queue, nullptr, id) != nullptr || id == 0);
  }
  queue->timers.push_back(Timer{hwnd, id, elapse, proc, due});
  return hwnd != nullptr && id == 0 ? 1 : id;
}

extern "C" BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> queue = hwnd == nullptr ? CurrentQueue() : nullptr;
  State& state = TheState();
  const Lock lock(state.mutex);
  if (hwnd != nullptr) {
    const Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return FALSE;
    queue = window->queue;
  }
  const auto removed =
      std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (removed == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
