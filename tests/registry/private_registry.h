// Test support: a registry file of the test's own, and child processes to share it with.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vantrel::testing {

// Points VANTREL_REGISTRY at a new file in a new temporary folder while it lives; the folder
// goes when it ends and the previous setting comes back.
class PrivateRegistry {
 public:
  PrivateRegistry();
  ~PrivateRegistry();
  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;

  const std::string& Folder() const { return folder_; }
  const std::string& File() const { return file_; }

 private:
  std::string folder_;
  std::string file_;
  bool hadPrevious_ = false;
  std::string previous_;
};

// A program run with the test's environment, its standard output read through a pipe (and its
// standard error too, when asked).
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, bool captureStderr = false);
  ~ChildProcess();  // kills the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // The next line of output without its line feed; false at the end of output.
  bool ReadLine(std::string& line);
  // Everything the child writes until it closes its output.
  std::string ReadAll();
  void Kill(int signal);
  // The exit status, or 128 + the signal that ended it.
  int Wait();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  bool waited_ = false;
  int status_ = -1;
};

}  // namespace vantrel::testing
