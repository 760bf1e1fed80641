// A window implementation that subclasses an existing window (the picture player's base).
//
// SubclassWindow puts a procedure of the object's own in front of the window's: each message
// goes to ProcessWindowMessage first, and what it does not handle goes on to the procedure that
// was there before, through CallWindowProcW, as any subclass passes it on. The object's
// procedure is a trampoline of its own (one of kMaxSubclassedWindows per library, standing in
// for the machine-code thunk of other platforms), so several objects, and foreign subclasses
// between them, can stack on one window and each still finds its own object.
// UnsubclassWindow puts the previous procedure back when the object's is still the window's; when
// another subclass came on top, the trampoline stays in the chain passing everything on until
// the window's last message. The window's last message (WM_NCDESTROY) detaches the object and
// then calls OnFinalMessage, which may delete the object. Destroying a still-attached object
// detaches it the same way.
// Leaves out: creating windows (the class library's window classes), message-map macros, the
// current-message bookkeeping; procedures take wide text (CallWindowProcW converts for an ANSI
// window).
// Fails: SubclassWindow returns FALSE for an object already attached, a window that does not
// exist (ERROR_INVALID_WINDOW_HANDLE) and when every trampoline is taken
// (ERROR_NOT_ENOUGH_MEMORY). Use an object on the window's thread only.
#pragma once

#include <cstddef>

#include "platform/base/errors.h"
#include "platform/user/user.h"

namespace vantrel::comkit {

constexpr std::size_t kMaxSubclassedWindows = 256;

class WindowImpl {
 public:
  WindowImpl() = default;
  virtual ~WindowImpl();
  WindowImpl(const WindowImpl&) = delete;
  WindowImpl& operator=(const WindowImpl&) = delete;

  BOOL SubclassWindow(HWND hwnd);
  // Returns the window, or null when the object is not attached, or (without force) when another
  // subclass sits on top of the object's procedure and it stays attached.
  HWND UnsubclassWindow(BOOL force = FALSE);

  HWND Handle() const { return hwnd_; }
  // The procedure that was there before, for messages the object handles and also passes on.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // TRUE when the message is handled, with its result; FALSE passes it on.
  virtual BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  // After the window's last message, with the object already detached.
  virtual void OnFinalMessage(HWND /*hwnd*/) {}

 private:
  friend struct WindowImplAccess;

  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;
  std::size_t slot_ = 0;
};

}  // namespace vantrel::comkit
