// The scroll messages and codes a window with WS_VSCROLL or WS_HSCROLL receives, and the wheel's
// message constants.
//
// Replaces: the names and values of the scroll bar and wheel protocol, so a control that draws
// its own bar and a window that scrolls speak it alike.
// Leaves out: the window scroll bar itself (SetScrollInfo, GetScrollInfo, SetScrollPos and
// GetScrollPos, the "ScrollBar" class): there is no non-client area to put one in, so a
// control that shows a bar draws it in its client area and keeps its own position.
// Fails: nothing here fails; a receiver ignores a code it does not know.
#pragma once

#include "platform/base/wintypes.h"

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

// LOWORD of WM_VSCROLL's wParam; SB_THUMBTRACK and SB_THUMBPOSITION carry the position in the
// HIWORD.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

// One notch of the wheel; the signed HIWORD of WM_MOUSEWHEEL's wParam counts in these, away
// from the user positive.
constexpr int WHEEL_DELTA = 120;
inline constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wParam) { return static_cast<short>(HIWORD(wParam)); }
