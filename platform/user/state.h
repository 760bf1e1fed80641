// The process-wide state of the windowing layer: window and class tables, the thread queues.
//
// One mutex guards all of it. It is never held while a window procedure, a TIMERPROC, a picker
// or a sink runs, so a procedure may call anything; every field of a window is read and
// written under it, because other threads read windows (IsWindow, GetWindowRect) and post to
// their queues.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/frontend.h"
#include "platform/user/user_types.h"

namespace vantrel::user::detail {

// What text a procedure expects in its messages.
enum class CharSet { Wide, Ansi };

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;
  HINSTANCE instance = nullptr;
  bool global = false;
  bool system = false;
  UINT style = 0;
  WNDPROC proc = nullptr;
  CharSet charset = CharSet::Wide;
  int wndExtra = 0;
  std::vector<BYTE> extra;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  int windows = 0;  // live windows of the class; it cannot be unregistered before they go
};

// Input as the front end fed it, routed only when the owning thread takes it from its queue.
struct RawInput {
  enum class Kind { Mouse, Key, Char };
  Kind kind = Kind::Mouse;
  HWND topLevel = nullptr;
  POINT point{};  // in topLevel's client area
  MouseEvent mouse = MouseEvent::Move;
  UINT key = 0;
  bool down = false;
  char16_t character = 0;
};

struct QueuedMessage {
  MSG msg{};
  bool raw = false;
  RawInput input;
  ULONGLONG serial = 0;  // finds a raw entry again after the queue changed around it
  bool routing = false;  // a raw entry being routed, which a nested loop leaves alone
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  ULONGLONG due = 0;  // GetTickCount64 value from which WM_TIMER may be made
  bool taken = false;  // its WM_TIMER was taken; the next period starts at the thread's next look
};

struct ThreadQueue {
  DWORD threadId = 0;
  // Auto-reset event set by everything a waiting loop must see (a post, input, an invalidated
  // window, a quit); reset when the thread looks at its queue.
  HANDLE wake = nullptr;
  std::deque<QueuedMessage> messages;
  ULONGLONG nextSerial = 1;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimer = 0x7FFF0001;
  ULONGLONG lastLook = 0;  // when the thread last looked at its queue
  HWND focus = nullptr;
  HWND capture = nullptr;
  DWORD messageTime = 0;
  POINT messagePos{};
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::shared_ptr<ThreadQueue> queue;
  HWND parent = nullptr;  // only for WS_CHILD windows
  HWND owner = nullptr;
  bool messageOnly = false;
  std::vector<HWND> children;  // the top of the z-order first
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // in the parent's client area for a child, on the screen otherwise
  std::u16string text;
  WNDPROC proc = nullptr;
  CharSet charset = CharSet::Wide;
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  std::map<std::u16string, HANDLE> props;
  bool updatePending = false;
  RECT update{};  // client coordinates, valid while updatePending
  bool erasePending = false;
  std::shared_ptr<gdi::Surface> surface;  // top-level windows only
  bool destroying = false;
};

struct State {
  std::mutex mutex;
  // Handle values only grow, so a stale HWND never reaches a newer window.
  std::unordered_map<ULONG_PTR, std::shared_ptr<Window>> windows;
  ULONG_PTR nextWindow = 0x10002;
  std::vector<HWND> topLevels;  // the top of the z-order first
  std::vector<HWND> messageWindows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  // Which kind of text each procedure pointer takes, learnt when it was installed, so that
  // CallWindowProc knows how to hand a message to the previous procedure of a chain.
  std::unordered_map<WNDPROC, CharSet> procCharSets;
  SIZE screen{1920, 1080};
};

// Never destroyed: threads may still post while the process exits.
State& TheState();
using Lock = std::unique_lock<std::mutex>;

// The window behind hwnd, or null. Needs the lock.
Window* FindLocked(State& state, HWND hwnd);
// As FindLocked, setting ERROR_INVALID_WINDOW_HANDLE for a bad handle and
// ERROR_WINDOW_OF_OTHER_THREAD for another thread's window.
Window* FindOwnLocked(State& state, HWND hwnd);
Window* FindAnyLocked(State& state, HWND hwnd);
// The list a window's handle sits in: its parent's children, the top-level or message-only list.
std::vector<HWND>& SiblingsLocked(State& state, const Window& window);
// The window's client origin on the screen, and on its top-level ancestor's surface.
POINT ScreenOriginLocked(State& state, const Window& window);
// The top-level ancestor (the window itself when it is not a child).
Window* RootLocked(State& state, Window& window);
bool VisibleLocked(State& state, const Window& window);
// Sets a queue's wake event (outside or inside the lock: the kernel has its own).
void Wake(const ThreadQueue& queue);

// The calling thread's queue, made on first use; removed with the thread's windows and timers
// when the thread ends.
std::shared_ptr<ThreadQueue> CurrentQueue();
DWORD CurrentThread();

// Calls a procedure, converting text messages when the caller's kind of text differs from the
// procedure's.
LRESULT CallProc(WNDPROC proc, CharSet procSet, CharSet callerSet, HWND hwnd, UINT message, WPARAM wParam,
                 LPARAM lParam);
// Sends a message to a window of the calling thread (a direct call of its procedure).
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, CharSet callerSet = CharSet::Wide);
CharSet ProcCharSetLocked(State& state, WNDPROC proc, CharSet fallback);

// A property or class name as a map key: folded ASCII case, or "#n" for an integer atom.
std::u16string NameKey(LPCWSTR name);
std::u16string NameKeyA(LPCSTR name);

// The class CreateWindowEx means by a name or atom: the module's own (same instance) first,
// then the global classes, then the system classes. Needs the lock.
std::shared_ptr<WindowClass> FindClassLocked(State& state, LPCWSTR name, HINSTANCE instance);

std::u16string ToWide(LPCSTR text);  // through the ANSI code page; null is empty
bool Contains(const RECT& r, POINT p);
bool Intersect(RECT& out, const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);

}  // namespace vantrel::user::detail
