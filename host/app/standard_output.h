// Standard output as the text front ends write it: whole strings through write(2). SIGPIPE is
// ignored in the sidebar, so a reader that has gone away (the other end of a pipe closed, as by
// `sidebar --json | head -1`) shows as EPIPE at the next write, which the sidebar takes as its
// cue to save and stop, rather than as a stream that quietly stops printing.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::sidebar {

enum class Written {
  kAll,
  kReaderGone,  // nobody reads the output any more
  kFailed,      // error says why (a full disk, ...)
};

Written WriteStandardOutput(std::string_view text, std::string& error);

// A front end's writer: once the reader has gone it writes nothing more and says so.
class TextOutput {
 public:
  // False with error set when the text could not be written for another reason.
  bool Write(std::string_view text, std::string& error);
  bool ReaderGone() const { return gone_; }

 private:
  bool gone_ = false;
};

}  // namespace vantrel::sidebar
