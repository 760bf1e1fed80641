// A private registry and sidebar store per test, the host and the test plug-in registered in
// them, and the sidebar executable run against them.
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
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// Calls a library's export by name (DllRegisterServer, ...) in this process; the HRESULT.
long CallExport(const char* library, const char* name);

}  // namespace vantrel::sidebar::testing
