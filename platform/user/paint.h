// Painting: the update region, WM_PAINT and the device contexts of windows.
#pragma once

#include "platform/user/user_types.h"

extern "C" BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
extern "C" BOOL ValidateRect(HWND hwnd, const RECT* rect);
extern "C" BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
extern "C" BOOL UpdateWindow(HWND hwnd);
extern "C" HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
extern "C" BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
extern "C" HDC GetDC(HWND hwnd);
extern "C" HDC GetWindowDC(HWND hwnd);
extern "C" int ReleaseDC(HWND hwnd, HDC dc);
