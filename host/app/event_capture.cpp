/*
 * Records the message boxes and opened URLs of the process while an EventCapture lives, by
 * replacing the two process-wide sinks. The sinks append under a mutex, and TakeInto moves what
 * has gathered into an Outcome. The destructor puts the earlier sinks back, so nested captures
 * must end in reverse order.
 */
#include "host/app/event_capture.h"

#include "platform/base/wstring.h"
#include "platform/shell/url_opener.h"
#include "platform/user/message_box.h"

namespace vantrel::sidebar {

EventCapture::EventCapture() {
  previousMessageBox_ =
      user::SetMessageBoxSink([this](HWND, std::u16string_view text, std::u16string_view caption, UINT) {
        std::string shown = WideToUtf8(caption.empty() ? text : std::u16string(caption) + u": " + std::u16string(text));
        std::lock_guard lock(mutex_);
        messageBoxes_.push_back(std::move(shown));
        // No box is shown: the caller gets IDOK at once, whatever buttons it asked for.
        return IDOK;
      });
  previousShell_ = shell::SetShellExecuteSink([this](const shell::ShellExecuteCall& call) {
    {
      std::lock_guard lock(mutex_);
      urls_.push_back(call.argument);
    }
    // Called after the lock is released, so a slow opener doesn't hold up the other methods.
    return previousShell_ ? previousShell_(call) : shell::detail::StartOpener(call.argument);
  });
}

EventCapture::~EventCapture() {
  shell::SetShellExecuteSink(std::move(previousShell_));
  user::SetMessageBoxSink(std::move(previousMessageBox_));
}

bool EventCapture::Empty() {
  std::lock_guard lock(mutex_);
  return urls_.empty() && messageBoxes_.empty();
}

void EventCapture::TakeInto(Outcome& outcome) {
  std::lock_guard lock(mutex_);
  outcome.urls.insert(outcome.urls.end(), urls_.begin(), urls_.end());
  outcome.messageBoxes.insert(outcome.messageBoxes.end(), messageBoxes_.begin(), messageBoxes_.end());
  // Cleared under the same lock as the copy, so no event is lost or delivered twice.
  urls_.clear();
  messageBoxes_.clear();
}

}  // namespace vantrel::sidebar
