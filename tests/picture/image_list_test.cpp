// Image lists as the options page fills them: flag bitmaps from resources, each image the top
// rows of a taller bitmap, drawn by index.
#include <gtest/gtest.h>

#include "image_builders.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon/icon.h"
#include "platform/user/icon/image_list.h"
#include "platform/res/resources.h"
#include "resource_ids.h"
#include "tests/gdi/canvas.h"

namespace vantrel::picture::testing {
namespace {

using gdi::testing::Canvas;

// A colour that none of the images here contain, so a pixel that still has it was not painted.
constexpr COLORREF kBackground = RGB(10, 20, 30);

// Swaps the channel order and drops alpha: 0xFFFF0000 becomes the COLORREF 0x000000FF, red in
// both.
COLORREF ColourOf(std::uint32_t pixel) {
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

// CreateBitmap copies the pixels, so the vector may end with this function. Rows of 32 bit pixels
// need no padding, which lets the grid's pixels go in unchanged.
UniqueGdi<HBITMAP> BitmapOf(const Grid& grid) {
  const std::vector<std::uint32_t> pixels = grid.Pixels();
  return UniqueGdi<HBITMAP>(CreateBitmap(grid.width(), grid.height(), 1, 32, pixels.data()));
}

TEST(ImageList, HoldsTheTopRowsOfEachFlagBitmap) {
  // The list's images are 12 rows tall while the bitmap has more, so the code line below the flag
  // must be cut off.
  const UniqueImageList list(ImageList_Create(17, 12, ILC_COLOR8 | ILC_MASK, 11, 10));
  ASSERT_NE(list.get(), nullptr);
  HBITMAP flag = static_cast<HBITMAP>(
      LoadImageW(res::ThisModule(), MAKEINTRESOURCEW(kFlagBitmap), IMAGE_BITMAP, 0, 0, LR_SHARED));
  ASSERT_NE(flag, nullptr);
  // Adding the same bitmap twice gives two images, and the second is drawn below to show that an
  // index above 0 finds its own pixels.
  EXPECT_EQ(ImageList_Add(list.get(), flag, nullptr), 0);
  EXPECT_EQ(ImageList_Add(list.get(), flag, nullptr), 1);
  EXPECT_EQ(ImageList_GetImageCount(list.get()), 2);

  Canvas canvas(20, 20, kBackground);
  ASSERT_TRUE(ImageList_Draw(list.get(), 1, canvas.dc(), 1, 2, ILD_NORMAL));
  const std::shared_ptr<gdi::Surface> source = gdi::GetBitmapSurface(flag);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The 17 x 12 image drawn at (1, 2) covers columns 1 to 17 and rows 2 to 13; the rest of the
      // canvas must stay as it was.
      const bool inside = x >= 1 && x < 18 && y >= 2 && y < 14;
      const COLORREF expected = inside ? ColourOf(source->at(x - 1, y - 2)) : kBackground;
      ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
    }
  }
}

// With one image in the list, 1 is the first index past the end. That and a negative index must
// both fail without painting.
TEST(ImageList, DrawsNothingForAnIndexPastItsImages) {
  const UniqueImageList list(ImageList_Create(2, 2, ILC_COLOR8 | ILC_MASK, 1, 1));
  const UniqueGdi<HBITMAP> bitmap = BitmapOf(Grid{{"xx", "xx"}, {{'x', 0xFFFF0000}}});
  ASSERT_EQ(ImageList_Add(list.get(), bitmap.get(), nullptr), 0);
  Canvas canvas(2, 2, kBackground);
  EXPECT_FALSE(ImageList_Draw(list.get(), 1, canvas.dc(), 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(list.get(), -1, canvas.dc(), 0, 0, ILD_NORMAL));
  EXPECT_EQ(canvas.CountOther(RECT{0, 0, 2, 2}, kBackground), 0);
}

TEST(ImageList, AWideBitmapAddsOneImagePerColumnAndAMaskMakesPixelsClear) {
  // Created with room for no images, so the first add has to make space.
  const UniqueImageList list(ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 0, 4));
  const UniqueGdi<HBITMAP> strip = BitmapOf(
      Grid{{"rgbwk"}, {{'r', 0xFFFF0000}, {'g', 0xFF00FF00}, {'b', 0xFF0000FF}, {'w', 0xFFFFFFFF}, {'k', 0xFF000000}}});
  // White mask pixels are clear. Cut into pairs, the mask reads 01 for red and green and 10 for
  // blue and white.
  const UniqueGdi<HBITMAP> mask = BitmapOf(Grid{{"01100"}, {{'1', 0xFFFFFFFF}, {'0', 0xFF000000}}});
  ASSERT_EQ(ImageList_Add(list.get(), strip.get(), mask.get()), 0);
  EXPECT_EQ(ImageList_GetImageCount(list.get()), 2);  // the fifth column is left over

  // Each row gives the two pixels expected for one style. Image 1 hides its blue pixel when the
  // mask applies, shows it under ILD_IMAGE, which ignores the mask, and turns into the mask itself
  // under ILD_MASK.
  const struct {
    int index;
    UINT style;
    COLORREF left, right;
  } cases[] = {
      {0, ILD_NORMAL, RGB(255, 0, 0), kBackground},
      {1, ILD_TRANSPARENT, kBackground, RGB(255, 255, 255)},
      {1, ILD_IMAGE, RGB(0, 0, 255), RGB(255, 255, 255)},
      {1, ILD_MASK, RGB(255, 255, 255), RGB(0, 0, 0)},
  };
  for (const auto& c : cases) {
    // A fresh canvas per case, so that a clear pixel shows the background and not the previous
    // case's drawing.
    Canvas canvas(2, 1, kBackground);
    ASSERT_TRUE(ImageList_Draw(list.get(), c.index, canvas.dc(), 0, 0, c.style));
    EXPECT_EQ(canvas.Pixel(0, 0), c.left) << c.index << " " << c.style;
    EXPECT_EQ(canvas.Pixel(1, 0), c.right) << c.index << " " << c.style;
  }

  // A background colour fills the masked pixels under ILD_NORMAL, not under ILD_TRANSPARENT.
  EXPECT_EQ(ImageList_SetBkColor(list.get(), RGB(1, 2, 3)), CLR_NONE);
  Canvas filled(2, 1, kBackground), clear(2, 1, kBackground);
  // Image 0 has its right pixel masked, so the two styles differ at x = 1.
  ImageList_Draw(list.get(), 0, filled.dc(), 0, 0, ILD_NORMAL);
  ImageList_Draw(list.get(), 0, clear.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(filled.Pixel(1, 0), RGB(1, 2, 3));
  EXPECT_EQ(clear.Pixel(1, 0), kBackground);
}

// The colour key stands in for a mask bitmap: the magenta middle pixel becomes clear and the red
// ones beside it stay.
TEST(ImageList, AddMaskedTakesAColourAsTheMask) {
  const UniqueImageList list(ImageList_Create(3, 1, ILC_COLOR8 | ILC_MASK, 1, 1));
  const UniqueGdi<HBITMAP> bitmap = BitmapOf(Grid{{"rmr"}, {{'r', 0xFFFF0000}, {'m', 0xFFFF00FF}}});
  ASSERT_EQ(ImageList_AddMasked(list.get(), bitmap.get(), RGB(255, 0, 255)), 0);
  Canvas canvas(3, 1, kBackground);
  ASSERT_TRUE(ImageList_Draw(list.get(), 0, canvas.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(1, 0), kBackground);
}

TEST(ImageList, WithoutMaskEveryPixelIsDrawn) {
  const UniqueImageList list(ImageList_Create(2, 2, ILC_COLOR8, 1, 1));
  const UniqueGdi<HBITMAP> bitmap = BitmapOf(Grid{{"rr"}, {{'r', 0xFFFF0000}}});  // one row short
  // An all-white mask would make the whole image clear if it were used. The list was created
  // without ILC_MASK, so it must have no effect.
  const UniqueGdi<HBITMAP> mask = BitmapOf(Grid{{"11"}, {{'1', 0xFFFFFFFF}}});
  ASSERT_EQ(ImageList_Add(list.get(), bitmap.get(), mask.get()), 0);
  Canvas canvas(2, 2, kBackground);
  ASSERT_TRUE(ImageList_Draw(list.get(), 0, canvas.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(canvas.Pixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(1, 1), RGB(0, 0, 0));  // the row the bitmap lacks
}

// Failures are told by a null list or by index -1. The list is a raw handle here because the test
// destroys it itself and then goes on using the stale value.
TEST(ImageList, RefusesBadListsSizesAndBitmaps) {
  EXPECT_EQ(ImageList_Create(0, 12, ILC_MASK, 1, 1), nullptr);
  EXPECT_EQ(ImageList_Create(17, 20000, ILC_MASK, 1, 1), nullptr);
  HIMAGELIST list = ImageList_Create(4, 4, ILC_MASK, 1, 1);
  // Three columns are less than one image of width 4, so there is nothing to add.
  const UniqueGdi<HBITMAP> narrow = BitmapOf(Grid{{"rrr"}, {{'r', 0xFFFF0000}}});
  EXPECT_EQ(ImageList_Add(list, narrow.get(), nullptr), -1);
  EXPECT_EQ(ImageList_Add(list, reinterpret_cast<HBITMAP>(0x1234), nullptr), -1);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_TRUE(ImageList_Destroy(list));
  // A second destroy, and the calls after it, must recognise that the handle no longer names a
  // list.
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_EQ(ImageList_Add(list, narrow.get(), nullptr), -1);
}

}  // namespace
}  // namespace vantrel::picture::testing
