// Window objects: creation and destruction, the window tree, position, visibility, text and the
// per-window values of GetWindowLongPtr.
#pragma once

#include "platform/user/user_types.h"

// Gives callers the window part of the Windows API: style, show, position and index constants,
// followed by the C-linkage functions that work on an HWND. A window's life runs from
// CreateWindowExW or CreateWindowExA to DestroyWindow, and in between its handle is the key by
// which calls find it in shared state. Where a function has a W and an A form, the W form deals in
// UTF-16 text and the A form in the ANSI code page.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
// Two bits together, so a test for a caption has to compare both: (style & WS_CAPTION) ==
// WS_CAPTION. A nonzero result alone is also given by a plain WS_BORDER.
constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The bit alone does not
// tell which is meant; on Windows the first reading is for controls and the second for framed
// windows.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000. WS_OVERLAPPED adds no bit, so it cannot be tested for with &.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// The lowest int, -2147483648, chosen from outside the range of useful coordinates. On creation it
// is looked for in x and in width; each then settles y or height as well.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// The SW_ values are commands, not bits: SW_SHOWMAXIMIZED (3) is not SW_SHOWNORMAL (1) with
// SW_SHOWMINIMIZED (2). Compare them whole.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// These are separate bits and may be combined. The SWP_NO... ones switch a step off, so by the
// Windows contract flags of 0 ask for a move, a resize and a z-order change at once.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// The named slots are negative so that they cannot collide with offsets into a window's extra
// bytes, which start at 0.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// The 32-bit names of the same slots, for code that spells them so.
constexpr int GWL_WNDPROC = GWLP_WNDPROC;
constexpr int GWL_HINSTANCE = GWLP_HINSTANCE;
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_USERDATA = GWLP_USERDATA;

// Returns null when the class is not found, the parent is refused, WM_NCCREATE answers FALSE,
// WM_CREATE answers -1, or the window is destroyed by its own handlers before creation ends.
extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
extern "C" HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Returns TRUE as well for a window whose destruction is already under way, so a handler may call
// it again.
extern "C" BOOL DestroyWindow(HWND hwnd);
extern "C" BOOL IsWindow(HWND hwnd);
extern "C" BOOL IsWindowUnicode(HWND hwnd);
extern "C" DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

extern "C" HWND GetParent(HWND hwnd);
extern "C" HWND SetParent(HWND child, HWND newParent);
extern "C" HWND GetAncestor(HWND hwnd, UINT flags);
extern "C" HWND GetWindow(HWND hwnd, UINT command);
extern "C" HWND GetTopWindow(HWND hwnd);
extern "C" BOOL IsChild(HWND parent, HWND hwnd);
extern "C" int GetDlgCtrlID(HWND hwnd);
extern "C" HWND GetDlgItem(HWND dialog, int id);

extern "C" BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
extern "C" BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
extern "C" BOOL GetWindowRect(HWND hwnd, LPRECT rect);
extern "C" BOOL GetClientRect(HWND hwnd, LPRECT rect);
extern "C" BOOL ScreenToClient(HWND hwnd, LPPOINT point);
extern "C" BOOL ClientToScreen(HWND hwnd, LPPOINT point);
extern "C" int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
extern "C" BOOL ShowWindow(HWND hwnd, int command);
extern "C" BOOL IsWindowVisible(HWND hwnd);
extern "C" BOOL EnableWindow(HWND hwnd, BOOL enable);
extern "C" BOOL IsWindowEnabled(HWND hwnd);

extern "C" BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
extern "C" BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
extern "C" int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount);
extern "C" int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);
extern "C" int GetWindowTextLengthW(HWND hwnd);
extern "C" int GetWindowTextLengthA(HWND hwnd);

extern "C" LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
extern "C" LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
extern "C" LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
extern "C" LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
// LONG is narrower than a pointer on 64-bit Windows targets, so procedures and other pointers
// belong in the LongPtr forms.
extern "C" LONG GetWindowLongW(HWND hwnd, int index);
extern "C" LONG GetWindowLongA(HWND hwnd, int index);
extern "C" LONG SetWindowLongW(HWND hwnd, int index, LONG value);
extern "C" LONG SetWindowLongA(HWND hwnd, int index, LONG value);
