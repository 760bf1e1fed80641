// The per-thread message queue: posting, sending, retrieving and dispatching messages, and
// waiting for messages and kernel objects together.
#pragma once

#include "platform/user/user_types.h"

extern "C" BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" void PostQuitMessage(int exitCode);

extern "C" BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
extern "C" BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
extern "C" BOOL WaitMessage();
extern "C" LRESULT DispatchMessageW(const MSG* msg);
extern "C" LRESULT DispatchMessageA(const MSG* msg);
extern "C" DWORD GetMessageTime();
extern "C" DWORD GetMessagePos();

// Waits for the objects as WaitForMultipleObjects does, and also for input: returns
// WAIT_OBJECT_0 + count when a message, input, a paint request or a due timer arrived since the
// thread last looked at its queue (with MWMO_INPUTAVAILABLE, when any is waiting at all).
extern "C" DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                           DWORD wakeMask);
extern "C" DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                             DWORD flags);
