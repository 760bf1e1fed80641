#include "tests/host/host_fixture.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/base/unique_any.h"
#include "platform/com/com.h"

extern char** environ;

namespace vantrel::sidebar::testing {

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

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
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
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
