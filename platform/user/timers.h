// Timers: WM_TIMER for a window, or a TIMERPROC called by DispatchMessage.
#pragma once

#include "platform/user/user_types.h"

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

extern "C" UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
extern "C" BOOL KillTimer(HWND hwnd, UINT_PTR id);
