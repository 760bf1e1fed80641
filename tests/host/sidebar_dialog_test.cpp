// A dialog in the sidebar (--dialog, the test dialog module's plain template), driven through
// --input as a user drives it: typing, Tab and Shift+Tab, Space, clicks on controls and on a
// point of the picture. Each front end shows it: the "windows" element of the JSON lines, its
// pixels in the snapshot, its drawing as text in the terminal.
#include <regex>

#include "platform/user/user.h"
#include "tests/host/dialog/test_dialog_ids.h"
#include "tests/host/png_picture.h"
#include "tests/host/script_fixture.h"

namespace vantrel::sidebar {
namespace {

using testing::ErrorLines;
using testing::EventLines;
using testing::PanelLineAfter;
using testing::Picture;
using testing::ReadPicture;

class SidebarDialogTest : public testing::ScriptedSidebarTest {
 protected:
  testing::RunResult Run(const std::string& script, std::vector<std::string> args, int dialog = IDD_TEST_DIALOG_PLAIN) {
    args.insert(args.end(), {"--duration", "30", "--dialog", TEST_DIALOG, std::to_string(dialog), "--input", Script(script)});
    return Sidebar(args);
  }
};

// A control as the windows element shows it, up to its rect.
std::string Control(const std::string& className, int id, const std::string& text, bool focused,
                    const std::string& checked) {
  return "{\"class\": \"" + className + "\", \"id\": " + std::to_string(id) + ", \"parent\": 0, \"text\": \"" + text +
         "\", \"visible\": true, \"enabled\": true, \"focused\": " + (focused ? "true" : "false") +
         ", \"checked\": " + checked + ", \"rect\": ";
}

TEST_F(SidebarDialogTest, KeysTextAndClicksReachTheDialogAndTheWindowsElementFollows) {
  // The check box, {9, 36, 129, 54} in the dialog, clicked as a point of the picture: the dialog
  // sits right of the 200-pixel panels and an 8-pixel gap.
  const testing::RunResult run = Run(
      "type MSFT\nkey Tab\nkey Space\nkey Shift+Tab\nclick control 1003\nclick 268 45\nclick control 1\nkey Down\nquit\n",
      {"--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorLines(run.err), std::vector<std::string>{});
  const struct {
    const char* event;
    std::string shows;
  } steps[] = {
      {"type MSFT", Control("Edit", IDC_TEST_SYMBOL, "MSFT", true, "null")},
      {"key Tab", Control("Button", IDC_TEST_REMEMBER, "Remember", true, "false")},
      {"key Space", Control("Button", IDC_TEST_REMEMBER, "Remember", true, "true")},
      {"key Shift+Tab", Control("Edit", IDC_TEST_SYMBOL, "MSFT", true, "null")},
      {"click control 1003", Control("Button", IDC_TEST_REMEMBER, "Remember", true, "false")},
      {"click 268 45", Control("Button", IDC_TEST_REMEMBER, "Remember", true, "true")},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.event);
    const std::string line = PanelLineAfter(run.out, step.event);
    EXPECT_NE(line.find(step.shows), std::string::npos) << line;
    // The panel's own keys come first, as they always did.
    EXPECT_TRUE(line.starts_with("{\"instance\": \"Test plug-in\", \"title\": \"Test panel\", \"state\": 1, \"rows\": ["))
        << line;
  }
  // Once the dialog has closed, the panel line is as it is without windows.
  const std::string closed = PanelLineAfter(run.out, "click control 1");
  ASSERT_FALSE(closed.empty()) << run.out;
  EXPECT_EQ(closed.find("\"windows\""), std::string::npos) << closed;
  EXPECT_NE(PanelLineAfter(run.out, "type MSFT").find("\"windows\": [{\"class\": \"#32770\", \"id\": 0, \"parent\": null, "
                                                      "\"text\": \"Test dialog\""),
            std::string::npos);
  const auto events = EventLines(run.out);
  ASSERT_EQ(events.size(), 9u) << run.out;
  EXPECT_NE(events[0].find("\"command\": \"window\", \"ok\": true, \"hresult\": null, \"result\": \"typed to "
                           "\\\"Test dialog\\\"\""),
            std::string::npos)
      << events[0];
  EXPECT_NE(events[6].find("\"result\": \"clicked control 1 (OK) of \\\"Test dialog\\\", which closed\""),
            std::string::npos)
      << events[6];
  // With the dialog gone, keys are the sidebar's again.
  EXPECT_NE(events[7].find("\"command\": \"select\""), std::string::npos) << events[7];
}

TEST_F(SidebarDialogTest, TheListBoxAndTheComboBoxAreDrivenByKeysAndTheDropDown) {
  const testing::RunResult run = Run(
      "key Tab\nkey Tab\nkey Home\nkey Shift+Down\nkey Tab\nkey Down\nclick control 1005\nkey Up\nkey Enter\nquit\n",
      {"--json"}, IDD_TEST_DIALOG);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorLines(run.err), std::vector<std::string>{});
  auto topLevels = [](const std::string& line) {
    std::size_t count = 0;
    for (std::size_t at = line.find("\"parent\": null"); at != std::string::npos; at = line.find("\"parent\": null", at + 1))
      ++count;
    return count;
  };
  const struct {
    const char* event;
    std::string shows;
    std::size_t windows;
  } steps[] = {
      // The dialog's module selected BETA and the combo box's second item.
      {"key Tab", "\"rows\": [\"ALPHA\", \"BETA\", \"GAMMA\"], \"selection\": [1]}", 1},
      {"key Home", "\"selection\": [0]}", 1},
      {"key Shift+Down", "\"selection\": [0, 1]}", 1},
      {"key Down", "\"items\": [{\"text\": \"Last price\", \"image\": 0}, {\"text\": \"Change\", \"image\": 1}, "
                   "{\"text\": \"Volume\", \"image\": 2}], \"images\": true, \"current\": 2}",
       1},
      {"click control 1005", "\"current\": 2}", 2},  // the drop-down list is a window of its own
      {"key Enter", "\"current\": 1}", 1},            // Up chose the item above, Enter took it
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.event);
    const std::string line = PanelLineAfter(run.out, step.event);
    EXPECT_NE(line.find(step.shows), std::string::npos) << line;
    EXPECT_EQ(topLevels(line), step.windows) << line;
  }
}

TEST_F(SidebarDialogTest, AClickOnAControlThatIsNotThereIsRefused) {
  const testing::RunResult run = Run("click control 4242\nkey Escape\nclick control 1\nquit\n", {"--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto events = EventLines(run.out);
  ASSERT_EQ(events.size(), 4u) << run.out;
  EXPECT_NE(events[0].find("\"ok\": false, \"hresult\": null, \"result\": \"no control 4242 in the windows shown\""),
            std::string::npos)
      << events[0];
  EXPECT_NE(events[1].find("\"result\": \"sent to \\\"Test dialog\\\", which closed\""), std::string::npos) << events[1];
  EXPECT_NE(events[2].find("\"result\": \"no dialog open\""), std::string::npos) << events[2];
}

// The rect of the first window the line shows whose text is `text`.
RECT RectOf(const std::string& line, const std::string& text) {
  const std::regex pattern("\"text\": \"" + text +
                           "\"[^{]*\"rect\": \\{\"left\": (-?\\d+), \"top\": (-?\\d+), \"right\": (-?\\d+), \"bottom\": (-?\\d+)\\}");
  std::smatch match;
  if (!std::regex_search(line, match, pattern)) return {};
  return {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
}

TEST_F(SidebarDialogTest, TheSnapshotHoldsTheDialogsPixelsRightOfThePanels) {
  const auto png = (Folder() / "dialog.png").string();
  const testing::RunResult run = Run("type MSFT\nquit\n", {"--json", "--snapshot", png});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string line = PanelLineAfter(run.out, "type MSFT");
  const RECT dialog = RectOf(line, "Test dialog");
  const RECT label = RectOf(line, "Symbol:");
  const RECT edit = RectOf(line, "MSFT");
  ASSERT_GT(dialog.right - dialog.left, 0) << line;
  Picture picture;
  ASSERT_TRUE(ReadPicture(png, picture));
  constexpr long kLeft = 200 + 8;
  EXPECT_EQ(picture.width, static_cast<unsigned>(kLeft + dialog.right - dialog.left));
  EXPECT_GE(picture.height, static_cast<unsigned>(dialog.bottom - dialog.top));
  // The dialog's face, the edit box's white inside, and the label's dark text.
  EXPECT_EQ(picture.At(kLeft + 2, 2), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(picture.At(kLeft + edit.right - 4, (edit.top + edit.bottom) / 2), GetSysColor(COLOR_WINDOW));
  int dark = 0;  // the text is smoothed: its core is dark, not black
  for (long y = label.top; y < label.bottom; ++y) {
    for (long x = label.left; x < label.right; ++x) {
      const COLORREF c = picture.At(kLeft + x, y);
      if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++dark;
    }
  }
  EXPECT_GT(dark, 10) << "the label's text";
}

TEST_F(SidebarDialogTest, TheTerminalDrawsTheDialogAsTextWithTheFocusMarked) {
  const testing::RunResult run = Run("type MSFT\nkey Tab\nquit\n", {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The last frame, after the Tab.
  const std::string frame = run.out.substr(run.out.rfind("== Test dialog"));
  EXPECT_NE(frame.find("Symbol:"), std::string::npos) << frame;
  EXPECT_NE(frame.find(" [MSFT____"), std::string::npos) << frame;
  EXPECT_NE(frame.find(">[ ]Remember"), std::string::npos) << frame;
  EXPECT_TRUE(std::regex_search(frame, std::regex(R"(\[ +OK +\])"))) << frame;
  EXPECT_TRUE(std::regex_search(frame, std::regex(R"(\[ +Cancel +\])"))) << frame;
}

}  // namespace
}  // namespace vantrel::sidebar
