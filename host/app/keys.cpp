#include "host/app/keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/user/message_queue.h"

namespace vantrel::sidebar {

namespace {

termios g_savedTerminal{};
// The reader's wake pipe, for the signal handler: writing is all a handler may do.
volatile std::sig_atomic_t g_signalPipe = -1;

void OnSignal(int) {
  const int fd = g_signalPipe;
  if (fd >= 0) {
    const char quit = 'q';
    [[maybe_unused]] const auto ignored = write(fd, &quit, 1);
  }
}

}  // namespace

InputEvent KeyEvent(WPARAM key) {
  switch (key) {
    case kKeyUp:
      return KeyPress{KeyName::Up, 0};
    case kKeyDown:
      return KeyPress{KeyName::Down, 0};
    case kKeyDelete:
      return KeyPress{KeyName::Delete, 0};
    case kKeyEscape:
      return KeyPress{KeyName::Escape, 0};
    case kKeyQuit:
      return Quit{};
    case '\r':
    case '\n':
      return KeyPress{KeyName::Enter, 0};
    case '\t':
      return KeyPress{KeyName::Tab, 0};
    default:
      return KeyPress{KeyName::Character, static_cast<char32_t>(key)};
  }
}

KeyReader::KeyReader(DWORD thread, UINT message, bool readKeys) : thread_(thread), message_(message) {
  g_signalPipe = wake_.WriteEnd();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  const bool keys = readKeys && isatty(STDIN_FILENO) != 0;
  if (keys && tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0) {
    termios rawMode = g_savedTerminal;
    rawMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    rawMode.c_cc[VMIN] = 1;
    rawMode.c_cc[VTIME] = 0;
    restoreTerminal_ = tcsetattr(STDIN_FILENO, TCSANOW, &rawMode) == 0;
  }
  reader_ = std::thread([this, keys] { Read(keys); });
}

KeyReader::~KeyReader() {
  wake_.Write('s');
  if (reader_.joinable()) reader_.join();
  g_signalPipe = -1;
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  if (restoreTerminal_) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
}

void KeyReader::Post(WPARAM key) const { PostThreadMessageW(thread_, message_, key, 0); }

void KeyReader::Read(bool readKeys) {
  bool stdinOpen = readKeys;
  bool watchOutput = true;
  int escape = 0;  // bytes of an arrow key's escape sequence seen so far
  for (;;) {
    // Standard output is polled for no event: what comes back is its error or hang-up alone.
    pollfd fds[3] = {{wake_.ReadEnd(), POLLIN, 0}, {}, {}};
    nfds_t count = 1;
    pollfd* output = nullptr;
    pollfd* input = nullptr;
    if (watchOutput) {
      fds[count] = {STDOUT_FILENO, 0, 0};
      output = &fds[count++];
    }
    if (stdinOpen) {
      fds[count] = {STDIN_FILENO, POLLIN, 0};
      input = &fds[count++];
    }
    if (poll(fds, count, escape > 0 ? 50 : -1) < 0) continue;
    if ((fds[0].revents & POLLIN) != 0) {
      char byte = 0;
      if (wake_.Read(byte)) {
        if (byte == 's') return;
        Post(kKeyQuit);
      }
      continue;
    }
    if (output != nullptr && output->revents != 0) {
      // Level-triggered: once is enough. A closed descriptor (POLLNVAL) has no reader to lose.
      watchOutput = false;
      if ((output->revents & (POLLERR | POLLHUP)) != 0) Post(kOutputClosed);
      continue;
    }
    if (input == nullptr || (input->revents & (POLLIN | POLLHUP)) == 0) {
      if (escape > 0) Post(kKeyEscape);  // a lone Escape
      escape = 0;
      continue;
    }
    unsigned char byte = 0;
    if (read(STDIN_FILENO, &byte, 1) != 1) {
      stdinOpen = false;  // end of input: keep running until the duration or a signal ends it
      continue;
    }
    if (escape == 1) {
      escape = byte == '[' ? 2 : 0;
      if (escape == 0) Post(kKeyEscape);
      continue;
    }
    if (escape == 2) {
      escape = 0;
      if (byte == 'A') Post(kKeyUp);
      else if (byte == 'B') Post(kKeyDown);
      else if (byte == '3') escape = 3;  // Delete is ESC [ 3 ~
      continue;
    }
    if (escape == 3) {
      escape = 0;
      if (byte == '~') Post(kKeyDelete);
      continue;
    }
    if (byte == 0x1B) escape = 1;
    else if (byte == 3 || byte == 4) Post(kKeyQuit);  // Ctrl-C, Ctrl-D in raw mode
    else Post(byte);
  }
}

}  // namespace vantrel::sidebar
