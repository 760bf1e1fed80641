// Window procedures: calling a procedure (and the one before it in a subclass chain), the
// default procedure, and the named values hung on a window (properties).
#pragma once

#include "platform/user/user_types.h"

extern "C" LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Property names compare without regard to ASCII case; an integer atom (MAKEINTATOM) is a name
// of its own.
extern "C" BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
extern "C" BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data);
extern "C" HANDLE GetPropW(HWND hwnd, LPCWSTR name);
extern "C" HANDLE GetPropA(HWND hwnd, LPCSTR name);
extern "C" HANDLE RemovePropW(HWND hwnd, LPCWSTR name);
extern "C" HANDLE RemovePropA(HWND hwnd, LPCSTR name);
