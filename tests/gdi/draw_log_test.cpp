/*
 * Checks that drawing calls are recorded in a log, which is reached either through a surface or
 * through single DCs. A log set on a surface is picked up by the DCs created over it afterwards,
 * while a memory DC needs EnableDrawLog or AttachDrawLog. Both tests draw first and then read the
 * entries back in call order.
 */
#include <gtest/gtest.h>

#include "platform/gdi/draw_log.h"
#include "platform/gdi/gdi.h"

namespace {

using vantrel::gdi::DrawOp;

// A window's DCs come and go with each paint; a log set on its surface sees every one of them.
TEST(DrawLog, ASurfaceLogCollectsTheCallsOfEveryDcOverIt) {
  auto surface = std::make_shared<vantrel::gdi::Surface>(50, 20);
  auto log = std::make_shared<vantrel::gdi::DrawLog>();
  vantrel::gdi::SetSurfaceDrawLog(surface, log);
  for (int paint = 0; paint < 2; ++paint) {
    HDC dc = vantrel::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 50, 20});
    EXPECT_EQ(vantrel::gdi::GetDrawLog(dc), log);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    RECT r{1, 2, 3, 4};
    FillRect(dc, &r, brush);
    // The brush is gone before the log is read, so the entry has to hold the colour itself and not
    // depend on the handle.
    DeleteObject(brush);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, RGB(0, 128, 0));
    RECT row{0, 0, 50, 20};
    DrawTextW(dc, u"+0.35", -1, &row, DT_RIGHT | DT_END_ELLIPSIS);
    DeleteDC(dc);
  }
  // Clearing the log affects DCs created from here on; the entries already collected stay readable
  // through the shared pointer.
  vantrel::gdi::SetSurfaceDrawLog(surface, nullptr);

  auto calls = log->Calls();
  // Two paints with one fill and one text each. Selecting the font and setting the colour add no
  // entries but show up in the fields of the text call.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].op, DrawOp::FillRect);
  EXPECT_EQ(calls[0].brushColor, RGB(1, 2, 3));
  EXPECT_EQ(calls[0].rect.left, 1);
  EXPECT_EQ(calls[0].rect.bottom, 4);
  const auto& text = calls[1];
  EXPECT_EQ(text.op, DrawOp::DrawText);
  EXPECT_EQ(text.TextUtf8(), "+0.35");
  EXPECT_EQ(text.flags, DT_RIGHT | DT_END_ELLIPSIS);
  EXPECT_EQ(text.textColor, RGB(0, 128, 0));
  EXPECT_EQ(text.FontFaceUtf8(), "MS Shell Dlg");
  EXPECT_EQ(text.fontHeight, -11);
  EXPECT_EQ(text.textBox.right, 50);
  EXPECT_EQ(log->Calls(DrawOp::DrawText).size(), 2u);

  HDC later = vantrel::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 50, 20});
  EXPECT_EQ(vantrel::gdi::GetDrawLog(later), nullptr);
  DeleteDC(later);
}

TEST(DrawLog, LogsOnlyWhenEnabledAndCanBeShared) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  EXPECT_EQ(vantrel::gdi::GetDrawLog(a), nullptr);
  auto log = vantrel::gdi::EnableDrawLog(a);
  ASSERT_NE(log, nullptr);
  // Enabling a second time returns the log already there instead of starting an empty one.
  EXPECT_EQ(vantrel::gdi::EnableDrawLog(a), log);
  EXPECT_TRUE(vantrel::gdi::AttachDrawLog(b, log));
  MoveToEx(a, 0, 0, nullptr);
  LineTo(a, 5, 0);
  Rectangle(b, 0, 0, 4, 4);
  auto calls = log->Calls();
  // MoveToEx adds no entry, so only the line from a and the rectangle from b are counted.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, DrawOp::LineTo);
  EXPECT_EQ(calls[0].rect.right, 5);
  EXPECT_EQ(calls[0].penColor, RGB(0, 0, 0));
  EXPECT_EQ(calls[1].op, DrawOp::Rectangle);
  EXPECT_EQ(calls[1].brushColor, RGB(255, 255, 255));
  EXPECT_STREQ(vantrel::gdi::DrawOpName(calls[1].op), "Rectangle");
  DeleteDC(a);
  DeleteDC(b);
  EXPECT_EQ(vantrel::gdi::EnableDrawLog(a), nullptr);
}

}  // namespace
