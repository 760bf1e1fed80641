/*
 * Runs the sidebar executable as a child process and collects its exit code, output and errors,
 * either in one blocking call or while the test talks to it. SetUp puts the registry, the store
 * and the URL opener in a fresh temporary folder and points environment variables there; children
 * inherit these through environ, so SetUp must come before the first start. A second kind of child
 * takes a store's exclusive lock and keeps it until a pipe closes. Both classes end and reap their
 * child in the destructor.
 */
#include "tests/host/host_fixture.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <sqlite3.h>

#include "platform/base/unique_any.h"
#include "platform/com/com.h"

extern char** environ;

namespace vantrel::sidebar::testing {

namespace {

// A file that cannot be opened gives an empty string, which OpenedUrls counts on until the opener
// has run for the first time.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pointers lead into the strings of `all`, so it must stay alive and unchanged until the
// spawn; the closing null ends the list for posix_spawn.
std::vector<char*> Argv(std::vector<std::string>& all) {
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

RunningSidebar::RunningSidebar(const std::vector<std::string>& args, Input input, const std::filesystem::path& errors)
    : errors_(errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int out[2] = {-1, -1};
  int in[2] = {-1, -1};
  // The close-on-exec flag keeps the originals out of the child, whose copies from dup2 lose it. A
  // child holding the writing end of its own input would never see that input end.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  outputPipe_ = out[0];
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string terminal;
  if (input == Input::kTerminal) {
    input_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (input_ < 0 || grantpt(input_) != 0 || unlockpt(input_) != 0) return;
    terminal = ptsname(input_);
    posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  } else {
    if (pipe2(in, O_CLOEXEC) != 0) return;
    input_ = in[1];
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all = {SIDEBAR};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(all);
  if (posix_spawn(&pid_, SIDEBAR, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a writing end, reading would never report the end of the output.
  close(out[1]);
  if (in[0] >= 0) close(in[0]);
}

RunningSidebar::~RunningSidebar() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) close(input_);
  CloseOutput();
}

// Makes at most one read of 4096 bytes, so callers loop. A closed writing end also wakes poll, and
// read then returns 0, which tells kEnd from a mere timeout.
RunningSidebar::Got RunningSidebar::ReadSome(std::chrono::milliseconds timeout) {
  if (outputPipe_ < 0) return Got::kEnd;
  pollfd fd{outputPipe_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return Got::kNothing;
  char buffer[4096];
  const ssize_t got = read(outputPipe_, buffer, sizeof buffer);
  if (got <= 0) return Got::kEnd;
  output_.append(buffer, static_cast<std::size_t>(got));
  return Got::kData;
}

// The text already read is searched before more is fetched, and searched_ moves past each match.
// With "ready ready" in output_, the first call for "ready" leaves searched_ at 5 and the second
// at 11.
bool RunningSidebar::ReadUntil(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (true) {
    if (const auto at = output_.find(text, searched_); at != std::string::npos) {
      searched_ = at + text.size();
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline || ReadSome(std::chrono::milliseconds(100)) == Got::kEnd)
      return false;
  }
}

void RunningSidebar::Send(const std::string& text) {
  if (input_ >= 0) [[maybe_unused]] const auto ignored = write(input_, text.data(), text.size());
}

void RunningSidebar::CloseOutput() {
  if (outputPipe_ >= 0) close(outputPipe_);
  outputPipe_ = -1;
}

RunResult RunningSidebar::Wait(std::chrono::seconds limit) {
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t ended = 0;
  while (pid_ > 0 && (ended = waitpid(pid_, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) break;
    // Emptying the pipe here keeps a sidebar with much to print from blocking on a full pipe and
    // so never ending; the timeout also paces the loop.
    ReadSome(std::chrono::milliseconds(20));
  }
  if (ended == pid_) {
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Stops at the end of the output or after half a second without any, since a process the
    // sidebar started may still hold the pipe open.
    while (ReadSome(std::chrono::milliseconds(500)) == Got::kData) {
    }
  } else if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // The child is reaped by now, and its number could be given to another process, so the
  // destructor must not signal it.
  pid_ = -1;
  result.out = output_;
  result.err = ReadFile(errors_);
  return result;
}

StoreLockHolder::StoreLockHolder(const std::filesystem::path& store) {
  int ready[2] = {-1, -1};
  int release[2] = {-1, -1};
  if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // The child touches nothing of the parent's but these pipes and a connection of its own. Its
    // copy of the release pipe's writing end goes, so that the parent's closing ends the wait.
    close(release[1]);
    close(ready[0]);
    sqlite3* db = nullptr;
    // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
    // statement that needs one.
    const bool locked = sqlite3_open(store.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char answer = locked ? 'y' : 'n';
    [[maybe_unused]] const auto wrote = write(ready[1], &answer, 1);
    char ignored = 0;
    [[maybe_unused]] const auto read_ = read(release[0], &ignored, 1);
    _exit(0);
  }
  // Without this, a child that died before answering would leave the read below waiting for ever.
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char answer = 0;
  holding_ = pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
  close(ready[0]);
}

StoreLockHolder::~StoreLockHolder() {
  // The close must come first, as it is what ends the child that waitpid waits for.
  if (release_ >= 0) close(release_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

std::unique_ptr<RunningSidebar> SidebarTest::Start(const std::vector<std::string>& args, RunningSidebar::Input input) {
  static int started = 0;
  return std::make_unique<RunningSidebar>(args, input, folder_ / ("running-stderr-" + std::to_string(++started)));
}

void SidebarTest::SetUp() {
  char pattern[] = "/tmp/vantrel-sidebar-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  setenv("VANTREL_REGISTRY", (folder_ / "registry.db").c_str(), 1);
  setenv("VANTREL_SIDEBAR_STORE", StorePath().c_str(), 1);
  const auto bin = folder_ / "bin";
  std::filesystem::create_directory(bin);
  const auto opener = bin / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << (folder_ / "opened").string() << "\"\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  savedPath_ = path != nullptr ? path : "/usr/bin:/bin";
  setenv("PATH", (bin.string() + ":" + savedPath_).c_str(), 1);
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
}

void SidebarTest::TearDown() {
  setenv("PATH", savedPath_.c_str(), 1);
  CoFreeUnusedLibraries();
  CoUninitialize();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// Reads the whole file again every 50 ms, up to 100 times, so for about five seconds. On a timeout
// the shorter list comes back, for the caller's own check to fail; more than expected are returned
// too.
std::vector<std::string> SidebarTest::OpenedUrls(std::size_t expected) {
  std::vector<std::string> urls;
  for (int tries = 0; tries < 100; ++tries) {
    urls.clear();
    std::istringstream lines(ReadFile(folder_ / "opened"));
    for (std::string line; std::getline(lines, line);) urls.push_back(line);
    if (urls.size() >= expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return urls;
}

long CallExport(const char* library, const char* name) {
  const UniqueAny<void*, dlclose> handle(dlopen(library, RTLD_NOW | RTLD_LOCAL));
  if (!handle) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(handle.get(), name));
  return entry != nullptr ? entry() : E_FAIL;
}

void SidebarTest::InstallAll() {
  const RunResult install = Sidebar({"--install"});
  ASSERT_EQ(install.exitCode, 0) << install.err;
  ASSERT_EQ(CallExport(TEST_PLUGIN, "DllRegisterServer"), S_OK);
}

// Files take the place of pipes here, so the child can write freely while this only waits, without
// a time limit. exitCode stays -1 when the spawn fails.
RunResult SidebarTest::Sidebar(const std::vector<std::string>& args, const std::string& stdinText) {
  const auto in = folder_ / "stdin";
  const auto out = folder_ / "stdout";
  const auto err = folder_ / "stderr";
  std::ofstream(in, std::ios::binary) << stdinText;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all = {SIDEBAR};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(all);
  RunResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, SIDEBAR, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

}  // namespace vantrel::sidebar::testing
