// The lines of a file or of standard input, read on a thread of their own so that a slow writer
// (a pipe, a user typing) never blocks the sidebar's thread. Each line read wakes that thread
// with a thread message. At most kMaxPendingLines wait to be taken (the reader waits for room);
// a line longer than kMaxInputLineBytes is cut to one byte more than that, so its reader sees
// that it is too long. A read error ends the input as its end does.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/app/wake_pipe.h"
#include "platform/base/wintypes.h"

namespace vantrel::sidebar {

struct InputLine {
  long number = 0;  // from 1
  std::string text;  // without its line end
};

class LineReader {
 public:
  static constexpr std::size_t kMaxPendingLines = 1024;

  // path "-" reads standard input. Null with error set when the file cannot be opened.
  static std::unique_ptr<LineReader> Open(const std::string& path, DWORD thread, UINT message, std::string& error);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  std::optional<InputLine> Next();
  // True once the input has ended and every line has been taken.
  bool Finished();

 private:
  LineReader(UniqueFd owned, int fd, DWORD thread, UINT message);
  void Read();
  // False when the reader is to stop.
  bool Push(InputLine line);

  UniqueFd owned_;
  int fd_;
  DWORD thread_;
  UINT message_;
  WakePipe wake_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<InputLine> lines_;
  bool ended_ = false;
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace vantrel::sidebar
