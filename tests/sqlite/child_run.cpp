/*
 * Runs test code in a forked child and brings its report back through a pipe, with helpers for a
 * child that gives up root and checks that file modes bind it. Dropping root cannot be undone, so
 * files must be handed over with GiveToUnprivileged before BecomeUnprivileged is called.
 */
#include "tests/sqlite/child_run.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vantrel::sqlite::testing {

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

std::string RunInChild(const std::function<std::string()>& body) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "no fork";
  // The child leaves by _exit, so exit handlers and buffered output inherited from the parent are
  // not run or flushed a second time.
  if (pid == 0) {
    ::close(pipe[0]);
    const std::string report = body();
    std::size_t at = 0;
    while (at < report.size()) {
      // A write may take only part of the report, so the loop goes on from what was accepted.
      const ssize_t n = ::write(pipe[1], report.data() + at, report.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string report;
  char buffer[4096];
  ssize_t n;
  // Reading comes before waitpid: a report larger than the pipe's buffer would otherwise block the
  // child while the parent waited for it.
  while ((n = ::read(pipe[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child died; it said: " + report;
  return report;
}

uid_t UnprivilegedUid() { return ::getuid() == 0 ? kNobody : ::getuid(); }

bool BecomeUnprivileged(std::string& why) {
  if (::getuid() != 0) return true;
  // The user id goes last, since the first two calls need the root rights it gives up.
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
    why = std::string("cannot become nobody: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool PermissionsApply(const std::string& folder, std::string& why) {
  const std::string probe = folder + "/permission-probe";
  // The mode binds only later opens, so this one succeeds for writing and the reopen below is the
  // real check.
  const int made = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0444);
  if (made < 0) {
    why = "cannot make a file in " + folder + ": " + std::strerror(errno);
    return false;
  }
  ::close(made);
  const int reopened = ::open(probe.c_str(), O_WRONLY);
  ::unlink(probe.c_str());
  if (reopened >= 0) {
    ::close(reopened);
    why = "the file system of " + folder + " lets this user write a read-only file";
    return false;
  }
  return true;
}

void GiveToUnprivileged(const std::string& path) {
  if (::getuid() != 0) return;
  const uid_t uid = UnprivilegedUid();
  std::error_code ignored;
  static_cast<void>(::chown(path.c_str(), uid, uid));
  // lchown changes a symbolic link itself, not the file it points to.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
    static_cast<void>(::lchown(entry.path().c_str(), uid, uid));
}

}  // namespace vantrel::sqlite::testing
