/*
 * Checks what the drawing calls leave in the pixels: fills, outlines, lines, block copies,
 * stretching and alpha blending. The tests draw on small canvases and compare either single pixels
 * or the whole canvas, which Picture turns into rows of text. Canvases made without a colour are
 * expected to start out white, so '.' in a picture means untouched or painted white.
 */
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

namespace {

using vantrel::gdi::testing::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Reads the canvas as rows of characters: '.' background, '#' other.
std::vector<std::string> Picture(const Canvas& canvas, COLORREF background) {
  std::vector<std::string> rows;
  for (int y = 0; y < canvas.surface().height; ++y) {
    std::string row;
    // Every colour other than the background becomes '#', so tests that care which colour was
    // drawn also check single pixels.
    for (int x = 0; x < canvas.surface().width; ++x) row += canvas.Pixel(x, y) == background ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

TEST(FillRect, FillsTheRectangleLeavingRightAndBottomOut) {
  Canvas canvas(6, 5);
  HBRUSH red = CreateSolidBrush(kRed);
  // Columns 1 to 3 and rows 1 to 2 are painted; column 4 and row 3 are the excluded edges.
  RECT r{1, 1, 4, 3};
  EXPECT_NE(FillRect(canvas.dc(), &r, red), 0);
  EXPECT_EQ(Picture(canvas, kWhite), (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
  EXPECT_EQ(canvas.Pixel(2, 2), kRed);
  RECT inverted{4, 4, 1, 1};  // drawn as given: nothing
  FillRect(canvas.dc(), &inverted, red);
  // Had the corners been swapped into order, the fill would have covered rows 1 to 3. Rows 1 and 2
  // are red already, so row 3 is where it would show.
  EXPECT_EQ(canvas.CountOther(RECT{0, 3, 6, 5}, kWhite), 0);
  DeleteObject(red);
}

TEST(FillRect, ClipsAtTheSurfaceEdge) {
  Canvas canvas(4, 4);
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT over{-10, 2, 100, 100};
  EXPECT_NE(FillRect(canvas.dc(), &over, blue), 0);
  EXPECT_EQ(Picture(canvas, kWhite), (std::vector<std::string>{"....", "....", "####", "####"}));
  RECT outside{10, 10, 20, 20};
  // A fill that is clipped away entirely still counts as a success.
  EXPECT_NE(FillRect(canvas.dc(), &outside, blue), 0);
  DeleteObject(blue);
}

TEST(FillRect, TakesSystemColourIndexPlusOne) {
  // The windowing layer sets the colours; here the drawing layer is tested on its own.
  vantrel::gdi::SetSysColorSource([](int index) -> COLORREF { return index == 5 ? RGB(10, 20, 30) : 0; });
  Canvas canvas(2, 2);
  RECT r{0, 0, 2, 2};
  // A brush argument this small is not a handle but a system colour index plus one, so 6 asks the
  // colour source for index 5. The offset keeps index 0 apart from a null brush.
  EXPECT_NE(FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(5 + 1))), 0);
  EXPECT_EQ(canvas.Pixel(1, 1), RGB(10, 20, 30));
}

TEST(Rectangle, OutlinesWithThePenAndFillsWithTheBrush) {
  Canvas canvas(7, 6);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  SelectObject(canvas.dc(), pen);
  SelectObject(canvas.dc(), brush);
  // The box covers columns 1 to 5 and rows 1 to 4. The one-pixel pen takes the outermost of these,
  // which leaves columns 2 to 4 and rows 2 to 3 to the brush.
  EXPECT_TRUE(Rectangle(canvas.dc(), 1, 1, 6, 5));
  EXPECT_EQ(Picture(canvas, kWhite), (std::vector<std::string>{".......", ".#####.", ".#####.", ".#####.", ".#####.", "......."}));
  EXPECT_EQ(canvas.Pixel(1, 1), kRed);
  EXPECT_EQ(canvas.Pixel(5, 4), kRed);
  EXPECT_EQ(canvas.Pixel(2, 2), kBlue);
  EXPECT_EQ(canvas.Pixel(4, 3), kBlue);

  // A null brush leaves the inside alone.
  SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
  // The inside is blue from the first call, so it is painted white before the second one; any
  // pixel that call fills would then be counted.
  RECT inside{2, 2, 5, 4};
  FillRect(canvas.dc(), &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Rectangle(canvas.dc(), 1, 1, 6, 5);
  EXPECT_EQ(canvas.CountOther(inside, kWhite), 0);
  // The stock pen and brush go back in first, so the DC no longer holds the two objects about to
  // be deleted.
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(LineTo, DrawsUpToButNotIncludingTheEndPoint) {
  Canvas canvas(6, 4);
  MoveToEx(canvas.dc(), 0, 1, nullptr);
  EXPECT_TRUE(LineTo(canvas.dc(), 5, 1));
  // The first line stops at column 4. Pixel 5,1 comes from this one, which starts at the end point
  // of the first, covers rows 1 and 2 and leaves 5,3 blank.
  EXPECT_TRUE(LineTo(canvas.dc(), 5, 3));
  EXPECT_EQ(Picture(canvas, kWhite), (std::vector<std::string>{"......", "######", ".....#", "......"}));
  POINT at{};
  GetCurrentPositionEx(canvas.dc(), &at);
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(at.y, 3);
}

TEST(LineTo, ANullPenDrawsNothingButMoves) {
  Canvas canvas(4, 4);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 3, 3);
  EXPECT_EQ(canvas.CountOther(RECT{0, 0, 4, 4}, kWhite), 0);
}

TEST(BitBlt, CopiesPixelsBetweenDcsClippedToTheDestination) {
  Canvas source(4, 4, kBlue);
  // One red pixel marks the source's corner, so the test can tell where that corner lands.
  SetPixel(source.dc(), 0, 0, kRed);
  Canvas dest(5, 5);
  // Only 2 by 2 of the 4 by 4 block fits, at 3,3 to 4,4; the rest falls off the destination and
  // the call still succeeds.
  EXPECT_TRUE(BitBlt(dest.dc(), 3, 3, 4, 4, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dest.Pixel(3, 3), kRed);
  EXPECT_EQ(dest.Pixel(4, 4), kBlue);
  EXPECT_EQ(dest.Pixel(2, 2), kWhite);
  EXPECT_EQ(dest.CountOther(RECT{0, 0, 5, 3}, kWhite), 0);
}

TEST(BitBlt, OverlappingCopyWithinOneDcReadsTheOriginalPixels) {
  Canvas canvas(4, 1);
  for (int x = 0; x < 4; ++x) SetPixel(canvas.dc(), x, 0, RGB(x * 10, 0, 0));
  // Copying left to right in place would carry pixel 0 along the whole row and give 0, 0, 0. The
  // expected 0, 10, 20 needs the source read before it is overwritten.
  EXPECT_TRUE(BitBlt(canvas.dc(), 1, 0, 3, 1, canvas.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.Pixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Pixel(2, 0), RGB(10, 0, 0));
  EXPECT_EQ(canvas.Pixel(3, 0), RGB(20, 0, 0));
}

TEST(BitBlt, RasterOperations) {
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  // The operations work bit by bit on each channel of source 0F F0 33 and destination FF 0F 22.
  // SRCAND gives 0F 00 22, SRCPAINT FF FF 33 and SRCINVERT F0 FF 11. DSTINVERT ignores the source
  // and flips the destination to 00 F0 DD.
  for (Case c : {Case{SRCCOPY, RGB(0x0F, 0xF0, 0x33)}, Case{SRCAND, RGB(0x0F, 0x00, 0x22)},
                 Case{SRCPAINT, RGB(0xFF, 0xFF, 0x33)}, Case{SRCINVERT, RGB(0xF0, 0xFF, 0x11)},
                 Case{BLACKNESS, RGB(0, 0, 0)}, Case{WHITENESS, RGB(255, 255, 255)},
                 Case{DSTINVERT, RGB(0x00, 0xF0, 0xDD)}}) {
    SCOPED_TRACE(c.rop);
    Canvas source(1, 1, RGB(0x0F, 0xF0, 0x33));
    Canvas dest(1, 1, RGB(0xFF, 0x0F, 0x22));
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(dest.Pixel(0, 0), c.expected);
  }
}

// What a picture's flipped source rectangle (0, height, width, -height) relies on.
TEST(StretchBlt, ANegativeSourceHeightTurnsTheImageUpsideDown) {
  Canvas source(2, 3);
  SetPixel(source.dc(), 0, 0, kRed);
  Canvas dest(4, 6);
  // The source starts at y 3 and runs upwards, so its row 2 lands at the top and row 0 at the
  // bottom. Doubling in both directions turns the red pixel at 0,0 into the 2 by 2 block at the
  // bottom left.
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 4, 6, source.dc(), 0, 3, 2, -3, SRCCOPY));
  EXPECT_EQ(Picture(dest, kWhite), (std::vector<std::string>{"....", "....", "....", "....", "##..", "##.."}));
}

TEST(AlphaBlend, BlendsPremultipliedSourceOverTheDestination) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<std::uint32_t*>(bits);
  pixels[0] = 0x00000000u;  // transparent
  pixels[1] = 0x80800000u;  // red at half coverage, premultiplied
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, dib);
  Canvas dest(2, 1, kBlue);
  // A constant alpha of 255 leaves the source's own alpha as the only weight.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(dest.dc(), 0, 0, 2, 1, source, 0, 0, 2, 1, blend));
  EXPECT_EQ(dest.Pixel(0, 0), kBlue);
  COLORREF mixed = dest.Pixel(1, 0);
  // The premultiplied source is added as it is, and the destination is scaled by what alpha leaves
  // over: red is 128 + 0, blue is 0 + 255 * (255 - 128) / 255 = 127. The tolerance of 1 allows for
  // rounding.
  EXPECT_NEAR(GetRValue(mixed), 128, 1);
  EXPECT_NEAR(GetBValue(mixed), 127, 1);
  EXPECT_FALSE(AlphaBlend(dest.dc(), 0, 0, 2, 1, source, 1, 0, 2, 1, blend));  // source past its bitmap
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(dib);
}

}  // namespace
