// The "Static" class: a text label. Styles: SS_LEFT (wrapped at words), SS_CENTER, SS_RIGHT,
// SS_LEFTNOWORDWRAP and SS_SIMPLE (one line), all with tabs expanded; SS_NOPREFIX, SS_ENDELLIPSIS
// (no word wrap then, so the line that does not fit ends in "..."), SS_NOTIFY (STN_CLICKED on the
// left button going down; without it the label is transparent to the mouse), WS_EX_TRANSPARENT
// (the background is left as the parent drew it). Other SS_ types (icons, frames, rectangles)
// paint only their background.
#pragma once

#include "platform/user/controls/dialog_codes.h"
#include "platform/user/user_types.h"

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_SIMPLE = 0x000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_ENDELLIPSIS = 0x4000;

constexpr WORD STN_CLICKED = 0;
constexpr WORD STN_DBLCLK = 1;

inline constexpr const char16_t* WC_STATICW = u"Static";
