/*
 * Turns key presses, text and clicks into calls to the platform's input feed, and finds which
 * shown window or control an input is meant for. FeedKeyPress tries a virtual key first and falls
 * back to FeedText. WindowAtPoint relies on the same window places as the snapshot, so a point in
 * that picture leads to the window drawn there. DialogMessage belongs to the other end, where the
 * message loop takes the input out of the queue.
 */
#include "host/app/window_input.h"

#include "platform/base/utf8.h"
#include "platform/base/wstring.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

UINT VirtualKey(const KeyPress& key) {
  switch (key.name) {
    case KeyName::Up:
      return VK_UP;
    case KeyName::Down:
      return VK_DOWN;
    case KeyName::Enter:
      return VK_RETURN;
    case KeyName::Tab:
      return VK_TAB;
    case KeyName::Escape:
      return VK_ESCAPE;
    case KeyName::Delete:
      return VK_DELETE;
    case KeyName::Left:
      return VK_LEFT;
    case KeyName::Right:
      return VK_RIGHT;
    case KeyName::Home:
      return VK_HOME;
    case KeyName::End:
      return VK_END;
    case KeyName::Backspace:
      return VK_BACK;
    case KeyName::Character:
      // A character key is decided by its code in the switch below.
      break;
  }
  // What a terminal sends for the keys it has no escape for.
  switch (key.character) {
    case U' ':
      return VK_SPACE;
    case U'\t':
      return VK_TAB;
    case U'\r':
    case U'\n':
      return VK_RETURN;
    // Terminals send either of these two codes for Backspace.
    case 0x08:
    case 0x7F:
      return VK_BACK;
    case 0x1B:
      return VK_ESCAPE;
    default:
      return 0;
  }
}

bool FeedKeyPress(HWND topLevel, const KeyPress& key) {
  const UINT code = VirtualKey(key);
  if (code == 0) {
    // Room for a surrogate pair: a character beyond U+FFFF is typed as two units.
    char16_t units[2];
    return FeedText(topLevel, std::u16string_view(units, utf::EncodeUtf16(key.character, units)));
  }
  if (key.shift && !user::FeedKey(topLevel, VK_SHIFT, true)) return false;
  const bool fed = user::FeedKey(topLevel, code, true) && user::FeedKey(topLevel, code, false);
  // Shift is released even when feeding the key failed, so it does not stay held for later input.
  // The result tells only whether the key itself went in.
  if (key.shift) user::FeedKey(topLevel, VK_SHIFT, false);
  return fed;
}

bool FeedText(HWND topLevel, std::u16string_view text) {
  for (const char16_t unit : text)
    if (!user::FeedChar(topLevel, unit)) return false;
  return true;
}

bool FeedClick(HWND topLevel, POINT clientPoint) {
  // Stops at the first event that is refused, so no button goes down after a failed move.
  return user::FeedMouse(topLevel, clientPoint, user::MouseEvent::Move) &&
         user::FeedMouse(topLevel, clientPoint, user::MouseEvent::LeftDown) &&
         user::FeedMouse(topLevel, clientPoint, user::MouseEvent::LeftUp);
}

bool WindowAtPoint(const std::vector<WindowView>& windows, int panelWidth, POINT point, std::size_t& window,
                   POINT& clientPoint) {
  const std::vector<std::size_t> tops = TopLevelIndexes(windows);
  const std::vector<POINT> places = WindowPlaces(windows, panelWidth);
  // The snapshot draws this list from its end to its start, so the first hit is the window on top
  // where several overlap.
  for (std::size_t i = 0; i < tops.size(); ++i) {
    const WindowView& view = windows[tops[i]];
    const LONG x = point.x - places[i].x;
    const LONG y = point.y - places[i].y;
    // The right and bottom edges lie outside: a window 300 wide takes x from 0 to 299.
    if (x < 0 || y < 0 || x >= view.rect.right - view.rect.left || y >= view.rect.bottom - view.rect.top) continue;
    window = tops[i];
    // With the window placed at (210, 10) and its client area at (4, 24) within it, the point
    // (250, 40) becomes (36, 6). A point on the frame still counts as a hit and can give negative
    // coordinates.
    clientPoint = {x - view.clientOrigin.x, y - view.clientOrigin.y};
    return true;
  }
  return false;
}

bool ControlWithId(const std::vector<WindowView>& windows, int id, std::size_t& control) {
  for (std::size_t i = 0; i < windows.size(); ++i) {
    // Top-level windows have a negative parent and are passed over, even when their id matches.
    if (windows[i].parent >= 0 && windows[i].id == id) {
      control = i;
      return true;
    }
  }
  return false;
}

// The index of a top-level window, or one past the end of the list, comes back unchanged.
std::size_t TopLevelOf(const std::vector<WindowView>& windows, std::size_t index) {
  // Parents come before their children, so the walk ends.
  while (index < windows.size() && windows[index].parent >= 0 && static_cast<std::size_t>(windows[index].parent) < index)
    index = static_cast<std::size_t>(windows[index].parent);
  return index;
}

bool DialogMessage(MSG& msg) {
  // Messages posted to the thread rather than to a window have no hwnd and belong to no dialog.
  if (msg.hwnd == nullptr) return false;
  // The message may be for a control, while IsDialogMessageW needs the dialog, so the top-level
  // window is looked up first.
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  if (root == nullptr) return false;
  WCHAR name[16] = {};
  GetClassNameW(root, name, 16);
  // Other top-level windows are left to the caller, so Tab, Enter and Escape reach them as
  // ordinary keys.
  if (!EqualsIgnoreCase(std::u16string_view(name), kDialogClassName)) return false;
  return IsDialogMessageW(root, &msg) != FALSE;
}

}  // namespace vantrel::sidebar
