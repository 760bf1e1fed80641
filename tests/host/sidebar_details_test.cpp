// A row's details in the sidebar, driven through --input: the test plug-in's rows hand out a
// small in-place control (tests/host/plugin/test_control.h), which the sidebar shows in its
// details area. Every front end shows the area: the JSON "details" element with the area's
// windows, the snapshot's pixels right of the panels, the terminal's text. Escape, another row
// or other details close it, and the control announces its release with a message box that the
// event reports. Keys reach the control, and a click reaches its link label.
#include <algorithm>

#include "host/app/window_view.h"
#include "tests/host/plugin/test_control.h"
#include "tests/host/png_picture.h"
#include "tests/host/script_fixture.h"

namespace vantrel::sidebar {
namespace {

using testing::EventLines;
using testing::PanelLineAfter;
using testing::PanelLines;

using SidebarDetailsTest = testing::ScriptedSidebarTest;

constexpr const char* kReleasedAlpha = "\"details control released: ALPHA\"";
// The snapshot's and the JSON's panel width; the windows start kWindowGap right of it.
constexpr long kWindowsLeft = 200 + kWindowGap;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SidebarDetailsTest, DetailsShowTheControlInTheirAreaAndEscapeClosesAndReleasesIt) {
  const testing::RunResult run =
      Sidebar({"--json", "--duration", "30", "--input", Script("details\nkey Escape\nkey Escape\nquit\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> events = EventLines(run.out);
  ASSERT_EQ(events.size(), 4u) << run.out;
  EXPECT_TRUE(Has(events[0], "\"result\": \"details of ALPHA - test row: shown\", \"urls\": [], \"messageBoxes\": []"))
      << events[0];
  EXPECT_TRUE(Has(events[1], "\"command\": \"close\""));
  EXPECT_TRUE(Has(events[1], "\"result\": \"details closed\", \"urls\": [], \"messageBoxes\": [" +
                                 std::string(kReleasedAlpha) + "]"))
      << events[1];
  EXPECT_TRUE(Has(events[2], "\"result\": \"nothing to close\"")) << events[2];

  // While shown: the panel's line names the details, with the area and the control's windows.
  const std::string shown = PanelLineAfter(run.out, "details");
  const std::string details = shown.substr(std::min(shown.find("\"details\": "), shown.size()));
  EXPECT_TRUE(details.starts_with("\"details\": {\"title\": \"ALPHA - test row\", \"flags\": 13, \"windows\": [{"
                                  "\"class\": \"VantrelDetails\", \"id\": 0, \"parent\": null, "
                                  "\"text\": \"details: ALPHA - test row\", \"visible\": true"))
      << shown;
  EXPECT_TRUE(Has(details, "\"class\": \"VantrelTestDetailsPanel\", \"id\": 0, \"parent\": 0")) << details;
  EXPECT_TRUE(Has(details, "\"id\": 204, \"parent\": 1, \"text\": \"price of ALPHA\"")) << details;
  EXPECT_TRUE(Has(details, "\"id\": 201, \"parent\": 1, \"text\": \"Chart for ALPHA\"")) << details;
  // The area takes the control's natural extent.
  EXPECT_TRUE(Has(details, "\"rect\": {\"left\": 0, \"top\": 0, \"right\": 200, \"bottom\": 100}}")) << details;
  // The windows element still lists every window, the area among them.
  EXPECT_TRUE(Has(shown, "\"windows\": [{\"class\": \"VantrelDetails\"")) << shown;
  // Closed, the line has neither.
  const std::string closed = PanelLineAfter(run.out, "key Escape");
  EXPECT_FALSE(Has(closed, "\"details\"")) << closed;
  EXPECT_FALSE(Has(closed, "VantrelDetails")) << closed;
}

TEST_F(SidebarDetailsTest, AnotherRowOrNewDetailsReplaceTheControlShown) {
  // Row 2 (BETA) is at y 45 of the panel.
  const testing::RunResult run = Sidebar(
      {"--json", "--duration", "30", "--input", Script("details\ndetails\nclick 20 45\ndetails\nquit\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> events = EventLines(run.out);
  ASSERT_EQ(events.size(), 5u) << run.out;
  EXPECT_TRUE(Has(events[1], "\"result\": \"details of ALPHA - test row: shown (the details shown before were "
                             "closed)\", \"urls\": [], \"messageBoxes\": [" + std::string(kReleasedAlpha) + "]"))
      << events[1];
  EXPECT_TRUE(Has(events[2], "\"result\": \"row 2: BETA - test row; details closed\", \"urls\": [], "
                             "\"messageBoxes\": [" + std::string(kReleasedAlpha) + "]"))
      << events[2];
  EXPECT_TRUE(Has(events[3], "\"result\": \"details of BETA - test row: shown\", \"urls\": [], \"messageBoxes\": []"))
      << events[3];
  EXPECT_TRUE(Has(PanelLineAfter(run.out, "details"), "\"details\": {\"title\": \"ALPHA - test row\""));
  const std::vector<std::string> panels = PanelLines(run.out);
  ASSERT_FALSE(panels.empty());
  EXPECT_TRUE(Has(panels.back(), "\"details\": {\"title\": \"BETA - test row\"")) << panels.back();
}

TEST_F(SidebarDetailsTest, KeysGoToTheControlAndAClickOnItsLinkOpensTheUrl) {
  // The link label lies at 4, 40 (150 x 16) of the control's panel, which fills the area.
  const std::string click = "click " + std::to_string(kWindowsLeft + 20) + " 48";
  const testing::RunResult run = Sidebar({"--json", "--duration", "30", "--input",
                                          Script("details\nkey Enter\nclick control 201\n" + click + "\nquit\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> events = EventLines(run.out);
  ASSERT_EQ(events.size(), 5u) << run.out;
  // Enter is the control's accelerator: it opens the news page, and the details stay.
  EXPECT_TRUE(Has(events[1], "\"urls\": [\"http://test.example/news?tkr=ALPHA\"]")) << events[1];
  EXPECT_TRUE(Has(events[2], "\"result\": \"clicked control 201 (Chart for ALPHA) of \\\"details: ALPHA - test "
                             "row\\\"\", \"urls\": [\"http://test.example/chart?s=ALPHA\"]"))
      << events[2];
  EXPECT_TRUE(Has(events[3], "\"urls\": [\"http://test.example/chart?s=ALPHA\"]")) << events[3];
  // Each URL goes to an opener process of its own, so they may finish in any order.
  std::vector<std::string> opened = OpenedUrls(3);
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{"http://test.example/chart?s=ALPHA", "http://test.example/chart?s=ALPHA",
                                              "http://test.example/news?tkr=ALPHA"}));
}

TEST_F(SidebarDetailsTest, TheSnapshotHoldsTheControlsPixelsAndTheTerminalItsText) {
  const auto png = (Folder() / "details.png").string();
  const testing::RunResult run = Sidebar({"--duration", "30", "--snapshot", png, "--input", Script("details\nquit\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  testing::Picture picture;
  ASSERT_TRUE(testing::ReadPicture(png, picture));
  EXPECT_EQ(picture.width, static_cast<unsigned>(kWindowsLeft + test_control::kTestControlSize.cx));
  ASSERT_GE(picture.height, static_cast<unsigned>(test_control::kTestControlSize.cy));
  // The panel's own colour where no label lies, and the panel's edge at the area's.
  EXPECT_EQ(picture.At(kWindowsLeft + 180, 80), test_control::kTestPanelColor);
  EXPECT_EQ(picture.At(kWindowsLeft, 0), test_control::kTestPanelColor);
  EXPECT_NE(picture.At(kWindowsLeft - 1, 80), test_control::kTestPanelColor);
  // The terminal draws the area as it draws a dialog: its title, then the control's labels.
  const std::size_t title = run.out.rfind("== details: ALPHA - test row\n");
  ASSERT_NE(title, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("price of ALPHA", title), std::string::npos) << run.out.substr(title);
  // The link's first letter holds the focus mark of the panel, whose middle row it is on.
  EXPECT_NE(run.out.find("hart for ALPHA", title), std::string::npos) << run.out.substr(title);
}

}  // namespace
}  // namespace vantrel::sidebar
