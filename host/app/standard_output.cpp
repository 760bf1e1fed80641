/*
 * Writes a whole string to standard output with as many write calls as it takes, and lets
 * TextOutput remember when the reader has gone.
 */
#include "host/app/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel::sidebar {

Written WriteStandardOutput(std::string_view text, std::string& error) {
  while (!text.empty()) {
    const ssize_t wrote = write(STDOUT_FILENO, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && errno == EPIPE) return Written::kReaderGone;
    // A write of nothing counts as a failure too, otherwise the loop could go round forever.
    if (wrote <= 0) {
      error = std::string("cannot write to standard output: ") + (wrote < 0 ? std::strerror(errno) : "nothing written");
      return Written::kFailed;
    }
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return Written::kAll;
}

bool TextOutput::Write(std::string_view text, std::string& error) {
  // A missing reader is no error: callers get true and learn of it from ReaderGone.
  if (gone_) return true;
  const Written written = WriteStandardOutput(text, error);
  gone_ = written == Written::kReaderGone;
  return written != Written::kFailed;
}

}  // namespace vantrel::sidebar
