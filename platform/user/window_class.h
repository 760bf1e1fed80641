// Window classes: what RegisterClass records and CreateWindowEx looks up by name or atom.
#pragma once

#include "platform/user/user_types.h"

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};

extern "C" ATOM RegisterClassW(const WNDCLASSW* wc);
extern "C" ATOM RegisterClassA(const WNDCLASSA* wc);
extern "C" ATOM RegisterClassExW(const WNDCLASSEXW* wc);
extern "C" ATOM RegisterClassExA(const WNDCLASSEXA* wc);
extern "C" BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
extern "C" BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
extern "C" BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc);
extern "C" int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount);
extern "C" int GetClassNameA(HWND hwnd, LPSTR name, int maxCount);

namespace vantrel::user {

// Registers a class that every module finds by name after its own and the global classes, as
// the built-in controls are found on Windows. Its procedure takes wide text. Applications
// cannot unregister it. Returns its atom, 0 when the name is taken by another system class.
ATOM RegisterSystemClass(const WNDCLASSEXW& wc);

}  // namespace vantrel::user
