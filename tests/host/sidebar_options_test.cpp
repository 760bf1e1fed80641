// The plug-in's options page in the sidebar's options frame, driven through --input as a user
// drives it: the frame shown as a window, typing into the page, Apply enabled once the page says
// it is dirty, Apply reaching the page and the plug-in's settings saved, OK, Cancel and their
// keys closing the frame, and the page let go of (its release shows a message box).
#include "tests/host/plugin/test_plugin_ids.h"
#include "tests/host/script_fixture.h"

namespace vantrel::sidebar {
namespace {

using testing::ErrorLines;
using testing::EventLines;
using testing::PanelLineAfter;

class SidebarOptionsTest : public testing::ScriptedSidebarTest {
 protected:
  testing::RunResult Run(const std::string& script) {
    return Sidebar({"--json", "--duration", "30", "--input", Script(script)});
  }
};

// A control of the frame (parent 0) or of the page (parent 1) as the windows element shows it,
// from its text on up to its rect.
std::string Control(int id, int parent, const std::string& text, bool enabled, bool focused) {
  return "\"id\": " + std::to_string(id) + ", \"parent\": " + std::to_string(parent) + ", \"text\": \"" + text +
         "\", \"visible\": true, \"enabled\": " + (enabled ? "true" : "false") +
         ", \"focused\": " + (focused ? "true" : "false");
}
std::string ApplyButton(bool enabled) { return Control(0x3021, 0, "&Apply", enabled, false); }

constexpr const char* kReleased = "\"options page released\"";

TEST_F(SidebarOptionsTest, TypingMakesThePageDirtyAndApplyAppliesItAndSavesThePlugin) {
  const testing::RunResult run = Run("options\ntype GAMMA:4\nclick control 12321\nclick control 2\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorLines(run.err), std::vector<std::string>{});
  const std::vector<std::string> events = EventLines(run.out);
  ASSERT_EQ(events.size(), 5u) << run.out;
  EXPECT_NE(events[0].find("\"ok\": true, \"hresult\": \"0x00000000 (S_OK)\", \"result\": \"options of Test plug-in: shown\""),
            std::string::npos)
      << events[0];

  // Shown as a visible top-level window of its own, the page's edit box focused, Apply disabled.
  const std::string shown = PanelLineAfter(run.out, "options");
  EXPECT_NE(shown.find("\"windows\": [{\"class\": \"VantrelOptions\", \"id\": 0, \"parent\": null, \"text\": \"options: "
                       "Test options\", \"visible\": true"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find(Control(test_plugin::kRowsEdit, 1, "", true, true)), std::string::npos) << shown;
  EXPECT_NE(shown.find(ApplyButton(false)), std::string::npos) << shown;

  const std::string typed = PanelLineAfter(run.out, "type GAMMA:4");
  EXPECT_NE(typed.find(Control(test_plugin::kRowsEdit, 1, "GAMMA:4", true, true)), std::string::npos) << typed;
  EXPECT_NE(typed.find(ApplyButton(true)), std::string::npos) << typed;
  EXPECT_EQ(typed.find("GAMMA - test row"), std::string::npos) << "nothing is applied before Apply";

  // Apply: the page put the rows, the plug-in rebuilt them at once, the frame is clean again.
  const std::string applied = PanelLineAfter(run.out, "click control 12321");
  EXPECT_NE(applied.find("\"titleLine\": \"GAMMA - test row\""), std::string::npos) << applied;
  EXPECT_EQ(applied.find("BETA"), std::string::npos) << applied;
  EXPECT_NE(applied.find(ApplyButton(false)), std::string::npos) << applied;

  // Cancel closes the frame; the page is let go of there and then.
  EXPECT_NE(events[3].find("which closed\", \"urls\": [], \"messageBoxes\": [" + std::string(kReleased) + "]"),
            std::string::npos)
      << events[3];
  EXPECT_EQ(PanelLineAfter(run.out, "click control 2").find("\"windows\""), std::string::npos);

  const std::string restarted = Restarted();
  EXPECT_NE(restarted.find("GAMMA"), std::string::npos) << restarted;
  EXPECT_EQ(restarted.find("BETA"), std::string::npos) << restarted;
}

TEST_F(SidebarOptionsTest, OkAndEnterApplyAndCloseCancelAndEscapeCloseWithoutApplying) {
  // The runs share the store: each types a row of its own.
  const struct {
    const char* closing;
    const char* row;
    bool applies;
  } cases[] = {
      {"click control 1", "OKCLICK", true},
      {"key Enter", "ENTER", true},
      {"click control 2", "CANCEL", false},
      {"key Escape", "ESCAPE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closing);
    const std::string row = c.row;
    const testing::RunResult run = Run("options\ntype " + row + ":4\n" + c.closing + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> events = EventLines(run.out);
    ASSERT_EQ(events.size(), 4u) << run.out;
    EXPECT_NE(events[2].find("which closed\""), std::string::npos) << events[2];
    EXPECT_NE(events[2].find(std::string("\"messageBoxes\": [") + kReleased + "]"), std::string::npos) << events[2];
    const std::string after = PanelLineAfter(run.out, c.closing);
    EXPECT_EQ(after.find("\"windows\""), std::string::npos) << after;
    EXPECT_EQ(after.find(row + " - test row") != std::string::npos, c.applies) << after;
    EXPECT_EQ(Restarted().find(row) != std::string::npos, c.applies);
  }
}

TEST_F(SidebarOptionsTest, TabMovesFromThePageIntoTheFrameButtonsAndBack) {
  const testing::RunResult run = Run("options\nkey Tab\nkey Shift+Tab\nkey Escape\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(PanelLineAfter(run.out, "key Tab").find(Control(1, 0, "OK", true, true)), std::string::npos)
      << PanelLineAfter(run.out, "key Tab");
  EXPECT_NE(PanelLineAfter(run.out, "key Shift+Tab").find(Control(test_plugin::kRowsEdit, 1, "", true, true)),
            std::string::npos)
      << PanelLineAfter(run.out, "key Shift+Tab");
}

TEST_F(SidebarOptionsTest, OptionsOpenedAgainReplaceTheFrameShownBefore) {
  const testing::RunResult run = Run("options\noptions\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> events = EventLines(run.out);
  ASSERT_EQ(events.size(), 3u) << run.out;
  EXPECT_NE(events[1].find("\"result\": \"options of Test plug-in: shown (the options shown before were closed)\", "
                           "\"urls\": [], \"messageBoxes\": [" + std::string(kReleased) + "]"),
            std::string::npos)
      << events[1];
}

}  // namespace
}  // namespace vantrel::sidebar
