// Input fed by a front end, routed when the owning thread takes it from its queue: the mouse to
// the deepest visible, enabled window under the point that does not call itself transparent (or
// to the capture), keys and characters to the focus. Also focus, capture and key state.
#include "platform/user/input.h"

#include <array>

#include "platform/base/errors.h"
#include "platform/base/systime.h"
#include "platform/user/frontend.h"
#include "platform/user/internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"

using namespace vantrel::user::detail;
using vantrel::user::MouseEvent;

namespace {

// Key and button state as of the input routed so far, guarded by the state's mutex.
struct KeyState {
  std::array<bool, 256> down{};
  // Flips on a fresh press, not on repeats; it becomes the low bit of GetKeyState.
  std::array<bool, 256> toggled{};
  // In screen coordinates, set by mouse routing and also stamped on key messages.
  POINT cursor{};
};

KeyState& Keys() {
  static KeyState* keys = new KeyState;
  return *keys;
}

// Queues the input on the window's own thread and wakes it; no window is chosen here beyond the
// top-level one. The queue is held by shared pointer so that it can still be woken after the lock
// is dropped, even if the window goes meanwhile.
bool Feed(HWND topLevel, const RawInput& input) {
  State& state = TheState();
  std::shared_ptr<ThreadQueue> queue;
  {
    const Lock lock(state.mutex);
    const Window* window = FindAnyLocked(state, topLevel);
    if (window == nullptr || window->parent != nullptr || window->messageOnly) return false;
    queue = window->queue;
    auto& messages = queue->messages;
    const bool move = input.kind == RawInput::Kind::Mouse && input.mouse == MouseEvent::Move;
    // Merging needs the newest entry to be an unrouted move for the same window, which keeps the
    // order of events: move, move becomes one entry, while move, press, move stays three. An entry
    // already being routed is left alone, since its old point is in use.
    if (move && !messages.empty() && messages.back().raw && !messages.back().routing &&
        messages.back().input.kind == RawInput::Kind::Mouse && messages.back().input.mouse == MouseEvent::Move &&
        messages.back().input.topLevel == topLevel) {
      messages.back().input.point = input.point;  // moves not yet taken merge into the last one
    } else {
      // The serial is how RouteRawInput finds this entry again after the queue may have changed
      // around it.
      messages.push_back(QueuedMessage{MSG{}, true, input, queue->nextSerial++, false});
    }
  }
  Wake(*queue);
  return true;
}

// A null hwnd means that no window took the point.
struct Hit {
  HWND hwnd = nullptr;
  LRESULT code = HTNOWHERE;
};

// What hit testing needs to know of a child, copied under the lock so that messages can then be
// sent without it.
struct ChildFacts {
  HWND hwnd;
  RECT screenRect;
  bool usable;
};

// The facts keep the order of the children list, and HitTest takes the first child that accepts
// the point, so that order decides between overlapping siblings. A window that is gone has no
// children.
std::vector<ChildFacts> ChildrenAt(HWND hwnd) {
  State& state = TheState();
  const Lock lock(state.mutex);
  std::vector<ChildFacts> facts;
  const Window* window = FindLocked(state, hwnd);
  if (window == nullptr) return facts;
  for (HWND h : window->children) {
    // Used without a null check: a child must leave its parent's list no later than it leaves the
    // window table.
    const Window& child = *FindLocked(state, h);
    const POINT o = ScreenOriginLocked(state, child);
    // The child's rect supplies just its width and height here. With origin (110,70) and a rect
    // from (10,20) to (60,50), the result is (110,70) to (160,100).
    facts.push_back(ChildFacts{h, RECT{o.x, o.y, o.x + child.rect.right - child.rect.left,
                                       o.y + child.rect.bottom - child.rect.top},
                               (child.style & WS_VISIBLE) != 0 && (child.style & WS_DISABLED) == 0});
  }
  return facts;
}

// The deepest window that answers WM_NCHITTEST with anything but HTTRANSPARENT; a transparent
// window lets the search go on to the windows below it, then to its parent.
Hit HitTest(HWND hwnd, POINT screen) {
  // Children are asked before the window itself, which makes the deepest one win. A hidden or
  // disabled child is passed over together with everything inside it.
  for (const ChildFacts& child : ChildrenAt(hwnd)) {
    if (!child.usable || !Contains(child.screenRect, screen)) continue;
    const Hit hit = HitTest(child.hwnd, screen);
    if (hit.hwnd != nullptr) return hit;
  }
  // Sent with no lock held, as the window procedure may call back into this layer or even destroy
  // the window, hence the IsWindow test after it. Each coordinate keeps its low 16 bits, so -5
  // travels as 0xFFFB.
  const LRESULT code = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
  if (code == HTTRANSPARENT || !IsWindow(hwnd)) return Hit{};
  return Hit{hwnd, code};
}

UINT MouseMessage(MouseEvent event) {
  switch (event) {
    case MouseEvent::Move:
      return WM_MOUSEMOVE;
    case MouseEvent::LeftDown:
      return WM_LBUTTONDOWN;
    case MouseEvent::LeftUp:
      return WM_LBUTTONUP;
    case MouseEvent::LeftDoubleClick:
      return WM_LBUTTONDBLCLK;
    case MouseEvent::RightDown:
      return WM_RBUTTONDOWN;
    case MouseEvent::RightUp:
      return WM_RBUTTONUP;
  }
  return WM_MOUSEMOVE;
}

// Needs the lock. RouteMouse updates the buttons before calling this, so a press includes its own
// button in the mask and a release does not.
WPARAM MouseKeysLocked() {
  const KeyState& keys = Keys();
  WPARAM mk = 0;
  if (keys.down[VK_LBUTTON]) mk |= MK_LBUTTON;
  if (keys.down[VK_RBUTTON]) mk |= MK_RBUTTON;
  if (keys.down[VK_MBUTTON]) mk |= MK_MBUTTON;
  if (keys.down[VK_SHIFT]) mk |= MK_SHIFT;
  if (keys.down[VK_CONTROL]) mk |= MK_CONTROL;
  return mk;
}

// The message a mouse event becomes, or false when no window takes it.
bool RouteMouse(ThreadQueue& queue, const RawInput& input, MSG& out) {
  // Runs in two locked stages with the sends in between unlocked. The first stage records cursor
  // and buttons and reads the capture; the second looks the target up afresh, because the window
  // procedures called in between may have destroyed it.
  State& state = TheState();
  POINT screen;
  HWND capture;
  bool usable;
  UINT message = MouseMessage(input.mouse);
  {
    const Lock lock(state.mutex);
    const Window* top = FindLocked(state, input.topLevel);
    if (top == nullptr) return false;
    const POINT origin = ScreenOriginLocked(state, *top);
    // The front end gives points in the top-level window's coordinates: origin (100,50) and point
    // (10,20) make the screen point (110,70).
    screen = POINT{origin.x + input.point.x, origin.y + input.point.y};
    Keys().cursor = screen;
    // The buttons are recorded before any window is chosen, so a release over nothing, or over a
    // disabled window, still clears the button.
    bool& left = Keys().down[VK_LBUTTON];
    bool& right = Keys().down[VK_RBUTTON];
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) left = true;
    if (message == WM_LBUTTONUP) left = false;
    if (message == WM_RBUTTONDOWN) right = true;
    if (message == WM_RBUTTONUP) right = false;
    // A captured window that no longer exists counts as no capture.
    capture = FindLocked(state, queue.capture) != nullptr ? queue.capture : nullptr;
    usable = (top->style & WS_VISIBLE) != 0 && (top->style & WS_DISABLED) == 0;
  }
  // With a capture there is no hit test and no WM_SETCURSOR, and the point counts as client area
  // even when it lies outside the window.
  Hit hit{capture, HTCLIENT};
  if (capture == nullptr) {
    if (!usable) return false;
    hit = HitTest(input.topLevel, screen);
    if (hit.hwnd == nullptr) return false;
    // Goes out for non-client hits as well, so the window can set its cursor before the event is
    // dropped below.
    SendMessageW(hit.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit.hwnd),
                 MAKELPARAM(static_cast<WORD>(hit.code), static_cast<WORD>(message)));
    if (hit.code != HTCLIENT) return false;  // there is no non-client area to take it
  }
  const Lock lock(state.mutex);
  const Window* target = FindLocked(state, hit.hwnd);
  if (target == nullptr) return false;
  // A double click is for classes that ask for it; others see a second plain press. This has to
  // wait until the target is known.
  if (message == WM_LBUTTONDBLCLK && (target->cls->style & CS_DBLCLKS) == 0) message = WM_LBUTTONDOWN;
  const POINT origin = ScreenOriginLocked(state, *target);
  // lParam is relative to the target while pt stays in screen coordinates. Screen (110,70) over a
  // target at (105,60) gives (5,10); under capture the values can be negative and keep their low
  // 16 bits.
  out = MSG{hit.hwnd,
            message,
            MouseKeysLocked(),
            MAKELPARAM(static_cast<WORD>(screen.x - origin.x), static_cast<WORD>(screen.y - origin.y)),
            GetTickCount(),
            screen};
  return true;
}

// Keys go to the focus window, or to the top-level window they were fed to when there is no living
// focus. Nothing is sent from here, so a single lock covers it all.
bool RouteKey(ThreadQueue& queue, const RawInput& input, MSG& out) {
  State& state = TheState();
  const Lock lock(state.mutex);
  if (FindLocked(state, input.topLevel) == nullptr) return false;
  const HWND target = FindLocked(state, queue.focus) != nullptr ? queue.focus : input.topLevel;
  KeyState& keys = Keys();
  // A character fed directly becomes WM_CHAR at once and leaves the key state untouched.
  if (input.kind == RawInput::Kind::Char) {
    out = MSG{target, WM_CHAR, input.character, 1, GetTickCount(), keys.cursor};
    return true;
  }
  // Keeps the index inside the 256 entry tables.
  const UINT key = input.key & 0xFF;
  // Read before the update below, since both the toggle and the repeat bit depend on the earlier
  // state.
  const bool wasDown = keys.down[key];
  keys.down[key] = input.down;
  // The left and right keys also count as the plain one.
  if (key == VK_LSHIFT || key == VK_RSHIFT) keys.down[VK_SHIFT] = input.down;
  if (key == VK_LCONTROL || key == VK_RCONTROL) keys.down[VK_CONTROL] = input.down;
  if (key == VK_LMENU || key == VK_RMENU) keys.down[VK_MENU] = input.down;
  // A held key that repeats arrives as further downs; testing wasDown keeps those from flipping
  // Caps Lock back and forth.
  if (input.down && !wasDown) keys.toggled[key] = !keys.toggled[key];
  // Read after the update, so pressing Alt itself already gives WM_SYSKEYDOWN.
  const bool alt = keys.down[VK_MENU];
  const UINT message = input.down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM flags = 1;  // repeat count
  if (alt) flags |= 1 << 29;
  if (wasDown) flags |= 1 << 30;
  // A release sets bits 31 and 30. Without Alt, a first press gives 1, a repeat 0x40000001 and a
  // release 0xC0000001.
  if (!input.down) flags |= static_cast<LPARAM>(0xC0000000u);
  out = MSG{target, message, key, flags, GetTickCount(), keys.cursor};
  return true;
}

// The character a key gives on a US keyboard; 0 for none.
char16_t CharFor(UINT key, bool shift, bool control, bool capsLock) {
  // Letter key codes equal the upper-case ASCII letters. Control takes precedence over shift:
  // Ctrl+A gives 1 and Ctrl+Z gives 26.
  if (key >= 'A' && key <= 'Z') {
    if (control) return static_cast<char16_t>(key - 'A' + 1);
    // Shift and Caps Lock cancel each other out: either alone gives 'A', both or neither give 'a'
    // (65 + 32 = 97).
    return static_cast<char16_t>(shift != capsLock ? key : key + 32);
  }
  // With Control held, Enter and Backspace have characters of their own and the remaining keys
  // give none, digits included.
  if (control) return key == VK_RETURN ? u'\n' : (key == VK_BACK ? 0x7F : 0);
  // The string is indexed by the digit and so starts with what Shift+0 gives; Shift+2 picks '@'.
  if (key >= '0' && key <= '9') return shift ? u")!@#$%^&*("[key - '0'] : static_cast<char16_t>(key);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char16_t>(u'0' + (key - VK_NUMPAD0));
  struct Pair {
    UINT key;
    char16_t plain;
    char16_t shifted;
  };
  static constexpr Pair kKeys[] = {
      {VK_SPACE, u' ', u' '},        {VK_RETURN, u'\r', u'\r'},    {VK_BACK, 8, 8},           {VK_TAB, u'\t', u'\t'},
      {VK_ESCAPE, 27, 27},           {VK_MULTIPLY, u'*', u'*'},    {VK_ADD, u'+', u'+'},      {VK_SUBTRACT, u'-', u'-'},
      {VK_DECIMAL, u'.', u'.'},      {VK_DIVIDE, u'/', u'/'},      {VK_OEM_1, u';', u':'},    {VK_OEM_PLUS, u'=', u'+'},
      {VK_OEM_COMMA, u',', u'<'},    {VK_OEM_MINUS, u'-', u'_'},   {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
      {VK_OEM_3, u'`', u'~'},        {VK_OEM_4, u'[', u'{'},       {VK_OEM_5, u'\\', u'|'},   {VK_OEM_6, u']', u'}'},
      {VK_OEM_7, u'\'', u'"'},
  };
  for (const Pair& p : kKeys) {
    if (p.key == key) return shift ? p.shifted : p.plain;
  }
  return 0;
}

}  // namespace

namespace vantrel::user::detail {

// Routing may run window procedures that add or remove queue entries, so the entry is searched for
// again by serial under a new lock instead of being held across the call. If it has gone
// meanwhile, nothing happens.
void RouteRawInput(ThreadQueue& queue, const RawInput& input, ULONGLONG serial) {
  MSG msg{};
  const bool routed = input.kind == RawInput::Kind::Mouse ? RouteMouse(queue, input, msg) : RouteKey(queue, input, msg);
  const Lock lock(TheState().mutex);
  for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
    if (it->serial != serial) continue;
    // Replacing in place keeps the message's position among those posted before and after it.
    if (routed) {
      *it = QueuedMessage{msg, false, {}, serial, false};
    } else {
      queue.messages.erase(it);
    }
    return;
  }
}

// The lock covers just the reading of the two handles, because SetFocus and ReleaseCapture take it
// themselves and send messages. Call it while the window still exists: IsChild needs the tree, and
// a window already gone gets no WM_KILLFOCUS or WM_CAPTURECHANGED.
void ReleaseInputOf(HWND hwnd) {
  HWND focus;
  HWND capture;
  {
    const auto queue = CurrentQueue();
    const Lock lock(TheState().mutex);
    focus = queue->focus;
    capture = queue->capture;
  }
  if (focus != nullptr && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
  if (capture != nullptr && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
}

POINT LastCursorPosLocked() { return Keys().cursor; }

}  // namespace vantrel::user::detail

namespace vantrel::user {

// True means the input was queued, not that a window received it; whether one takes it is decided
// when the owning thread routes it.
bool FeedMouse(HWND topLevel, POINT clientPoint, MouseEvent event) {
  RawInput input;
  input.kind = RawInput::Kind::Mouse;
  input.topLevel = topLevel;
  input.point = clientPoint;
  input.mouse = event;
  return Feed(topLevel, input);
}

bool FeedKey(HWND topLevel, UINT virtualKey, bool down) {
  RawInput input;
  input.kind = RawInput::Kind::Key;
  input.topLevel = topLevel;
  input.key = virtualKey;
  input.down = down;
  return Feed(topLevel, input);
}

bool FeedChar(HWND topLevel, char16_t character) {
  RawInput input;
  input.kind = RawInput::Kind::Char;
  input.topLevel = topLevel;
  input.character = character;
  return Feed(topLevel, input);
}

}  // namespace vantrel::user

extern "C" HWND SetFocus(HWND hwnd) {
  const auto queue = CurrentQueue();
  HWND previous;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    // A thread can give the focus only to its own windows; null is allowed and means no focus.
    if (hwnd != nullptr && FindOwnLocked(state, hwnd) == nullptr) return nullptr;
    previous = FindLocked(state, queue->focus) != nullptr ? queue->focus : nullptr;
    // Setting the focus where it already is sends no messages.
    if (previous == hwnd) return previous;
  }
  // WM_KILLFOCUS reaches the old window while it still has the focus, as on Windows.
  if (previous != nullptr) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  {
    const Lock lock(TheState().mutex);
    // Stored between the two messages, so a WM_SETFOCUS handler that calls GetFocus sees the new
    // window.
    queue->focus = hwnd;
  }
  if (hwnd != nullptr) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

extern "C" HWND GetFocus() {
  const auto queue = CurrentQueue();
  State& state = TheState();
  const Lock lock(state.mutex);
  return FindLocked(state, queue->focus) != nullptr ? queue->focus : nullptr;
}

extern "C" HWND SetCapture(HWND hwnd) {
  const auto queue = CurrentQueue();
  HWND previous;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    if (FindOwnLocked(state, hwnd) == nullptr) return nullptr;
    previous = FindLocked(state, queue->capture) != nullptr ? queue->capture : nullptr;
    // Unlike the focus, the capture changes before the old window is told, so its
    // WM_CAPTURECHANGED handler already sees the new one through GetCapture.
    queue->capture = hwnd;
  }
  if (previous != nullptr && previous != hwnd) {
    SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  return previous;
}

extern "C" BOOL ReleaseCapture() {
  const auto queue = CurrentQueue();
  HWND previous;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    previous = FindLocked(state, queue->capture) != nullptr ? queue->capture : nullptr;
    // Cleared before the message goes out; with nothing captured, no message is sent and the
    // result is still TRUE.
    queue->capture = nullptr;
  }
  if (previous != nullptr) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

extern "C" HWND GetCapture() {
  const auto queue = CurrentQueue();
  State& state = TheState();
  const Lock lock(state.mutex);
  return FindLocked(state, queue->capture) != nullptr ? queue->capture : nullptr;
}

// Bit 15 says the key is down and bit 0 that it is toggled, so a held key reads as negative. The
// state is that of the input routed so far: input still waiting in a queue does not show.
extern "C" SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  const Lock lock(TheState().mutex);
  const KeyState& keys = Keys();
  return static_cast<SHORT>((keys.down[static_cast<std::size_t>(virtualKey)] ? 0x8000 : 0) |
                            (keys.toggled[static_cast<std::size_t>(virtualKey)] ? 1 : 0));
}

// Drops the toggle bit, so a key that is toggled but not held gives 0.
extern "C" SHORT GetAsyncKeyState(int virtualKey) {
  return static_cast<SHORT>(GetKeyState(virtualKey) & static_cast<SHORT>(0x8000));
}

extern "C" BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  const Lock lock(TheState().mutex);
  *point = LastCursorPosLocked();
  return TRUE;
}

// In milliseconds. Routing does not time clicks itself: a double click arrives from the front end
// as an event of its own.
extern "C" UINT GetDoubleClickTime() { return 500; }

extern "C" BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  const UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
  // A release counts as translated but yields no character.
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  // GetKeyState takes the state's lock itself, so these reads come before the lock below.
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
  const char16_t c = CharFor(static_cast<UINT>(msg->wParam), shift, control, capsLock);
  // Keys without a character, such as the arrows, still return TRUE: the result says that it was a
  // key message, not that a character was queued.
  if (c == 0) return TRUE;
  // The character is the next message the thread gets, ahead of what was posted after the key.
  const auto queue = CurrentQueue();
  const Lock lock(TheState().mutex);
  // The copy keeps the key message's window, lParam, time and point; just the message and wParam
  // change.
  MSG character = *msg;
  character.message = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  character.wParam = c;
  queue->messages.push_front(QueuedMessage{character, false, {}, queue->nextSerial++, false});
  return TRUE;
}
