#include <gtest/gtest.h>

#include "platform/gdi/draw_log.h"
#include "tests/gdi/canvas.h"
#include "tests/gdi/quote_rows.h"

namespace {

using vantrel::gdi::DrawOp;
using vantrel::gdi::testing::Canvas;
using vantrel::gdi::testing::QuoteRow;

// A 201-pixel row: symbol in 0-50, price right-aligned in 50-110, a negative change
// right-aligned in 110-181 in dark red; the DC's state is as it was afterwards.
TEST(QuoteRow, ColumnsAlignmentAndColoursOfAWideRow) {
  Canvas canvas(220, 20);
  SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
  auto log = vantrel::gdi::EnableDrawLog(canvas.dc());
  vantrel::gdi::testing::DrawQuoteRow(canvas.dc(), RECT{0, 0, 200, 18}, QuoteRow{u"INTERNATIONAL:US", 84.12, -0.35});
  auto calls = log->Calls(DrawOp::DrawText);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].rect.right, 50);
  EXPECT_EQ(calls[0].ShownUtf8().substr(calls[0].shown.size() - 3), "...");
  EXPECT_LE(calls[0].textBox.right, 50);
  EXPECT_EQ(calls[1].ShownUtf8(), "84.12");
  EXPECT_EQ(calls[1].textBox.right, 110);
  EXPECT_EQ(calls[1].textColor, RGB(0, 0, 0));
  EXPECT_EQ(calls[2].ShownUtf8(), "-0.35");
  EXPECT_EQ(calls[2].textBox.right, 181);
  EXPECT_EQ(calls[2].textColor, RGB(155, 0, 0));
  EXPECT_EQ(calls[2].bkMode, TRANSPARENT);
  EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE);
  EXPECT_EQ(GetTextColor(canvas.dc()), RGB(0, 0, 0));
  // Dark red pixels only in the change column.
  int red = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 220; ++x) {
      COLORREF p = canvas.Pixel(x, y);
      if (GetRValue(p) > GetGValue(p) + 40) {
        ++red;
        EXPECT_GE(x, 110);
        EXPECT_LT(x, 181);
      }
    }
  EXPECT_GT(red, 10);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

}  // namespace
