// The "ListBox" class: a column of text rows in a sunken frame, unsorted, with single selection
// or LBS_EXTENDEDSEL (click, Shift+click and Ctrl+click, Shift+arrows), a vertical scroll bar
// (WS_VSCROLL) driven by its arrows, its thumb and the wheel, and LBN_SELCHANGE sent only for
// changes the user makes.
//
// Replaces: the system list box in the classic look: a WS_EX_CLIENTEDGE (sunken) or WS_BORDER
// (flat) frame, COLOR_WINDOW rows in the font of WM_SETFONT, each row the font's tmHeight tall,
// selected rows in COLOR_HIGHLIGHT/COLOR_HIGHLIGHTTEXT, the dotted focus rectangle on the caret
// row while focused, grey text while disabled; the parent is asked for WM_CTLCOLORLISTBOX on
// every paint. Without LBS_NOINTEGRALHEIGHT the window is cut to whole rows. With WS_VSCROLL the
// bar is drawn inside the frame on the right (the platform has no non-client area), shown while
// rows are hidden, or always with LBS_DISABLENOSCROLL (disabled while every row fits); the list
// box answers WM_VSCROLL's SB_ codes, and WM_MOUSEWHEEL scrolls three rows a notch. A held arrow
// or track scrolls again on a timer (WM_TIMER id 1) while the pointer stays on it. A page, for
// the bar and for PageUp/PageDown, is the rows that fit less one. A click gives the list box the
// focus; a typed character moves to the next row that starts with it. LBS_MULTIPLESEL toggles a
// row a click (Space toggles the caret row), and arrows move only its caret.
// Leaves out: LBS_SORT (rows stay in the order added), owner drawing (so LBS_HASSTRINGS is
// implied), LBS_USETABSTOPS, LBS_WANTKEYBOARDINPUT, LBS_NOSEL, LBS_NOREDRAW and WM_SETREDRAW,
// multiple columns, horizontal scrolling, LB_SETITEMHEIGHT, LB_SETANCHORINDEX, LB_DIR,
// LBN_SELCANCEL, and the timer for a drag past the rows (it scrolls one row a mouse move).
// Fails: a bad index or a null pointer answers LB_ERR and changes nothing. A row's text is at
// most kListBoxTextLimit characters and the list at most kListBoxRowLimit rows; beyond either,
// LB_ADDSTRING and LB_INSERTSTRING answer LB_ERRSPACE and add nothing. LB_GETTEXT's buffer must
// hold LB_GETTEXTLEN + 1 characters, as documented (the message carries no size). Case is
// ignored in LB_FINDSTRING and LB_FINDSTRINGEXACT for ASCII and Latin-1 letters only. The parent
// may destroy the list box inside any notification: it touches nothing after sending one.
#pragma once

#include "platform/user/controls/dialog_codes.h"
#include "platform/user/scroll_bar.h"
#include "platform/user/user_types.h"

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NOSEL = 0x4000;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_GETANCHORINDEX = 0x019D;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;

constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SELCANCEL = 3;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

inline constexpr const char16_t* WC_LISTBOXW = u"ListBox";

namespace vantrel::user::controls {

inline constexpr int kListBoxTextLimit = 4096;
inline constexpr int kListBoxRowLimit = 32767;

// Registers "ListBox" as a system class the first time it is called (loading the platform
// library calls it); later calls return the same atom.
ATOM RegisterListBoxClass();

}  // namespace vantrel::user::controls
