// The local quote site as a child process on a free port, for tests and benchmarks.
#pragma once

#include <string>

namespace vantrel {

class QuoteSiteChild {
 public:
  // Starts `path` with --port 0 --print-port --quiet and reads the port it listens on.
  explicit QuoteSiteChild(const char* path);
  ~QuoteSiteChild();
  QuoteSiteChild(const QuoteSiteChild&) = delete;
  QuoteSiteChild& operator=(const QuoteSiteChild&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:port", the value for the quote site setting.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // A counter of the site's /_stats, -1 when it cannot be read.
  long Stat(const std::string& name) const;

 private:
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace vantrel
