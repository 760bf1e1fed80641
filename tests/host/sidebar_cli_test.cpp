// The sidebar executable end to end: installed, the test plug-in added, its rows shown as JSON,
// in the terminal and as a PNG, its settings kept across restarts, and its errors.
#include <fstream>
#include <sstream>

#include "host/store/store.h"
#include "tests/host/host_fixture.h"
#include "tests/host/plugin/test_plugin_ids.h"

namespace vantrel::sidebar {
namespace {

std::string LastLine(const std::string& text) {
  std::string last;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) last = line;
  return last;
}

int LineCount(const std::string& text) {
  int count = 0;
  for (const char c : text) count += c == '\n';
  return count;
}

class SidebarCliTest : public testing::SidebarTest {
 protected:
  void SetUp() override {
    SidebarTest::SetUp();
    InstallAll();
  }
  // The last panel update of a short JSON run.
  std::string JsonRun(std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--json", "--duration", "0.3"});
    const testing::RunResult run = Sidebar(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return LastLine(run.out);
  }
};

TEST_F(SidebarCliTest, AnAddedPluginShowsItsRowsAndKeepsItsSettingsAcrossRestarts) {
  const std::string added = JsonRun({"--add", test_plugin::kProgId, "--instance", "quotes"});
  EXPECT_EQ(added,
            "{\"instance\": \"quotes\", \"title\": \"Test panel\", \"state\": 1, \"rows\": ["
            "{\"titleLine\": \"ALPHA - test row\", \"valueLine\": \"1.50\", \"longName\": \"ALPHA Incorporated\", "
            "\"origin\": \"test.example\", \"drawn\": [{\"text\": \"ALPHA\", \"color\": \"#000000\", \"left\": 0, "
            "\"right\": 50, \"align\": \"left\"}, {\"text\": \"+1.50\", \"color\": \"#008000\", \"left\": 50, "
            "\"right\": 190, \"align\": \"right\"}]}, "
            "{\"titleLine\": \"BETA - test row\", \"valueLine\": \"-2.25\", \"longName\": \"BETA Incorporated\", "
            "\"origin\": \"test.example\", \"drawn\": [{\"text\": \"BETA\", \"color\": \"#000000\", \"left\": 0, "
            "\"right\": 50, \"align\": \"left\"}, {\"text\": \"-2.25\", \"color\": \"#9b0000\", \"left\": 50, "
            "\"right\": 190, \"align\": \"right\"}]}, "
            "{\"titleLine\": \"plain - test row\", \"valueLine\": \"0.00\", \"longName\": \"plain Incorporated\", "
            "\"origin\": \"test.example\", \"drawn\": []}]}");

  EXPECT_NE(JsonRun({"--set", "Rows=NRVL:84.12,KORB:-1.5", "--set", "Title=Quotes"}).find("\"NRVL - test row\""),
            std::string::npos);
  const std::string restarted = JsonRun({"--state", "2"});
  EXPECT_NE(restarted.find("\"title\": \"Quotes - collapsed\", \"state\": 2"), std::string::npos) << restarted;
  EXPECT_NE(restarted.find("\"KORB - test row\""), std::string::npos);
  EXPECT_EQ(restarted.find("ALPHA"), std::string::npos);
}

TEST_F(SidebarCliTest, KeysRemoveARowAndToggleTheMenuAndBothAreSaved) {
  ASSERT_EQ(Sidebar({"--add", test_plugin::kProgId, "--duration", "0"}).exitCode, 0);
  // Down to BETA, remove it, open the context menu, toggle its first entry, quit.
  const testing::RunResult keys = Sidebar({"--duration", "5"}, "jdm1q");
  ASSERT_EQ(keys.exitCode, 0) << keys.err;
  EXPECT_NE(keys.out.find("== Test panel\n"), std::string::npos) << keys.out;
  EXPECT_NE(keys.out.find("> BETA"), std::string::npos) << "the selection moved to the second row";
  EXPECT_NE(keys.out.find("menu:  1 [ ] Invert"), std::string::npos);

  const std::string after = JsonRun();
  EXPECT_NE(after.find("\"title\": \"Test panel (inverted)\""), std::string::npos) << after;
  EXPECT_EQ(after.find("BETA"), std::string::npos) << after;
  EXPECT_NE(after.find("ALPHA"), std::string::npos);
}

TEST_F(SidebarCliTest, ASnapshotIsAPngOfThePanelAtTheGivenWidth) {
  const auto png = Folder() / "panel.png";
  const testing::RunResult run =
      Sidebar({"--add", test_plugin::kProgId, "--snapshot", png.string(), "--width", "240", "--duration", "0.3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(png, std::ios::binary);
  std::string header(24, '\0');
  in.read(header.data(), 24);
  ASSERT_EQ(header.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(header[at]) << 24) | (static_cast<unsigned char>(header[at + 1]) << 16) |
           (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
  };
  EXPECT_EQ(be32(16), 240);
  EXPECT_EQ(be32(20), 22 + 3 * 18) << "a title bar and three rows";
}

TEST_F(SidebarCliTest, ErrorsAreOneLineAndLeaveTheStoreAsItWas) {
  ASSERT_EQ(Sidebar({"--add", test_plugin::kProgId, "--duration", "0"}).exitCode, 0);
  {
    std::string error;
    auto store = Store::Open(StorePath().string(), error);
    ASSERT_TRUE(store->PutPlugin({"{BBBBBBBB-0000-0000-0000-000000000001}", "Gone", "", ""}));
  }
  auto storeBytes = [&] {
    std::stringstream bytes;
    bytes << std::ifstream(StorePath(), std::ios::binary).rdbuf();
    return bytes.str();
  };
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--add", "{11111111-2222-3333-4444-555555555555}"}, "not a display plug-in registered"},
      {{"--add", "No.Such.Plugin.1"}, "unknown ProgID"},
      {{"--add", "{BBBBBBBB-0000-0000-0000-000000000001}"}, "cannot create the plug-in"},
      {{"--add", test_plugin::kProgId, "--instance", "Test plug-in"}, "already an instance named"},
      {{"--set", "NoSuchProperty=1"}, "has no property NoSuchProperty"},
      {{"--remove", "nobody"}, "no instance named nobody"},
      {{"--state", "4"}, "--state must be 1, 2 or 3"},
      {{"--width"}, "--width needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const std::string before = storeBytes();
    const testing::RunResult run = Sidebar(c.args);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(storeBytes(), before);
  }

  std::ofstream(StorePath(), std::ios::binary | std::ios::trunc) << "scribbled over";
  const testing::RunResult damaged = Sidebar({"--list"});
  EXPECT_NE(damaged.exitCode, 0);
  EXPECT_EQ(LineCount(damaged.err), 1);
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
  EXPECT_EQ(storeBytes(), "scribbled over");
}

}  // namespace
}  // namespace vantrel::sidebar
