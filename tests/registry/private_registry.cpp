/*
 * Gives a test a registry file in a temporary folder, and runs child programs that find the same
 * file through the environment. A PrivateRegistry must exist before the child is started, because
 * the child receives the environment as it is at that moment. The child's output comes back
 * through a pipe, and bytes read past a line are held in pending_ for the next read. Wait does not
 * drain that pipe, so read the output first when a child may write more than the pipe holds.
 */
#include "tests/registry/private_registry.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace vantrel::testing {

PrivateRegistry::PrivateRegistry() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, so pattern
  // then holds the real folder name.
  std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/vantrel-registry-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  file_ = folder_ + "/registry.sqlite3";
  // The old setting is copied before setenv, which may invalidate the pointer getenv gave.
  if (const char* old = std::getenv("VANTREL_REGISTRY")) {
    hadPrevious_ = true;
    previous_ = old;
  }
  ::setenv("VANTREL_REGISTRY", file_.c_str(), 1);
}

PrivateRegistry::~PrivateRegistry() {
  if (hadPrevious_) {
    ::setenv("VANTREL_REGISTRY", previous_.c_str(), 1);
  } else {
    ::unsetenv("VANTREL_REGISTRY");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool captureStderr) {
  // Both pipe ends close in the child on exec; the copies made by dup2 stay open as its output. If
  // pipe2 fails, pid_ and out_ keep their -1 and Started answers false.
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  if (captureStderr) posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // The program is args[0] as a path, without a search through PATH, so argv must not be empty.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  out_ = pipe[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !waited_) {
    ::kill(pid_, SIGKILL);
    // Collects the killed child, so no zombie is left.
    Wait();
  }
  if (out_ >= 0) ::close(out_);
}

bool ChildProcess::ReadLine(std::string& line) {
  while (true) {
    const auto end = pending_.find('\n');
    if (end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    char buffer[512];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      // Output that ends without a line feed still counts as a last line; only the call after it
      // answers false.
      if (pending_.empty()) return false;
      line = std::move(pending_);
      pending_.clear();
      return true;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string ChildProcess::ReadAll() {
  // Begins with what ReadLine had read beyond its last line, so mixing the two loses nothing.
  std::string all = std::move(pending_);
  pending_.clear();
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out_, buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    all.append(buffer, static_cast<std::size_t>(n));
  }
  return all;
}

void ChildProcess::Kill(int signal) {
  // Once the child has been waited for, its process ID may belong to another process, so no signal
  // is sent.
  if (pid_ > 0 && !waited_) ::kill(pid_, signal);
}

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  if (waited_) return status_;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  // Kept for later calls, as a child can be collected only once. A child ended by SIGKILL, signal
  // 9, gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

}  // namespace vantrel::testing
