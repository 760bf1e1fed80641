/*
 * Gives a handler object a message-only window whose messages arrive through its window's user
 * data. The first window registers the class and the last one to go unregisters it, with a mutex
 * guarding the count across threads. What the handler declines, or what arrives while no handler
 * is stored, gets default processing.
 */
#include "plugin/panel/hidden_window.h"

#include <mutex>

#include "platform/res/module.h"

namespace vantrel::panel {

namespace {

constexpr const char16_t* kClassName = u"HalvernVantrelHiddenWindow";

// Windows of the class alive in this library, over every thread that made one.
std::mutex classMutex;
int classUsers = 0;

bool AcquireClass(WNDPROC procedure) {
  std::lock_guard<std::mutex> hold(classMutex);
  // Only a successful registration is counted, so a failed one is tried again by the next window.
  if (classUsers == 0) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = res::ThisModule();
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) return false;
  }
  ++classUsers;
  return true;
}

void ReleaseClass() {
  std::lock_guard<std::mutex> hold(classMutex);
  if (--classUsers == 0) UnregisterClassW(kClassName, res::ThisModule());
}

}  // namespace

HiddenWindow::HiddenWindow(Handler* handler) {
  if (!AcquireClass(&HiddenWindow::Procedure)) return;
  hwnd_ = CreateWindowExW(0, kClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, res::ThisModule(), nullptr);
  if (hwnd_ == nullptr) {
    ReleaseClass();
    return;
  }
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(handler));
}

HiddenWindow::~HiddenWindow() { Destroy(); }

void HiddenWindow::Destroy() {
  if (hwnd_ == nullptr) return;
  // The handler is detached first because DestroyWindow itself sends messages, which would
  // otherwise reach an owner that may be half destroyed.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  // Comes after DestroyWindow, since a class cannot be unregistered while a window of it exists.
  ReleaseClass();
}

LRESULT CALLBACK HiddenWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (handler != nullptr && handler->OnHiddenWindowMessage(message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace vantrel::panel
