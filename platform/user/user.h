// The windowing layer: windows, window classes, messages, the per-thread message queue and
// loop, timers, input fed by a front end, pop-up menus, system colours, metrics and cursors,
// and MessageBox.
//
// Replaces: the subset of USER that the system calls, with its names, constants and calling
// rules. Windows live in one process-wide table, so the host and both libraries share them. A
// window belongs to the thread that created it; that thread's queue carries its posted
// messages, input, WM_PAINT and WM_TIMER (these two made up when the queue is otherwise empty,
// paint first). Wide and ANSI procedures both work: text messages (WM_SETTEXT, WM_GETTEXT,
// WM_CREATE's names, WM_CHAR) are converted when a caller of one kind reaches a procedure of the
// other, through the ANSI code page (Windows-1252, one unit per character either way).
// Leaves out: a non-client area (the client area fills the window; the front end draws any
// frame), menu bars, activation, minimised and maximised states, regions (an update region is
// kept as its bounding rectangle), clipping of siblings and children, SendMessage across threads
// (refused), hooks, accelerators, carets, hot keys, dialogs and controls (a later layer that
// registers its classes with RegisterSystemClass).
// Fails: a null, destroyed or made-up HWND or HMENU gives the documented failure value (0, null,
// FALSE, -1) with ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_MENU_HANDLE, never a crash;
// handle values are not reused. Calls that change a window or send it messages (DestroyWindow,
// SetWindowPos, ShowWindow, SetWindowText, SetWindowLongPtr, SetFocus, SetTimer...) from a thread
// that does not own it fail with ERROR_WINDOW_OF_OTHER_THREAD; SendMessage to such a window
// returns 0 with that error. Reading calls (IsWindow, GetWindowRect, GetWindowText,
// GetWindowLongPtr...) and PostMessage, InvalidateRect and the front end's Feed calls work from
// any thread. When a thread ends, its remaining windows and timers are removed without messages.
#pragma once

#include "platform/user/frontend.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/message_box.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"
#include "platform/user/user_types.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "platform/user/window_proc.h"
