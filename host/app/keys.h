// Keys typed in the terminal, read on a thread of their own and posted to the sidebar's thread
// as thread messages (so the plug-ins' calls all stay on that one thread). SIGINT and SIGTERM
// arrive the same way, as the quit key, so a stopped sidebar still saves and releases; and so
// does the end of standard output's reader (a pipe whose other end closed, a terminal hung up),
// as kOutputClosed, while the sidebar sits idle with nothing to write.
// Only a terminal gives keys: standard input that is a file or a pipe is never read as keys
// (--input is the way to script the sidebar).
#pragma once

#include <thread>

#include "host/app/input_event.h"
#include "host/app/wake_pipe.h"
#include "platform/base/wintypes.h"

namespace vantrel::sidebar {

// The message's wParam: a character, or one of these.
constexpr WPARAM kKeyUp = 0x10001;
constexpr WPARAM kKeyDown = 0x10002;
constexpr WPARAM kKeyDelete = 0x10003;
constexpr WPARAM kKeyQuit = 0x10004;
constexpr WPARAM kKeyEscape = 0x10005;
constexpr WPARAM kOutputClosed = 0x10006;

// The event of a key message: a key press, or quit for kKeyQuit.
InputEvent KeyEvent(WPARAM key);

class KeyReader {
 public:
  // Posts `message` to thread. readKeys reads standard input as keys when it is a terminal,
  // which is put into character-at-a-time mode while the reader lives; otherwise it listens for
  // the signals and the output's end only.
  KeyReader(DWORD thread, UINT message, bool readKeys);
  ~KeyReader();
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

 private:
  void Read(bool readKeys);
  void Post(WPARAM key) const;

  DWORD thread_;
  UINT message_;
  WakePipe wake_;
  bool restoreTerminal_ = false;
  std::thread reader_;
};

}  // namespace vantrel::sidebar
