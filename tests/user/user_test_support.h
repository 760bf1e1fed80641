// A window class whose procedure records what it gets, and owners that clean up after a test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/base/errors.h"
#include "platform/user/user.h"

namespace vantrel::user::test {

struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received&) const = default;
};

// What the recording procedure answers before DefWindowProcW; nullopt lets the default run.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// The log and handler of the calling test (the procedure runs on the window's thread).
std::vector<Received>& Log();
Handler& CurrentHandler();
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The messages of the log that are one of these, in order.
std::vector<Received> Only(std::initializer_list<UINT> messages);

inline constexpr const char16_t* kClass = u"VantrelRecorder";
inline constexpr const char16_t* kDoubleClickClass = u"VantrelRecorderDbl";

// Destroys its window, if it still lives, when the test ends.
class Window {
 public:
  explicit Window(HWND hwnd = nullptr) : hwnd_(hwnd) {}
  ~Window() {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  HWND get() const { return hwnd_; }
  operator HWND() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Registers the recording classes once, clears the log and handler, and leaves the queue empty.
class UserTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A top-level window of the recording class, shown when visible.
  HWND TopLevel(RECT rect, bool visible = true, const char16_t* cls = kClass);
  HWND Child(HWND parent, int id, RECT rect, DWORD style = WS_VISIBLE);
  HWND MessageOnly();
  // Takes and dispatches every message waiting (never waits).
  void Pump();
};

}  // namespace vantrel::user::test
