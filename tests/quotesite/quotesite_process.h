// Runs build/bin/quotesite as a child process on a free port, for tests of anything that talks
// to the quote site. Link quotesite_test_support to get QUOTESITE_PATH and this helper:
//
//   QuotesiteProcess site({"--at", "2026-03-02T15:30:00Z"});
//   RawResponse page = HttpGet(site.port(), "/apps/quote?ticker=NRVL:US");
//
// The child always gets --port 0 --print-port before the extra arguments, and --quiet unless a
// log file is given. Its standard error is the test's, so sanitizer reports from the server
// show up in the test log; with `log_path` it goes to that file instead.
//
// The child is stopped when the thread that created this object ends (or the whole test dies),
// so create it on a thread that outlives it, such as the test's main thread.
#pragma once

#include <sys/types.h>

#include <csignal>

#include <chrono>
#include <string>
#include <vector>

namespace quotesite::testing {

class QuotesiteProcess {
 public:
  // Throws std::runtime_error when the server cannot be started or prints no port.
  explicit QuotesiteProcess(std::vector<std::string> extra_args = {}, const std::string& log_path = {});
  ~QuotesiteProcess();
  QuotesiteProcess(const QuotesiteProcess&) = delete;
  QuotesiteProcess& operator=(const QuotesiteProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Sends `signal` (SIGTERM by default) and waits. The wait status (see waitpid), or -1 when the
  // child had to be killed because it did not stop within `timeout`.
  int Stop(int signal = SIGTERM, std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // A counter from /_stats ("connections_open", "requests", ...); -1 when it cannot be read.
  long Stat(const std::string& name) const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace quotesite::testing
