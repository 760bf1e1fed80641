// What the files of the windowing layer ask of each other.
#pragma once

#include "platform/user/state.h"

namespace vantrel::user::detail {

// The message filter of GetMessage/PeekMessage that asks for thread messages only.
inline HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

// Update regions (update_region.cpp). Needs the lock. A null rect is the whole client area.
// Children overlapping the area are invalidated too unless the window clips its children,
// because the parent's painting covers them on the shared surface.
void InvalidateLocked(State& state, Window& window, const RECT* clientRect, bool erase);
// Invalidates what a child covered (or covers) of its parent's client area.
void InvalidateUnderLocked(State& state, Window& child, const RECT& rectInParent);
// The first window of the thread, parents before children, that needs WM_PAINT.
HWND NextPaintLocked(State& state, const ThreadQueue& queue, HWND filter);

// Window DCs (window_dc.cpp). Sends WM_ERASEBKGND now for a window whose update region asks
// for it; the class brush paints the background in DefWindowProc.
void EraseUpdate(HWND hwnd);
LRESULT EraseBackground(HWND hwnd, HDC dc);

// Timers (timers.cpp). Need the lock.
void KillWindowTimersLocked(ThreadQueue& queue, HWND hwnd);
// The earliest timer due at now that passes the filter. Removing it holds the timer back until
// RestartTakenTimersLocked, which the thread's next look at its queue calls with that look's time.
bool TakeTimerLocked(ThreadQueue& queue, HWND filter, ULONGLONG now, bool remove, MSG& msg);
void RestartTakenTimersLocked(ThreadQueue& queue, ULONGLONG now);
// When the next timer not yet due falls due; 0 when there is none.
ULONGLONG NextTimerDueLocked(const ThreadQueue& queue, ULONGLONG now);
bool TimerReadyLocked(const ThreadQueue& queue, ULONGLONG now);
// Whether a timer fell due after the thread last looked at its queue.
bool TimerDueSinceLookLocked(const ThreadQueue& queue, ULONGLONG now);

// Input (input.cpp). Routes one raw entry of the calling thread's queue (found by its serial),
// sending WM_NCHITTEST and WM_SETCURSOR, and puts the message it becomes in its place, or drops
// it. Called without the lock, when the entry is the next the loop would take, so key state
// and the window tree are those of the moment the input is taken, as on Windows.
void RouteRawInput(ThreadQueue& queue, const RawInput& input, ULONGLONG serial);
// Moves the focus and capture out of a window and its children before they go.
void ReleaseInputOf(HWND hwnd);
// The screen point of the last mouse input routed (GetCursorPos, MSG.pt). Needs the lock.
POINT LastCursorPosLocked();

}  // namespace vantrel::user::detail
