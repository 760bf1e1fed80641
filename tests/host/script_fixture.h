// The sidebar with the test plug-in added, driven through --input with --json: the lines it
// prints, sorted by kind, and a short run after it that shows what was saved.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/host_fixture.h"
#include "tests/host/plugin/test_plugin_ids.h"

namespace vantrel::sidebar::testing {

inline std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(prefix)) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> EventLines(const std::string& out) { return Lines(out, "{\"event\": "); }
inline std::vector<std::string> PanelLines(const std::string& out) { return Lines(out, "{\"instance\": "); }
// The sidebar's own lines on standard error (a sanitizer may add its report).
inline std::vector<std::string> ErrorLines(const std::string& err) { return Lines(err, "sidebar: "); }

// The first panel line after the event's own line, up to the next event: what the event left.
inline std::string PanelLineAfter(const std::string& out, const std::string& event) {
  std::istringstream in(out);
  bool after = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("{\"event\": ")) after = line.starts_with("{\"event\": \"" + event + "\"");
    else if (after && line.starts_with("{\"instance\": ")) return line;
  }
  return {};
}

class ScriptedSidebarTest : public SidebarTest {
 protected:
  void SetUp() override {
    SidebarTest::SetUp();
    InstallAll();
    const RunResult added = Sidebar({"--add", test_plugin::kProgId, "--duration", "0"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }
  std::string Script(const std::string& text) {
    const auto path = Folder() / "script.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // The last panel line of a short run without a script: what was saved.
  std::string Restarted(const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--json", "--duration", "0.3"});
    const RunResult run = Sidebar(all);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto panels = PanelLines(run.out);
    return panels.empty() ? std::string() : panels.back();
  }
};

}  // namespace vantrel::sidebar::testing
