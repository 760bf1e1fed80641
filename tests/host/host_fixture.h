// A private registry and sidebar store per test, the host and the test plug-in registered in
// them, and the sidebar executable run against them. The desktop's URL opener is a stand-in on
// PATH that notes each URL, so a test sees what was opened and no browser starts.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vantrel::sidebar::testing {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A sidebar left running while the test talks to it: its standard input a pipe, or a terminal
// of its own (a pseudo-terminal, as a user's shell gives it), its output a pipe that the test
// reads, its errors a file.
class RunningSidebar {
 public:
  enum class Input { kPipe, kTerminal };
  RunningSidebar(const std::vector<std::string>& args, Input input, const std::filesystem::path& errors);
  ~RunningSidebar();
  RunningSidebar(const RunningSidebar&) = delete;
  RunningSidebar& operator=(const RunningSidebar&) = delete;

  pid_t Pid() const { return pid_; }
  // Reads the output until `text` appears after what earlier calls found; false when the output
  // ends, or a minute passes, first.
  bool ReadUntil(const std::string& text);
  // All the output read so far.
  const std::string& Output() const { return output_; }
  // Writes to its standard input (typing, on a terminal).
  void Send(const std::string& text);
  // Closes the test's end of the output pipe, as `| head -1` does once it has its line.
  void CloseOutput();
  // Waits up to limit for it to end; exitCode -1 (and the sidebar killed) when it had not. The
  // output still unread is read first.
  RunResult Wait(std::chrono::seconds limit);

 private:
  enum class Got { kData, kNothing, kEnd };
  // Appends what the output pipe holds, waiting up to timeout for some.
  Got ReadSome(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int input_ = -1;   // a pipe's writing end, or the terminal's master side
  int outputPipe_ = -1;
  std::string output_;
  std::size_t searched_ = 0;
  std::filesystem::path errors_;
};

// Another process in the middle of a write to a store: it holds the file's exclusive lock until
// the holder goes.
class StoreLockHolder {
 public:
  explicit StoreLockHolder(const std::filesystem::path& store);
  ~StoreLockHolder();
  StoreLockHolder(const StoreLockHolder&) = delete;
  StoreLockHolder& operator=(const StoreLockHolder&) = delete;

  // False when the lock could not be taken.
  bool Holding() const { return holding_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // closing it lets the holder go
  bool holding_ = false;
};

class SidebarTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the sidebar with args, stdinText as its input.
  RunResult Sidebar(const std::vector<std::string>& args, const std::string& stdinText = "");
  // Starts the sidebar with args and leaves it running.
  std::unique_ptr<RunningSidebar> Start(const std::vector<std::string>& args,
                                        RunningSidebar::Input input = RunningSidebar::Input::kPipe);
  // sidebar --install, then the test plug-in's DllRegisterServer (run by the executable's
  // neighbour, this process, against the same registry and store).
  void InstallAll();
  std::filesystem::path StorePath() const { return folder_ / "sidebar.db"; }
  // The URLs the opener has been started with, in order; waits up to a few seconds for
  // `expected` of them, since the sidebar does not wait for its opener.
  std::vector<std::string> OpenedUrls(std::size_t expected);
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string savedPath_;
};

// Calls a library's export by name (DllRegisterServer, ...) in this process; the HRESULT.
long CallExport(const char* library, const char* name);

}  // namespace vantrel::sidebar::testing
