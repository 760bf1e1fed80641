/*
 * Starts the server as a child process, learns its port from the first line it prints, and stops
 * and reaps it at the end. The constructor connects the child's standard output to a pipe and
 * blocks until the port line arrives, so a constructed object has a server ready to name its port.
 * Stop and the destructor share pid_, where -1 means there is no child left to signal. Stat is
 * independent of this and asks the running server over HTTP.
 */
#include "tests/quotesite/quotesite_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "tests/quotesite/raw_http.h"

namespace quotesite::testing {

namespace {

// Reads the first line the child prints, waiting at most `timeout` in all.
std::string ReadFirstLine(int fd, std::chrono::milliseconds timeout) {
  // One deadline covers the whole wait, so a line arriving in pieces cannot restart the timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the check above ends the loop once
    // time is up.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[64];
    ssize_t n = ::read(fd, buf, sizeof buf);
    // End of file means the child closed its output, usually by exiting. The parent has closed its
    // own write end by then, or this would never be seen.
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  return line.substr(0, line.find('\n'));
}

}  // namespace

QuotesiteProcess::QuotesiteProcess(std::vector<std::string> extra_args, const std::string& log_path) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  std::vector<std::string> args = {QUOTESITE_PATH, "--port", "0", "--print-port"};
  if (log_path.empty()) args.push_back("--quiet");
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  // The pointers refer into `args`, which must not change from here on. The array is built before
  // the fork because allocating memory in the child is not async-signal-safe.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int log_fd = -1;
  if (!log_path.empty()) {
    log_fd = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log_fd < 0) {
      ::close(out[0]);
      ::close(out[1]);
      throw std::runtime_error("cannot create " + log_path);
    }
  }
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls until exec. The server must not outlive a test that crashed
    // or called _exit: it would keep the test's output pipe open.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no death signal will come; the changed parent
    // id reveals that.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(out[1], STDOUT_FILENO);
    if (log_fd >= 0) ::dup2(log_fd, STDERR_FILENO);
    ::execv(QUOTESITE_PATH, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (log_fd >= 0) ::close(log_fd);
  if (pid_ < 0) {
    ::close(out[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " QUOTESITE_PATH);
  }
  // Generous: a sanitizer build starts slowly on a loaded machine.
  const std::string line = ReadFirstLine(out[0], std::chrono::seconds(60));
  ::close(out[0]);
  // atoi gives 0 for an empty or non-numeric line, which the range check treats as a failed start.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0 || port_ > 65535) {
    // The destructor does not run when a constructor throws, so the child has to be stopped and
    // reaped here.
    Stop(SIGTERM, std::chrono::seconds(5));
    throw std::runtime_error("quotesite printed no port: '" + line + "'");
  }
}

QuotesiteProcess::~QuotesiteProcess() {
  if (pid_ > 0) Stop();
}

int QuotesiteProcess::Stop(int signal, std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    // WNOHANG returns at once while the child still runs, so the loop can watch the deadline,
    // checking every 10 ms.
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Clearing the pid makes a later Stop return -1 and keeps the destructor from signalling an
  // unrelated process that reuses the number.
  pid_ = -1;
  return status;
}

long QuotesiteProcess::Stat(const std::string& name) const {
  RawResponse r = HttpGet(port_, "/_stats", std::chrono::seconds(10));
  if (r.ending != Ending::kComplete || r.status != 200) return -1;
  // The quotes and colon belong to the search key, so "open" does not match inside
  // "connections_open".
  const std::string key = "\"" + name + "\":";
  std::size_t at = r.body.find(key);
  if (at == std::string::npos) return -1;
  return std::strtol(r.body.c_str() + at + key.size(), nullptr, 10);
}

}  // namespace quotesite::testing
