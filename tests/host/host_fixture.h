// A private registry and sidebar store per test, the host and the test plug-in registered in
// them, and the sidebar executable run against them. The desktop's URL opener is a stand-in on
// PATH that notes each URL, so a test sees what was opened and no browser starts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::sidebar::testing {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class SidebarTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the sidebar with args, stdinText as its input.
  RunResult Sidebar(const std::vector<std::string>& args, const std::string& stdinText = "");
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
