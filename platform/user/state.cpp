/*
 * Holds the tables that the window and message code share: windows by handle, queues by thread id,
 * and the lists of top-level and message-only windows, guarded by one mutex. Functions ending in
 * Locked expect the caller to hold it, and the pointers they hand out should not be kept past it.
 * CurrentQueue gives a thread its queue on first use, and QueueOwner takes the thread's windows
 * and queue out again when the thread ends. The rest makes lookup keys from names and does
 * rectangle arithmetic.
 */
#include "platform/user/state.h"

#include <algorithm>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/base/sync.h"
#include "platform/base/wstring.h"
#include "platform/user/window.h"

namespace vantrel::user::detail {

State& TheState() {
  // Never deleted, so a QueueOwner running at thread or program end still finds it.
  static State* state = new State;
  return *state;
}

Window* FindLocked(State& state, HWND hwnd) {
  const auto it = state.windows.find(reinterpret_cast<ULONG_PTR>(hwnd));
  return it == state.windows.end() ? nullptr : it->second.get();
}

Window* FindAnyLocked(State& state, HWND hwnd) {
  Window* window = FindLocked(state, hwnd);
  if (window == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

Window* FindOwnLocked(State& state, HWND hwnd) {
  Window* window = FindAnyLocked(state, hwnd);
  if (window != nullptr && window->queue->threadId != CurrentThread()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return nullptr;
  }
  return window;
}

std::vector<HWND>& SiblingsLocked(State& state, const Window& window) {
  if (window.parent != nullptr) return FindLocked(state, window.parent)->children;
  return window.messageOnly ? state.messageWindows : state.topLevels;
}

// Rectangles are relative to the parent: a child at (10, 20) in a top-level window at (100, 50)
// gives (110, 70).
POINT ScreenOriginLocked(State& state, const Window& window) {
  POINT origin{window.rect.left, window.rect.top};
  for (const Window* w = &window; w->parent != nullptr;) {
    w = FindLocked(state, w->parent);
    origin.x += w->rect.left;
    origin.y += w->rect.top;
  }
  return origin;
}

Window* RootLocked(State& state, Window& window) {
  Window* w = &window;
  while (w->parent != nullptr) w = FindLocked(state, w->parent);
  return w;
}

bool VisibleLocked(State& state, const Window& window) {
  for (const Window* w = &window; w != nullptr; w = w->parent ? FindLocked(state, w->parent) : nullptr) {
    if ((w->style & WS_VISIBLE) == 0) return false;
  }
  return !window.messageOnly;
}

void Wake(const ThreadQueue& queue) { SetEvent(queue.wake); }

namespace {

// Ends with its thread: takes the thread's windows, timers and queue out of the tables. Window
// procedures are not called then; the objects they would reach may be gone already.
struct QueueOwner {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueOwner() {
    if (!queue) return;
    State& state = TheState();
    std::vector<std::shared_ptr<Window>> removed;  // released after the lock
    {
      const Lock lock(state.mutex);
      for (auto it = state.windows.begin(); it != state.windows.end();) {
        if (it->second->queue == queue) {
          removed.push_back(std::move(it->second));
          it = state.windows.erase(it);
        } else {
          ++it;
        }
      }
      // Runs after the thread's windows have all left state.windows, since gone tells a dead
      // handle by its absence there. A parent removed in the same sweep is no longer found and is
      // skipped.
      for (const auto& w : removed) {
        --w->cls->windows;
        const auto gone = [&](HWND h) { return state.windows.count(reinterpret_cast<ULONG_PTR>(h)) == 0; };
        std::erase_if(state.topLevels, gone);
        std::erase_if(state.messageWindows, gone);
        if (Window* parent = FindLocked(state, w->parent)) std::erase_if(parent->children, gone);
      }
      queue->timers.clear();
      queue->messages.clear();
      state.queues.erase(queue->threadId);
    }
    CloseHandle(queue->wake);
  }
};

thread_local QueueOwner t_queue;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_queue.queue) {
    auto queue = std::make_shared<ThreadQueue>();
    queue->threadId = GetCurrentThreadId();
    // Auto-reset and initially unset: a successful wait uses up the signal.
    queue->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    State& state = TheState();
    {
      const Lock lock(state.mutex);
      state.queues[queue->threadId] = queue;
    }
    t_queue.queue = std::move(queue);
  }
  return t_queue.queue;
}

DWORD CurrentThread() { return GetCurrentThreadId(); }

CharSet ProcCharSetLocked(State& state, WNDPROC proc, CharSet fallback) {
  const auto it = state.procCharSets.find(proc);
  return it == state.procCharSets.end() ? fallback : it->second;
}

// An integer name such as 42 becomes "#42", so the string "#42" finds the same entry. Text is
// folded so that "Foo" and "FOO" share a key.
std::u16string NameKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    std::u16string key = u"#";
    for (char c : std::to_string(reinterpret_cast<ULONG_PTR>(name))) key += static_cast<char16_t>(c);
    return key;
  }
  std::u16string key(name);
  for (char16_t& c : key) c = ToLowerAscii(c);
  return key;
}

std::u16string NameKeyA(LPCSTR name) {
  // Tested before ToWide, as an integer name is no pointer to text.
  if (IS_INTRESOURCE(name)) return NameKey(reinterpret_cast<LPCWSTR>(name));
  return NameKey(ToWide(name).c_str());
}

std::u16string ToWide(LPCSTR text) { return text == nullptr ? std::u16string() : AnsiToWide(text); }

// The right and bottom edges are outside: left 0 and right 10 hold x 9 but not 10.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Intersect(RECT& out, const RECT& a, const RECT& b) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (IsEmpty(out)) {
    out = RECT{0, 0, 0, 0};
    return false;
  }
  return true;
}

// Without the empty tests, the {0, 0, 0, 0} from a failed Intersect would stretch {50, 50, 60, 60}
// to {0, 0, 60, 60}.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace vantrel::user::detail
