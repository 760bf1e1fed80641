/*
 * Checks the life of GDI objects and their handles: selecting, deleting, describing and creating
 * them. Selection is an exchange, in which SelectObject returns what the DC held before, and the
 * tests use that value both as the check and to put the old object back. Bitmaps are stricter than
 * brushes, pens and fonts, because a memory DC holds them exclusively and they cannot be deleted
 * meanwhile. The failure tests expect bad handles and unsupported formats to give a failure value
 * and leave the canvas unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

namespace {

using vantrel::gdi::testing::Canvas;

TEST(SelectObject, ReturnsThePreviousObjectOfTheSameKind) {
  Canvas canvas(4, 4);
  HDC dc = canvas.dc();
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");

  // A new DC starts with the white brush, the black pen and the system font.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
  // Selecting the stock objects returns the test's own ones and takes them out of the DC, so they
  // can be deleted below.
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), font);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), canvas.bitmap());

  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(font));
}

TEST(SelectObject, ABitmapLivesInOneMemoryDcAtATime) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(first, 8, 8);
  HGDIOBJ stock = SelectObject(first, bitmap);
  ASSERT_NE(stock, nullptr);
  // The refusal must not disturb the first DC, which still returns the bitmap when the stock one
  // is put back.
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  // Selected bitmaps cannot be deleted; once out of the DC they can.
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(SelectObject(first, stock), bitmap);
  EXPECT_NE(SelectObject(second, bitmap), nullptr);
  DeleteDC(second);  // deleting the DC lets go of its bitmap
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(first);
}

TEST(SelectObject, AWindowDcTakesNoBitmap) {
  auto surface = std::make_shared<vantrel::gdi::Surface>(4, 4);
  HDC dc = vantrel::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 4, 4});
  // A window DC can serve as the model for a bitmap, but its pixels belong to the surface, so no
  // bitmap can be selected into it.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  EXPECT_EQ(GetObjectType(dc), OBJ_DC);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Every call given a handle that was deleted, never was, or is of another kind fails with its
// documented failure value and touches nothing.
TEST(Handles, DeletedBogusAndMistypedHandlesFailCleanly) {
  HBRUSH deletedBrush = CreateSolidBrush(RGB(9, 9, 9));
  ASSERT_TRUE(DeleteObject(deletedBrush));
  HDC deletedDc = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(deletedDc));
  HDC bogusDc = reinterpret_cast<HDC>(static_cast<ULONG_PTR>(0xDEAD0000));
  HFONT font = CreateFontW(-11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  // This handle is alive but names a font, so a check that only asks whether a handle exists would
  // let it through.
  HDC fontAsDc = reinterpret_cast<HDC>(font);

  Canvas canvas(4, 4);
  RECT r{0, 0, 2, 2};
  for (HDC dc : {deletedDc, bogusDc, fontAsDc, static_cast<HDC>(nullptr)}) {
    SCOPED_TRACE(reinterpret_cast<ULONG_PTR>(dc));
    // Cleared on each pass so that the error read below can only come from this SelectObject call.
    SetLastError(0);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(DrawTextW(dc, u"x", 1, &r, 0), 0);
    EXPECT_FALSE(TextOutW(dc, 0, 0, u"x", 1));
    EXPECT_EQ(SaveDC(dc), 0);
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, canvas.dc(), 0, 0, SRCCOPY));
    // The bad DC is tried as the source too. The destination is a working canvas here, and its
    // pixels are checked for white after the loop.
    EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    TEXTMETRICW tm;
    EXPECT_FALSE(GetTextMetricsW(dc, &tm));
    // This has to fail for the font handle as well, without destroying the font, which is deleted
    // properly at the end.
    EXPECT_FALSE(DeleteDC(dc));
  }
  EXPECT_EQ(SelectObject(canvas.dc(), deletedBrush), nullptr);
  EXPECT_EQ(FillRect(canvas.dc(), &r, deletedBrush), 0);
  EXPECT_FALSE(DeleteObject(deletedBrush));
  EXPECT_EQ(GetObjectType(deletedBrush), 0u);
  LOGBRUSH lb;
  EXPECT_EQ(GetObjectW(deletedBrush, sizeof lb, &lb), 0);
  EXPECT_EQ(canvas.CountOther(RECT{0, 0, 4, 4}, RGB(255, 255, 255)), 0);
  DeleteObject(font);
}

TEST(Handles, AnObjectDeletedWhileSelectedStillDrawsThroughItsDc) {
  Canvas canvas(4, 4);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ previous = SelectObject(canvas.dc(), brush);
  ASSERT_TRUE(DeleteObject(brush));
  // PatBlt takes its brush from the DC and not from a handle argument, so it still paints blue
  // although the handle is already deleted.
  EXPECT_TRUE(PatBlt(canvas.dc(), 0, 0, 2, 2, PATCOPY));
  EXPECT_EQ(canvas.Pixel(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(SelectObject(canvas.dc(), previous), brush);  // the old value, now dead
}

TEST(StockObjects, SurviveDeleteObjectAndHaveTheirColours) {
  struct Case {
    int index;
    COLORREF colour;
  };
  for (Case c : {Case{WHITE_BRUSH, RGB(255, 255, 255)}, Case{BLACK_BRUSH, RGB(0, 0, 0)},
                 Case{LTGRAY_BRUSH, RGB(192, 192, 192)}, Case{GRAY_BRUSH, RGB(128, 128, 128)},
                 Case{DKGRAY_BRUSH, RGB(64, 64, 64)}}) {
    HGDIOBJ brush = GetStockObject(c.index);
    // The call reports success yet leaves the stock brush in place, as the GetObjectW call on the
    // same handle shows.
    EXPECT_TRUE(DeleteObject(brush));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, c.colour);
  }
  LOGBRUSH null{};
  GetObjectW(GetStockObject(NULL_BRUSH), sizeof null, &null);
  EXPECT_EQ(null.lbStyle, BS_NULL);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  // Asking again gives the same handle, so stock objects can be compared by handle, as the
  // selection tests do.
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), GetStockObject(DEFAULT_GUI_FONT));
}

TEST(GetObject, DescribesFontsBitmapsBrushesAndPens) {
  LOGFONTW in{};
  in.lfHeight = -13;
  in.lfWeight = FW_BOLD;
  in.lfItalic = 1;
  // Seven units are the six letters and the terminator. The rest of the name stays zero from the
  // initialiser, which the bytewise comparison below depends on.
  std::memcpy(in.lfFaceName, u"Tahoma", 7 * sizeof(char16_t));
  HFONT font = CreateFontIndirectW(&in);
  LOGFONTW out{};
  // With no buffer the call returns the size it needs; a buffer one byte short of that gets 0 and
  // not a partial copy.
  EXPECT_EQ(GetObjectW(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTW)));
  ASSERT_EQ(GetObjectW(font, sizeof out, &out), static_cast<int>(sizeof out));
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  LOGFONTA ansi{};
  ASSERT_EQ(GetObjectA(font, sizeof ansi, &ansi), static_cast<int>(sizeof ansi));
  EXPECT_STREQ(ansi.lfFaceName, "Tahoma");
  EXPECT_EQ(ansi.lfHeight, -13);
  EXPECT_EQ(GetObjectW(font, sizeof out - 1, &out), 0);  // too small

  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 7, 5);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 7);
  EXPECT_EQ(bm.bmHeight, 5);
  // Seven pixels of 4 bytes each make 28 bytes a row.
  EXPECT_EQ(bm.bmWidthBytes, 28);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // A compatible bitmap offers no pointer to its pixels, unlike a DIB section, which reports the
  // pointer it gave its creator.
  EXPECT_EQ(bm.bmBits, nullptr);

  HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(font), OBJ_FONT);
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteObject(pen);
}

// Describes an uncompressed 32-bit image. The sign of height sets the row order in memory:
// negative puts the top row first, positive the bottom row.
BITMAPINFO Info32(LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The bits pointer holds rows in the order the header asked for; drawing and the caller's own
// writes meet in the same pixels.
TEST(CreateDIBSection, BitsFollowTheRowOrderOfTheHeader) {
  for (LONG height : {-3, 3}) {
    SCOPED_TRACE(height);
    BITMAPINFO info = Info32(2, height);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* rows = static_cast<std::uint32_t*>(bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    // Drawing coordinates count from the top for both row orders; only the place in memory
    // differs.
    SetPixel(dc, 1, 0, RGB(255, 0, 0));  // top row
    // With height -3 the top row is row 0 and the pixel is element 1. With height 3 it is row 2
    // and the pixel is element 2 * 2 + 1 = 5.
    const int topRow = height < 0 ? 0 : 2;
    EXPECT_EQ(rows[topRow * 2 + 1], 0xFFFF0000u);
    // Now the other direction: the write goes straight to memory, at element 4 for the top-down
    // image and 0 for the bottom-up one, and GetPixel must see it.
    rows[(height < 0 ? 2 : 0) * 2] = 0xFF0000FFu;  // bottom row, left: blue
    EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 0, 255));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, height);
    // Two pixels of 4 bytes in 3 rows are 24 bytes, whatever the sign of the height.
    EXPECT_EQ(ds.dsBmih.biSizeImage, 24u);
    // The section has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

TEST(CreateDIBSection, RefusesWhatItDoesNotKeep) {
  // Starts as a non-null dummy, so the check after the first refusal proves that the call cleared
  // it.
  void* bits = reinterpret_cast<void*>(1);
  BITMAPINFO eight = Info32(4, 4);
  eight.bmiHeader.biBitCount = 8;
  EXPECT_EQ(CreateDIBSection(nullptr, &eight, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  BITMAPINFO empty = Info32(0, 4);
  EXPECT_EQ(CreateDIBSection(nullptr, &empty, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // At 4 bytes a pixel this asks for 40,000,000,000 bytes, more than 32 bits can count. A size
  // that wrapped around could look small enough to allocate, so the test insists on the
  // out-of-memory error.
  BITMAPINFO huge = Info32(100000, 100000);
  SetLastError(0);
  EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

}  // namespace
