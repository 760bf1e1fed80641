// What a front end (terminal, desktop window, snapshot) and the host use to drive the windowing
// layer: input fed in, the pixels of top-level windows read out, the menu picker, the message
// box sink, the cursor shown and the screen size.
//
// Input may be fed from any thread: it joins the queue of the window's thread and is routed
// (WM_NCHITTEST, WM_SETCURSOR, the window under the point or with the focus) when that thread
// takes it from its queue, as hardware input is on Windows. Mouse moves that pile up in a queue
// are merged into the last one.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/user_types.h"

namespace vantrel::user {

enum class MouseEvent { Move, LeftDown, LeftUp, LeftDoubleClick, RightDown, RightUp };

// A mouse event at a point of topLevel's client area. A double click becomes WM_LBUTTONDOWN for
// a window whose class lacks CS_DBLCLKS. False for a handle that is not a top-level window.
bool FeedMouse(HWND topLevel, POINT clientPoint, MouseEvent event);
// A key going down or up (WM_KEYDOWN/WM_KEYUP, to the focus window of topLevel's thread, or to
// topLevel when the focus is elsewhere). TranslateMessage makes the characters.
bool FeedKey(HWND topLevel, UINT virtualKey, bool down);
// A character typed that has no key of its own (text input): WM_CHAR to the same window.
bool FeedChar(HWND topLevel, char16_t character);

// The pixels of a top-level window, the size of the window; null for a child, a message-only
// window or a bad handle. Read them on the window's thread (its drawing happens there).
std::shared_ptr<gdi::Surface> WindowSurface(HWND topLevel);
// Top-level windows (not message-only), the top of the z-order first.
std::vector<HWND> TopLevelWindows();

// Chooses a command from a pop-up menu shown at a screen point; 0 chooses nothing. The menu can
// be read with GetMenuItemCount, GetMenuStringW, GetMenuState and GetMenuItemID while it runs.
using MenuPicker = std::function<UINT(HMENU menu, POINT screenPoint, HWND owner)>;
// Installs the picker TrackPopupMenu asks and returns the previous one; empty restores the
// default, which chooses nothing.
MenuPicker SetMenuPicker(MenuPicker picker);

// Shows a message box and returns the button chosen (IDOK, IDCANCEL, ...).
using MessageBoxSink =
    std::function<int(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type)>;
// Installs the sink and returns the previous one; empty restores the default, which writes
// "caption: text" as one line on standard error and answers IDOK.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// The cursor last set with SetCursor (null: none), and which system cursor a handle is: its IDC_
// number (32512 for IDC_ARROW, 32649 for IDC_HAND), 0 for another handle.
HCURSOR CurrentCursor();
WORD SystemCursorId(HCURSOR cursor);

// The screen size behind SM_CXSCREEN/SM_CYSCREEN and the default window size; 1920 x 1080
// unless set.
void SetScreenSize(SIZE size);

}  // namespace vantrel::user
