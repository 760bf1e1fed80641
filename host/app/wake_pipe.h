// A pipe that wakes a reader thread blocked in poll(): whoever wants the thread to stop, or a
// signal handler, writes a byte to it (writing is all a handler may do).
#pragma once

#include <unistd.h>

#include "platform/base/unique_any.h"

namespace vantrel::sidebar {

// A file descriptor of the host's, closed with the owner.
using UniqueFd = UniqueAny<int, close, -1>;

class WakePipe {
 public:
  // Non-blocking and closed on exec; both ends are -1 when no pipe could be made.
  WakePipe();

  int ReadEnd() const { return read_.get(); }
  int WriteEnd() const { return write_.get(); }
  void Write(char byte) const;
  // One byte written earlier; false when there is none.
  bool Read(char& byte) const;

 private:
  UniqueFd read_;
  UniqueFd write_;
};

}  // namespace vantrel::sidebar
