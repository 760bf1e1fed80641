/*
 * Checks that drawing with one shared font gives the same pixels on several threads as on one,
 * while another thread keeps creating and deleting objects. A reference picture is drawn before
 * any thread starts, and later ones are compared with it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

namespace {

using vantrel::gdi::testing::Canvas;

// Every call has a canvas of its own, so between threads just the font and whatever GDI keeps
// globally are shared. The font is taken out of the DC before the canvas goes.
std::vector<std::uint32_t> DrawSample(HFONT font) {
  Canvas canvas(120, 20);
  SelectObject(canvas.dc(), font);
  SetTextColor(canvas.dc(), RGB(0, 0, 128));
  RECT rect{0, 0, 120, 20};
  DrawTextW(canvas.dc(), u"Day's Range: 10.5 - 12", -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  return canvas.surface().pixels;
}

// Threads draw text with one shared font while others create and delete objects: every drawing
// comes out as it does alone, and the handle table stays consistent.
TEST(GdiThreads, TextAndObjectsFromManyThreads) {
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  const std::vector<std::uint32_t> expected = DrawSample(font);
  std::atomic<int> mismatches{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        if (DrawSample(font) != expected) ++mismatches;
      }
    });
  }
  threads.emplace_back([&] {
    // The size counts up to 40 and starts again at 1, so it is never 0, which would ask for the
    // default height.
    for (int size = 8; !stop.load(); size = size % 40 + 1) {
      HFONT other = CreateFontW(-size, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
      HBRUSH brush = CreateSolidBrush(RGB(size, 0, 0));
      Canvas canvas(8, 8);
      SelectObject(canvas.dc(), other);
      RECT r{0, 0, 8, 8};
      FillRect(canvas.dc(), &r, brush);
      DrawTextW(canvas.dc(), u"x", 1, &r, 0);
      SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
      DeleteObject(brush);
      DeleteObject(other);
      // The brush is already deleted, so its old handle must be refused even while other threads
      // are busy with GDI.
      EXPECT_FALSE(DeleteObject(brush));
    }
  });
  for (int t = 0; t < 4; ++t) threads[static_cast<std::size_t>(t)].join();
  // The last thread loops until this is set, so joining it any earlier would hang. Stopping it
  // after the drawing threads are done keeps objects changing for as long as they draw.
  stop = true;
  threads.back().join();
  EXPECT_EQ(mismatches.load(), 0);
  DeleteObject(font);
}

}  // namespace
