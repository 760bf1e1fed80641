// The plug-in object's hidden message-only window: it carries the two timers and the private
// message that sets up the panel once the host's message loop runs.
//
// The window class belongs to this library and lives while a window of it exists, so that an
// unloaded library never leaves a class behind whose procedure is gone.
#pragma once

#include "platform/user/user.h"

namespace vantrel::panel {

class HiddenWindow {
 public:
  class Handler {
   public:
    // TRUE when the message was handled, with its result in `result`.
    virtual BOOL OnHiddenWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

   protected:
    ~Handler() = default;
  };

  explicit HiddenWindow(Handler* handler);
  ~HiddenWindow();
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  // Null when the window could not be made.
  HWND Handle() const { return hwnd_; }
  // Stops every message to the handler and destroys the window.
  void Destroy();

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
};

}  // namespace vantrel::panel
