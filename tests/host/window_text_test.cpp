// The terminal's picture of a window, from a fixed drawing log: texts at their places in cells,
// later drawing over earlier, the controls marked and the focus shown.
#include <gtest/gtest.h>

#include "host/app/window_text.h"
#include "platform/user/controls/controls.h"

namespace vantrel::sidebar {
namespace {

gdi::DrawCall Text(gdi::DrawOp op, std::u16string text, POINT origin, RECT box, COLORREF color = 0) {
  return {.op = op, .rect = box, .text = text, .shown = text, .textBox = box, .origin = origin, .textColor = color};
}

gdi::DrawCall Fill(POINT origin, RECT rect) { return {.op = gdi::DrawOp::FillRect, .rect = rect, .origin = origin}; }

WindowView Control(const char16_t* className, int id, DWORD style, RECT rect) {
  return {.parent = 0, .className = className, .id = id, .style = style, .visible = true, .rect = rect};
}

// A 300 x 100 window: cells of 6 x 12 pixels at 80 columns.
std::vector<WindowView> SettingsWindow(COLORREF labelColor = 0) {
  WindowView top;
  top.className = u"#32770";
  top.text = u"Settings";
  top.visible = true;
  top.rect = {100, 100, 400, 200};
  top.drawn = {
      Fill({0, 0}, {0, 0, 300, 100}),
      Text(gdi::DrawOp::DrawText, u"Name:", {6, 12}, {0, 0, 30, 12}, labelColor),
      Text(gdi::DrawOp::TextOut, u"MSF", {66, 12}, {3, 2, 25, 15}),
      // The edit box repaints: its old text is covered.
      Fill({66, 12}, {0, 0, 120, 18}),
      Text(gdi::DrawOp::TextOut, u"MSFT", {66, 12}, {3, 2, 30, 15}),
      Text(gdi::DrawOp::DrawText, u"Keep", {6, 60}, {18, 3, 42, 15}),
      Text(gdi::DrawOp::DrawText, u"OK", {120, 60}, {30, 4, 45, 17}),
  };
  WindowView edit = Control(u"Edit", 2, 0, {66, 12, 186, 30});
  edit.focused = true;
  edit.text = u"MSFT";
  WindowView check = Control(u"Button", 3, BS_AUTOCHECKBOX, {6, 60, 100, 78});
  check.checked = true;
  return {top, Control(u"Static", 1, 0, {6, 12, 60, 24}), edit, check,
          Control(u"Button", 1, BS_DEFPUSHBUTTON, {120, 60, 195, 81})};
}

TEST(WindowText, TextsSitWhereTheyWereDrawnAndControlsAreMarked) {
  EXPECT_EQ(RenderWindowText(SettingsWindow(), 0, 80, false),
            "== Settings\n"
            "\n"
            " Name:   >[MSFT_______________]\n"
            "\n"
            "\n"
            "\n"
            " [x]Keep            [    OK     ]\n");
}

TEST(WindowText, ANarrowTerminalScalesTheWindowDownAndColoursAreKept) {
  // 300 pixels in 25 columns: cells of 12 x 24.
  const std::string text = RenderWindowText(SettingsWindow(RGB(200, 0, 0)), 0, 25, true);
  // The label now runs into the edit box's marks, which cover it.
  EXPECT_NE(text.find("\x1b[38;2;200;0;0mNam\x1b[39m>[MSFT______]"), std::string::npos) << text;
  EXPECT_NE(text.find("[ OK  ]"), std::string::npos) << text;
}

TEST(WindowText, OnlyATopLevelWindowIsDrawn) {
  const std::vector<WindowView> windows = SettingsWindow();
  EXPECT_EQ(RenderWindowText(windows, 1, 80, false), "");
  EXPECT_EQ(RenderWindowText(windows, 9, 80, false), "");
  EXPECT_EQ(RenderWindowText(windows, 0, 0, false), "");
}

}  // namespace
}  // namespace vantrel::sidebar
