// Keys typed in the terminal, read on a thread of their own and posted to the sidebar's thread
// as thread messages (so the plug-ins' calls all stay on that one thread). SIGINT and SIGTERM
// arrive the same way, as the quit key, so a stopped sidebar still saves and releases.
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

// The event of a key message: a key press, or quit for kKeyQuit.
InputEvent KeyEvent(WPARAM key);

class KeyReader {
 public:
  // Posts `message` to thread. raw puts the terminal into character-at-a-time mode while the
  // reader lives; readStdin false listens for the signals only.
  KeyReader(DWORD thread, UINT message, bool readStdin, bool raw);
  ~KeyReader();
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

 private:
  void Read(bool readStdin);
  void Post(WPARAM key) const;

  DWORD thread_;
  UINT message_;
  WakePipe wake_;
  bool restoreTerminal_ = false;
  std::thread reader_;
};

}  // namespace vantrel::sidebar
