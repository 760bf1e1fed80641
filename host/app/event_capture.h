// What the plug-ins show and open through the platform while the sidebar runs, caught so that
// each event can report it: every message box (answered IDOK, the one button the sidebar's
// footer offers) and every URL opened (then handed to the desktop's opener, as without the
// capture). Sinks may be called on any thread; the runner takes what was caught on its own.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "host/app/outcome.h"
#include "platform/shell/shell.h"
#include "platform/user/frontend.h"

namespace vantrel::sidebar {

class EventCapture {
 public:
  EventCapture();  // installs both sinks
  ~EventCapture();  // puts the previous ones back
  EventCapture(const EventCapture&) = delete;
  EventCapture& operator=(const EventCapture&) = delete;

  bool Empty();
  // Moves what was caught since the last call into outcome's URLs and message boxes.
  void TakeInto(Outcome& outcome);

 private:
  std::mutex mutex_;
  std::vector<std::string> urls_;
  std::vector<std::string> messageBoxes_;
  user::MessageBoxSink previousMessageBox_;
  shell::ShellExecuteSink previousShell_;
};

}  // namespace vantrel::sidebar
