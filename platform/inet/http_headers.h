// Response header lines as libcurl hands them over, and the request header text callers pass.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace vantrel::inet {

// The header block of one response. A redirect or an interim (1xx) response comes with a block of
// its own; each status line starts afresh, so after the last block this holds the final one.
class ResponseHeaders {
 public:
  // One line, line end included. True when it is the blank line that ends a block.
  bool Feed(std::string_view line);

  DWORD status() const { return status_; }
  const std::string& statusText() const { return statusText_; }
  // The value of the index-th header called name (any case), or null.
  const std::string* Find(std::string_view name, DWORD index) const;
  // True when a Content-Length is a number too large for a byte count (past 2^63 - 1): libcurl
  // would take the body as running until the connection closes.
  bool ContentLengthOverflows() const;
  // Status line and headers, each ending in CRLF, then an empty line.
  std::string RawCrlf() const;

 private:
  struct Field {
    std::string name;
    std::string value;
  };
  std::string statusLine_;
  DWORD status_ = 0;
  std::string statusText_;
  std::vector<Field> fields_;
};

// The non-empty lines of a header text: lines end in CRLF or a bare LF.
std::vector<std::string> SplitHeaderLines(std::string_view text);

}  // namespace vantrel::inet
