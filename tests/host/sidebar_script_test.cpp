// The sidebar driven as a user drives it, through --input with --json against the test
// plug-in: each event's own line says what it did (its HRESULT, the URL opened, the message box
// shown), a bad line is reported with its number and skipped, and the terminal keeps an action's
// message box in its footer.
#include "tests/host/script_fixture.h"

namespace vantrel::sidebar {
namespace {

using testing::ErrorLines;
using testing::EventLines;
using testing::PanelLines;
using SidebarScriptTest = testing::ScriptedSidebarTest;

// Builds one expected event line as exact JSON text, so a changed space or key order in the
// sidebar's output fails the comparison. Nothing is escaped here: a quote inside result has to
// arrive with its backslash, and urls and boxes arrive with their own quotation marks. An empty
// hresult becomes a bare null.
std::string Event(const std::string& event, int line, const std::string& command, bool ok, const std::string& hresult,
                  const std::string& result, const std::string& urls = "", const std::string& boxes = "") {
  return "{\"event\": \"" + event + "\", \"line\": " + std::to_string(line) + ", \"command\": \"" + command +
         "\", \"ok\": " + (ok ? "true" : "false") + ", \"hresult\": " + (hresult.empty() ? "null" : "\"" + hresult + "\"") +
         ", \"result\": \"" + result + "\", \"urls\": [" + urls + "], \"messageBoxes\": [" + boxes + "]}";
}

constexpr const char* kOk = "0x00000000 (S_OK)";
constexpr const char* kNotImpl = "0x80004001 (E_NOTIMPL)";

TEST_F(SidebarScriptTest, AScriptDrivesTheRowsMenuAndStateAndEachEventSaysWhatItDid) {
  const testing::RunResult run = Sidebar({"--json", "--duration", "30", "--input", Script(
      "# the first row: open it, then call it not interesting\n"
      "open\n"
      "action 2\n"
      "key Down\n"
      "remove\n"
      "menu entry 1\n"
      "\n"
      "state 2\n"
      "wait 150\n"
      "details\n"
      "options\n"
      "quit\n"
      "open\n")});
  // The details event that fails further down does not change the exit code.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorLines(run.err), std::vector<std::string>{});
  // ok and hresult are separate answers. Action 2 and remove count as done although their HRESULT
  // is E_NOTIMPL, because the matter then falls to the host; details with the same code is a
  // failure, since there is nothing to show. Once BETA is removed the selection rests on plain,
  // the row that details then names.
  const std::vector<std::string> expected = {
      Event("open", 2, "open", true, kOk, "opened ALPHA - test row", "\"http://test.example/rows?name=ALPHA\""),
      Event("action 2", 3, "action 2", true, kNotImpl, "left to the host", "", "\"Not interesting: ALPHA - test row\""),
      Event("key Down", 4, "select", true, "", "row 2: BETA - test row"),
      Event("remove", 5, "remove", true, kNotImpl, "removed BETA - test row (the host took the row out)"),
      Event("menu entry 1", 6, "menu entry 1", true, kOk, "chose Invert"),
      Event("state 2", 8, "state 2", true, "", "title only"),
      Event("wait 150", 9, "wait", true, "", "waited 150 ms"),
      Event("details", 10, "details", false, kNotImpl,
            "details of plain - test row: the plug-in offers no details view"),
      Event("options", 11, "options", true, kOk, "options of Test plug-in: shown"),
      Event("quit", 12, "quit", true, "", "quitting"),
  };
  EXPECT_EQ(EventLines(run.out), expected) << run.out;
  // ALPHA is opened once although the script holds a second open: that one stands after quit and
  // is not played.
  EXPECT_EQ(OpenedUrls(1), std::vector<std::string>{"http://test.example/rows?name=ALPHA"});

  // The panel followed: the row gone, the title inverted, then collapsed.
  const auto panels = PanelLines(run.out);
  // back() on an empty vector is undefined, so the test has to stop here if no panel line came
  // out.
  ASSERT_FALSE(panels.empty());
  EXPECT_NE(panels.back().find("\"title\": \"Test panel (inverted) - collapsed\", \"state\": 2"), std::string::npos)
      << panels.back();
  EXPECT_EQ(panels.back().find("BETA"), std::string::npos);
  // And both changes were saved.
  const std::string restarted = Restarted();
  // The quotation mark right after (inverted) matters: a title that still ended in "- collapsed"
  // would not match. The inversion outlives the restart, the collapsed title does not.
  EXPECT_NE(restarted.find("\"title\": \"Test panel (inverted)\""), std::string::npos) << restarted;
  EXPECT_EQ(restarted.find("BETA"), std::string::npos);
  EXPECT_NE(restarted.find("ALPHA"), std::string::npos);
}

TEST_F(SidebarScriptTest, TheDetailsNameTheRowAndSayWhetherItsControlIsShown) {
  // Key v asks for details just as the command does. The two Downs lead from ALPHA over BETA to
  // plain, so one run sees both a row with a details control and a row without.
  const testing::RunResult run =
      Sidebar({"--json", "--duration", "30", "--input",
               Script("details\nkey Escape\nkey Down\nkey Down\nkey v\nquit\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> events = EventLines(run.out);
  ASSERT_EQ(events.size(), 6u) << run.out;
  EXPECT_EQ(events[0],
            Event("details", 1, "details", true, kOk, "details of ALPHA - test row: shown"));
  // The release of the control shows up as a message box on the event that closed the details,
  // which ties the release to Escape and not to the end of the run.
  EXPECT_EQ(events[1], Event("key Escape", 2, "close", true, "", "details closed", "",
                             "\"details control released: ALPHA\""));
  EXPECT_EQ(events[4], Event("key v", 5, "details", false, kNotImpl,
                             "details of plain - test row: the plug-in offers no details view"));
}

TEST_F(SidebarScriptTest, ABadLineIsReportedWithItsNumberAndSkippedAndTheRunEndsWithAnError) {
  const testing::RunResult run =
      Sidebar({"--json", "--duration", "30", "--input", Script("key Down\nfly away\nstate 9\nremove\nquit\n")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(ErrorLines(run.err),
            (std::vector<std::string>{
                "sidebar: --input line 2: unknown event \"fly\" (skipped)",
                "sidebar: --input line 3: the display state must be a number from 1 to 3, not \"9\" (skipped)"}));
  const auto events = EventLines(run.out);
  ASSERT_EQ(events.size(), 5u) << run.out;
  // A skipped line still has its event, with an empty command. The quotes around fly are escaped
  // because the message sits inside JSON here, while the error output has them plain.
  EXPECT_EQ(events[1], Event("fly away", 2, "", false, "", "line 2: unknown event \\\"fly\\\" (skipped)"));
  EXPECT_EQ(events[3], Event("remove", 4, "remove", true, kNotImpl, "removed BETA - test row (the host took the row out)"));
  EXPECT_EQ(Restarted().find("BETA"), std::string::npos) << "the lines after the bad ones were played";
}

TEST_F(SidebarScriptTest, ClicksSelectTheRowUnderThemAndAControlNeedsADialog) {
  // The panel's title bar is 22 pixels high, each row 18: y 45 is on the second row.
  const testing::RunResult run = Sidebar(
      {"--json", "--duration", "30", "--input", Script("click 20 45\nremove\nclick 20 5\nclick control 1\nquit\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> expected = {
      Event("click 20 45", 1, "select", true, "", "row 2: BETA - test row"),
      Event("remove", 2, "remove", true, kNotImpl, "removed BETA - test row (the host took the row out)"),
      Event("click 20 5", 3, "click", false, "", "no row at 20, 5"),
      Event("click control 1", 4, "click", false, "", "no dialog open"),
      Event("quit", 5, "quit", true, "", "quitting"),
  };
  EXPECT_EQ(EventLines(run.out), expected) << run.out;
}

TEST_F(SidebarScriptTest, TypedTextIsItsKeysAndTheEndOfInputLeavesTheSidebarRunning) {
  // From standard input, without quit: the sidebar runs on until its duration, then saves.
  const testing::RunResult run = Sidebar({"--json", "--duration", "1", "--input", "-"}, "type jd\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole typed line is one event: j selects the next row, d removes it, and their results are
  // joined with a semicolon. The HRESULT is the one from remove, as a selection has none.
  EXPECT_EQ(EventLines(run.out),
            std::vector<std::string>{Event("type jd", 1, "type", true, kNotImpl,
                                           "select: row 2: BETA - test row; remove: removed BETA - test row (the host "
                                           "took the row out)")});
  const auto panels = PanelLines(run.out);
  ASSERT_FALSE(panels.empty());
  EXPECT_EQ(panels.back().find("BETA"), std::string::npos) << "the last panel line comes after the script";
  EXPECT_EQ(Restarted().find("BETA"), std::string::npos);
}

TEST_F(SidebarScriptTest, TheTerminalFooterKeepsAnActionsMessageBoxUntilTheNextEvent) {
  const testing::RunResult run =
      Sidebar({"--duration", "30", "--input", Script("action 2\nwait 100\nquit\n")}, "");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The frame drawn after the action shows the message box and then the action's result.
  const std::string footer = "Not interesting: ALPHA - test row\naction 2: left to the host\n";
  const std::size_t at = run.out.find(footer);
  ASSERT_NE(at, std::string::npos) << run.out;
  // rfind searches backwards from the footer, so a panel heading must have been drawn ahead of it.
  EXPECT_NE(run.out.rfind("== Test panel\n", at), std::string::npos);
}

TEST_F(SidebarScriptTest, AMissingInputFileIsOneErrorLine) {
  // Neither quit nor a duration is given, so the run has to end by itself when the file cannot be
  // read, before it prints a panel line.
  const testing::RunResult run = Sidebar({"--json", "--input", (Folder() / "no-such-script").string()});
  EXPECT_EQ(run.exitCode, 1);
  const auto errors = ErrorLines(run.err);
  ASSERT_EQ(errors.size(), 1u) << run.err;
  EXPECT_EQ(errors[0].find("sidebar: cannot read the input "), 0u) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace vantrel::sidebar
