// Input for the windows the sidebar shows (window_view.h), fed through the platform's input
// layer as a desktop would: keys with FeedKey (Shift held around them for Shift+), text with
// FeedChar, clicks with FeedMouse at a point of the window's client area. Nothing here calls a
// window procedure: the message loop takes the input from the queue and gives it to the dialog
// through DialogMessage first, as a modeless dialog's owner does.
#pragma once

#include <string_view>
#include <vector>

#include "host/app/input_event.h"
#include "host/app/window_view.h"
#include "platform/user/user_types.h"

namespace vantrel::sidebar {

// The windows as the front ends show them, and the message pump that lets them take what was
// fed to them.
class WindowHost {
 public:
  // Read afresh when a change is not shown yet.
  virtual const std::vector<WindowView>& ShownWindows() = 0;
  // Pumps the message queue until the windows have handled the input fed to them.
  virtual void SettleWindows() = 0;

 protected:
  ~WindowHost() = default;
};

// The key's virtual key code; 0 for a character that has none of its own (it is typed as text).
UINT VirtualKey(const KeyPress& key);

// False when topLevel is not a top-level window.
bool FeedKeyPress(HWND topLevel, const KeyPress& key);
bool FeedText(HWND topLevel, std::u16string_view text);
// Moves there, then the left button down and up.
bool FeedClick(HWND topLevel, POINT clientPoint);

// The top-level window (an index into windows) whose picture holds the point of the sidebar's
// picture, and the point in its client area; false when the point is on none.
bool WindowAtPoint(const std::vector<WindowView>& windows, int panelWidth, POINT point, std::size_t& window,
                   POINT& clientPoint);
// The first control with that id in a shown window (an index), false when there is none.
bool ControlWithId(const std::vector<WindowView>& windows, int id, std::size_t& control);
// The top-level window a control of the list belongs to.
std::size_t TopLevelOf(const std::vector<WindowView>& windows, std::size_t index);

// Gives a message for a dialog or its controls to IsDialogMessageW of that dialog. True when
// the dialog took it (it is then handled); false when the caller translates and dispatches it.
bool DialogMessage(MSG& msg);

}  // namespace vantrel::sidebar
