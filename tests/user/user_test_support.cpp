/*
 * Logs each message that reaches a test window and lets the running test answer it before the
 * default procedure does. SetUp registers the classes with RecordingProc, tests install a
 * CurrentHandler and create windows, and Only picks messages out of the log afterwards. The log
 * and the handler are single unlocked statics that outlive a test, so both SetUp and TearDown
 * reset them.
 */
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {

std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

Handler& CurrentHandler() {
  static Handler handler;
  return handler;
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Received{hwnd, message, wParam, lParam});
  if (const Handler& handler = CurrentHandler()) {
    // An answer of 0 still counts, because the optional is tested and not its value.
    if (const auto answer = handler(hwnd, message, wParam, lParam)) return *answer;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::vector<Received> Only(std::initializer_list<UINT> messages) {
  std::vector<Received> out;
  for (const Received& r : Log()) {
    for (UINT m : messages) {
      if (r.message == m) out.push_back(r);
    }
  }
  return out;
}

void UserTest::SetUp() {
  for (const auto& [name, style] : {std::pair{kClass, 0u}, std::pair{kDoubleClickClass, CS_DBLCLKS}}) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = 16;
    // A system colour is passed as its index plus one, so that index 0 differs from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_WINDOW + 1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    // SetUp runs before each test but classes stay registered, so from the second test on this
    // error is expected.
    if (RegisterClassExW(&wc) == 0) {
      ASSERT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    }
  }
  Pump();
  Log().clear();
  CurrentHandler() = nullptr;
}

void UserTest::TearDown() {
  // The handler may refer to locals of the finished test, so it goes before DestroyWindow sends
  // more messages.
  CurrentHandler() = nullptr;
  for (HWND hwnd : TopLevelWindows()) DestroyWindow(hwnd);
  Pump();
  Log().clear();
}

HWND UserTest::TopLevel(RECT rect, bool visible, const char16_t* cls) {
  return CreateWindowExW(0, cls, u"top", WS_OVERLAPPED | (visible ? WS_VISIBLE : 0), rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

HWND UserTest::Child(HWND parent, int id, RECT rect, DWORD style) {
  return CreateWindowExW(0, kClass, u"child", WS_CHILD | style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr,
                         nullptr);
}

HWND UserTest::MessageOnly() {
  return CreateWindowExW(0, kClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

void UserTest::Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace vantrel::user::test
