// The per-thread message queue: what is posted, what is sent, and the loop's side of it.
//
// Order of retrieval: posted messages and routed input in the order they came, then WM_QUIT,
// then WM_PAINT for a window with an update region, then WM_TIMER for a due timer. The last two
// are made up when asked for, so each window has at most one WM_PAINT and each timer at most
// one WM_TIMER waiting, however long the loop is busy.
#include "platform/user/message_queue.h"

#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/base/sync.h"
#include "platform/base/systime.h"
#include "platform/user/internal.h"
#include "platform/user/messages.h"

using namespace vantrel::user::detail;

namespace {

// Posted messages a queue holds before PostMessage fails, as Windows limits them.
constexpr std::size_t kMaxPosted = 10000;

// Needs the state lock, which both callers hold. The limit counts the whole list, raw input
// entries included: with 10000 entries waiting, the next post fails and nobody is woken.
bool PostTo(ThreadQueue& queue, const MSG& msg) {
  if (queue.messages.size() >= kMaxPosted) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
  }
  queue.messages.push_back(QueuedMessage{msg, false, {}});
  return true;
}

MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{hwnd, message, wParam, lParam, GetTickCount(), LastCursorPosLocked()};
}

BOOL Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  State& state = TheState();
  std::shared_ptr<ThreadQueue> queue;
  {
    const Lock lock(state.mutex);
    const Window* window = FindAnyLocked(state, hwnd);
    if (window == nullptr) return FALSE;
    queue = window->queue;
    if (!PostTo(*queue, Make(hwnd, message, wParam, lParam))) return FALSE;
  }
  Wake(*queue);
  return TRUE;
}

bool InRange(UINT message, UINT min, UINT max) { return (min == 0 && max == 0) || (message >= min && message <= max); }

// kThreadMessagesOnly takes messages without a window, null takes all, and another handle must
// equal msg.hwnd. InRange reads 0, 0 as no limit, but min 0x100 with max 0 matches nothing.
bool Passes(const MSG& msg, HWND filter, UINT min, UINT max) {
  if (filter == kThreadMessagesOnly ? msg.hwnd != nullptr : filter != nullptr && msg.hwnd != filter) return false;
  return InRange(msg.message, min, max);
}

// False (with ERROR_INVALID_WINDOW_HANDLE) when the filter names no window of this thread.
bool ValidFilter(HWND filter) {
  if (filter == nullptr || filter == kThreadMessagesOnly) return true;
  State& state = TheState();
  const Lock lock(state.mutex);
  if (FindOwnLocked(state, filter) != nullptr) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

// Looks without waiting and fills out with the next message that passes; PeekMessageW and
// GetMessageW both rest on it. An entry the filter rejects keeps its place for a later call.
bool Peek(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
  const auto queue = CurrentQueue();
  // Reset before the scan, not after: a message posted during the scan sets the event again, so
  // the next wait returns at once instead of sleeping on it.
  ResetEvent(queue->wake);
  State& state = TheState();
  for (;;) {
    // Raw input is routed when it is the next entry to take, then looked at again.
    RawInput input;
    // 0 stands for no raw entry found, so a raw entry's serial must not be 0, or the loop would
    // end with that entry marked as routing but never routed.
    ULONGLONG serial = 0;
    {
      const Lock lock(state.mutex);
      RestartTakenTimersLocked(*queue, GetTickCount64());
      for (auto it = queue->messages.begin(); it != queue->messages.end(); ++it) {
        if (it->raw) {
          if (it->routing) continue;  // a nested loop inside its routing passes it by
          it->routing = true;
          input = it->input;
          serial = it->serial;
          break;
        }
        if (Passes(it->msg, filter, min, max)) {
          out = it->msg;
          if (remove) {
            queue->messages.erase(it);
            queue->messageTime = out.time;
            queue->messagePos = out.pt;
          }
          queue->lastLook = GetTickCount64();
          return true;
        }
      }
    }
    if (serial == 0) break;
    // Called with the lock released; the scan then starts afresh, since the list may have changed
    // meanwhile.
    RouteRawInput(*queue, input, serial);
  }
  const ULONGLONG now = GetTickCount64();
  const Lock lock(state.mutex);
  queue->lastLook = now;
  bool found = false;
  if (queue->quit) {  // WM_QUIT passes every filter, as on Windows
    out = Make(nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0);
    if (remove) queue->quit = false;
    found = true;
  }
  // The remove argument plays no part here: WM_PAINT is made again on each look for as long as
  // NextPaintLocked names a window, so a handler has to validate its update region to end it.
  if (!found && filter != kThreadMessagesOnly && InRange(WM_PAINT, min, max)) {
    if (const HWND hwnd = NextPaintLocked(state, *queue, filter)) {
      out = Make(hwnd, WM_PAINT, 0, 0);
      found = true;
    }
  }
  if (!found && InRange(WM_TIMER, min, max)) {
    found = TakeTimerLocked(*queue, filter, now, remove, out);
    if (found) {
      out.time = static_cast<DWORD>(now);
      out.pt = LastCursorPosLocked();
    }
  }
  // Only a message taken off changes what GetMessageTime and GetMessagePos report.
  if (found && remove) {
    queue->messageTime = out.time;
    queue->messagePos = out.pt;
  }
  return found;
}

// Waits on the caller's handles plus the queue's event. The event goes last, so its index in the
// wait result equals count, the same value the early return gives.
DWORD WaitForInput(ThreadQueue& queue, DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD flags) {
  const bool waitAll = (flags & MWMO_WAITALL) != 0;
  std::vector<HANDLE> all(handles, handles + count);
  all.push_back(queue.wake);
  const ULONGLONG start = GetTickCount64();
  State& state = TheState();
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    ULONGLONG nextDue;
    {
      const Lock lock(state.mutex);
      RestartTakenTimersLocked(queue, now);
      const bool waiting = !queue.messages.empty() || queue.quit || NextPaintLocked(state, queue, nullptr) != nullptr ||
                           TimerReadyLocked(queue, now);
      // A message that an earlier look left in place is not new, since Peek has reset the event;
      // MWMO_INPUTAVAILABLE makes it count. With waitAll neither shortcut applies, as the handles
      // must be signalled too.
      if (!waitAll && (TimerDueSinceLookLocked(queue, now) || ((flags & MWMO_INPUTAVAILABLE) != 0 && waiting))) {
        return WAIT_OBJECT_0 + count;
      }
      nextDue = NextTimerDueLocked(queue, now);
    }
    // Measured from the fixed start, so further rounds do not stretch the wait. With start 1000,
    // milliseconds 500 and now 1200, 300 remain; a timer due at 1250 cuts that to 50, and the next
    // round finds it due.
    ULONGLONG timeout = milliseconds == INFINITE ? INFINITE : (start + milliseconds > now ? start + milliseconds - now : 0);
    if (nextDue != 0 && !waitAll) timeout = std::min<ULONGLONG>(timeout, nextDue - now);
    const DWORD result = WaitForMultipleObjects(count + 1, all.data(), waitAll ? TRUE : FALSE, static_cast<DWORD>(timeout));
    if (result != WAIT_TIMEOUT) return result;
    if (milliseconds != INFINITE && GetTickCount64() >= start + milliseconds) return WAIT_TIMEOUT;
  }
}

}  // namespace

namespace vantrel::user::detail {

// Calls the window procedure directly on the calling thread; for a window of another thread it
// returns 0 with the last error set. Procedure and character set are copied under the lock and the
// call is made without it, since the procedure may itself send, post or peek, which take the lock.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, CharSet callerSet) {
  WNDPROC proc;
  CharSet procSet;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    const Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return 0;
    proc = window->proc;
    procSet = window->charset;
  }
  return CallProc(proc, procSet, callerSet, hwnd, message, wParam, lParam);
}

}  // namespace vantrel::user::detail

extern "C" BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Post(hwnd, message, wParam, lParam);
}

// Only the low byte of the character survives the cast: 0x80 becomes U+20AC, the euro sign.
extern "C" BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The queue holds wide characters; an ANSI character is converted on its way in.
  if (message == WM_CHAR || message == WM_SYSCHAR) wParam = vantrel::Cp1252ToWide(static_cast<unsigned char>(wParam));
  return Post(hwnd, message, wParam, lParam);
}

// A thread enters the queues table on its first CurrentQueue call; before that, a post to it fails
// with ERROR_INVALID_THREAD_ID.
extern "C" BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  State& state = TheState();
  std::shared_ptr<ThreadQueue> queue;
  {
    const Lock lock(state.mutex);
    const auto it = state.queues.find(threadId);
    if (it == state.queues.end()) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
    queue = it->second;
    if (!PostTo(*queue, Make(nullptr, message, wParam, lParam))) return FALSE;
  }
  Wake(*queue);
  return TRUE;
}

extern "C" BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR || message == WM_SYSCHAR) wParam = vantrel::Cp1252ToWide(static_cast<unsigned char>(wParam));
  return PostThreadMessageW(threadId, message, wParam, lParam);
}

extern "C" LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Send(hwnd, message, wParam, lParam, CharSet::Wide);
}

extern "C" LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Send(hwnd, message, wParam, lParam, CharSet::Ansi);
}

// Sets a flag rather than queueing an entry, so a full queue cannot refuse it and waiting messages
// still come first. A second call before retrieval replaces the exit code.
extern "C" void PostQuitMessage(int exitCode) {
  const auto queue = CurrentQueue();
  {
    const Lock lock(TheState().mutex);
    queue->quit = true;
    queue->quitCode = exitCode;
  }
  Wake(*queue);
}

extern "C" BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ValidFilter(hwnd)) return FALSE;
  return Peek(*msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Returns 1, 0 for WM_QUIT or -1 on failure. A bare while (GetMessageW(...)) takes -1 for a
// message, so compare with > 0.
extern "C" BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!ValidFilter(hwnd)) return -1;
  const auto queue = CurrentQueue();
  while (!Peek(*msg, hwnd, filterMin, filterMax, true)) {
    const ULONGLONG now = GetTickCount64();
    ULONGLONG due;
    {
      const Lock lock(TheState().mutex);
      due = NextTimerDueLocked(*queue, now);
    }
    // A due of 0 means no timer to wait for. Peek decides after waking, so a wake for a message
    // the filter rejects just goes round again.
    WaitForSingleObject(queue->wake, due == 0 ? INFINITE : static_cast<DWORD>(due - now));
    if (!ValidFilter(hwnd)) return -1;  // the filter window went away while we waited
  }
  return msg->message == WM_QUIT ? 0 : 1;
}

extern "C" BOOL WaitMessage() {
  return MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0) == WAIT_FAILED ? FALSE : TRUE;
}

// A WM_TIMER with a procedure address in lParam goes to that procedure and not to the window, and
// is dropped if the timer was removed after the message was taken. With lParam 0 it is sent to the
// window like other messages.
extern "C" LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only the procedure of a live timer of this thread is called, never an arbitrary address.
    const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    bool live = false;
    {
      const auto queue = CurrentQueue();
      const Lock lock(TheState().mutex);
      for (const Timer& t : queue->timers) live = live || (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc);
    }
    if (live) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam, CharSet::Wide);
}

// The queue holds wide messages only (there is no GetMessageA), so both dispatch alike.
extern "C" LRESULT DispatchMessageA(const MSG* msg) { return DispatchMessageW(msg); }

extern "C" DWORD GetMessageTime() {
  const auto queue = CurrentQueue();
  const Lock lock(TheState().mutex);
  return queue->messageTime;
}

extern "C" DWORD GetMessagePos() {
  const auto queue = CurrentQueue();
  const Lock lock(TheState().mutex);
  // Each coordinate keeps its low 16 bits, x in the low word: x of -5 is stored as 0xFFFB, so read
  // it back as a signed short.
  return MAKELONG(static_cast<WORD>(queue->messagePos.x), static_cast<WORD>(queue->messagePos.y));
}

extern "C" DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                             DWORD flags) {
  // The queue's event takes one of the MAXIMUM_WAIT_OBJECTS slots, 64 on Windows, so at most 63
  // handles fit.
  if (count >= MAXIMUM_WAIT_OBJECTS || (count > 0 && handles == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  static_cast<void>(wakeMask);  // every kind of input wakes the wait
  return WaitForInput(*CurrentQueue(), count, handles, milliseconds, flags);
}

extern "C" DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                           DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}
