// The system "Edit" class, single-line: typing, caret and selection by keys and mouse, the
// text limit, horizontal scrolling, and the notifications a dialog listens for.
//
// Replaces: the single-line edit control, drawn in the classic look (a flat WS_BORDER frame or a
// sunken WS_EX_CLIENTEDGE one from the system colours, COLOR_HIGHLIGHT selection, a one-pixel
// caret bar drawn while focused).
// Leaves out: ES_MULTILINE, ES_PASSWORD, ES_NUMBER, ES_UPPERCASE/ES_LOWERCASE, ES_CENTER and
// ES_RIGHT (laid out as ES_LEFT), undo, the clipboard, word moves, a blinking caret, IME.
// Fails: typing or EM_REPLACESEL past the limit (or, without ES_AUTOHSCROLL, past the right edge)
// inserts what fits and sends EN_MAXTEXT; WM_SETTEXT is not limited, as documented.
#pragma once

#include "platform/user/controls/dialog_codes.h"
#include "platform/user/user_types.h"

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;

namespace vantrel::user::controls {

// The limit a single-line edit starts with, and what a limit of 0 means.
constexpr int kEditDefaultLimit = 30000;
constexpr int kEditMaximumLimit = 0x7FFFFFFE;

// Registers "Edit" as a system class the first time it is called (loading the platform library
// calls it); later calls return the same atom.
ATOM RegisterEditClass();

}  // namespace vantrel::user::controls
