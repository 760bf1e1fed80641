/*
 * Sends single bytes through a pipe that never blocks either side.
 */
#include "host/app/wake_pipe.h"

#include <fcntl.h>

namespace vantrel::sidebar {

WakePipe::WakePipe() {
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_.reset(ends[0]);
  write_.reset(ends[1]);
}

void WakePipe::Write(char byte) const {
  // A full pipe refuses the byte, but then unread bytes are already there to wake the reader.
  if (write_) [[maybe_unused]] const auto ignored = write(write_.get(), &byte, 1);
}

bool WakePipe::Read(char& byte) const { return read_ && read(read_.get(), &byte, 1) == 1; }

}  // namespace vantrel::sidebar
