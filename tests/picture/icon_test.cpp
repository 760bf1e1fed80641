// Icons: groups loaded by size from the test program's own resources, shared handles, icons
// made from bitmaps and resource bytes, and DrawIconEx with alpha and with an AND mask.
#include <gtest/gtest.h>

#include "image_builders.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon/icon.h"
#include "platform/res/resources.h"
#include "resource_ids.h"
#include "tests/gdi/canvas.h"

namespace vantrel::picture::testing {
namespace {

using gdi::testing::Canvas;

// The three channels differ and none is 0 or 255, so swapped channels show, and kept, inverted and
// overwritten pixels can be told apart.
constexpr COLORREF kBackground = RGB(10, 20, 30);

HINSTANCE Self() { return res::ThisModule(); }

// The zeros are also what Look returns when GetIconInfo fails, so a bad handle shows up as a width
// of 0.
struct IconLook {
  int width = 0;
  int height = 0;
  COLORREF centre = 0;
};

// The icon's size and the colour it draws at its centre, from GetIconInfo.
IconLook Look(HICON icon) {
  // GetIconInfo hands out new bitmaps that the caller must delete, hence the two DeleteObject
  // calls. The size is read from the colour bitmap, so this helper suits only icons that have one.
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
  Canvas canvas(bitmap.bmWidth, bitmap.bmHeight, kBackground);
  // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, which is exactly
  // the size of the canvas.
  DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, bitmap.bmHeight, canvas.Pixel(bitmap.bmWidth / 2, bitmap.bmHeight / 2)};
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// The group holds a red 16, a green 32 and a blue 48 image, so the centre colour tells which was
// chosen. Icons from LoadIconW are shared, so the test does not destroy this one.
TEST(IconResources, LoadIconTakesTheImageNearestTheSystemSize) {
  HICON icon = LoadIconW(Self(), MAKEINTRESOURCEW(kThreeSizesIcon));
  ASSERT_NE(icon, nullptr);
  const IconLook look = Look(icon);
  EXPECT_EQ(look.width, 32);
  EXPECT_EQ(look.centre, kGreen);
}

TEST(IconResources, LoadIconScalesASmallerImageToTheSystemSize) {
  HICON icon = LoadIconW(Self(), MAKEINTRESOURCEW(kSmallIcon));
  ASSERT_NE(icon, nullptr);
  Canvas canvas(32, 32, kBackground);
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  // The clear top-left pixel of the 16 x 16 image is now 2 x 2.
  EXPECT_EQ(canvas.CountOther(RECT{0, 0, 2, 2}, kBackground), 0);
  // The two leftmost columns are left out for the whole height, and everything to the right of
  // them must be yellow.
  EXPECT_EQ(canvas.CountOther(RECT{2, 0, 32, 32}, RGB(255, 255, 0)), 0);
}

// The size shows what was asked for and the colour shows which image it came from: a 20 x 20 icon
// with a red centre was made from the 16 x 16 image. Without LR_SHARED each call gives an icon of
// the caller's own, so the loop destroys it.
TEST(IconResources, LoadImageTakesTheSizeAskedFor) {
  const struct {
    int cx, cy;
    UINT flags;
    IconLook expected;
  } cases[] = {
      {16, 16, 0, {16, 16, kRed}},
      {48, 48, 0, {48, 48, kBlue}},
      {0, 0, 0, {32, 32, kGreen}},               // the resource's own size, of the image nearest 32
      {0, 0, LR_DEFAULTSIZE, {32, 32, kGreen}},
      {20, 20, 0, {20, 20, kRed}},               // nearest is 16, made at 20
      {24, 24, 0, {24, 24, kGreen}},             // 16 and 32 as near: the larger
      {40, 40, 0, {40, 40, kBlue}},
  };
  for (const auto& c : cases) {
    HICON icon = static_cast<HICON>(LoadImageW(Self(), MAKEINTRESOURCEW(kThreeSizesIcon), IMAGE_ICON, c.cx, c.cy, c.flags));
    ASSERT_NE(icon, nullptr) << c.cx;
    const IconLook look = Look(icon);
    EXPECT_EQ(look.width, c.expected.width) << c.cx;
    EXPECT_EQ(look.height, c.expected.height) << c.cx;
    EXPECT_EQ(look.centre, c.expected.centre) << c.cx;
    EXPECT_TRUE(DestroyIcon(icon));
  }
}

TEST(IconResources, SharedIconsAreOneHandleThatDestroyLeavesAlone) {
  HICON first = LoadIconW(Self(), MAKEINTRESOURCEW(kThreeSizesIcon));
  HICON second = LoadIconW(Self(), MAKEINTRESOURCEW(kThreeSizesIcon));
  EXPECT_EQ(first, second);
  // Destroying a shared icon reports success but has no effect, so the handle must still draw at
  // 32 afterwards.
  EXPECT_TRUE(DestroyIcon(first));
  EXPECT_EQ(Look(first).width, 32);

  // Shared at its own size is another image than shared at the system's: the small icon shows it.
  HICON ownSize = static_cast<HICON>(LoadImageW(Self(), MAKEINTRESOURCEW(kSmallIcon), IMAGE_ICON, 0, 0, LR_SHARED));
  HICON systemSize = LoadIconW(Self(), MAKEINTRESOURCEW(kSmallIcon));
  EXPECT_EQ(Look(ownSize).width, 16);
  EXPECT_EQ(Look(systemSize).width, 32);

  // Without LR_SHARED the same image gets a separate handle. This one really is destroyed, so a
  // second DestroyIcon must fail.
  HICON own = static_cast<HICON>(LoadImageW(Self(), MAKEINTRESOURCEW(kThreeSizesIcon), IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(own, first);
  EXPECT_TRUE(DestroyIcon(own));
  EXPECT_FALSE(DestroyIcon(own));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
}

TEST(IconResources, MissingResourcesFailWithTheLookupError) {
  // Clears any error left by an earlier call, so the code checked next must come from this lookup.
  SetLastError(0);
  EXPECT_EQ(LoadIconW(Self(), MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // The bitmap is no icon group.
  EXPECT_EQ(LoadIconW(Self(), MAKEINTRESOURCEW(kFlagBitmap)), nullptr);
  // The same id loads through Self(), so a null module must not fall back to the program's own
  // resources.
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(kThreeSizesIcon)), nullptr);
  EXPECT_EQ(LoadImageW(Self(), MAKEINTRESOURCEW(kThreeSizesIcon), IMAGE_CURSOR, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST(BitmapResources, LoadImageGivesTheBitmapAtItsOwnSizeAndSharesIt) {
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(Self(), MAKEINTRESOURCEW(kFlagBitmap), IMAGE_BITMAP, 0, 0, LR_SHARED));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
  EXPECT_EQ(info.bmWidth, 17);
  EXPECT_EQ(info.bmHeight, 19);
  // Surface pixels are ARGB, unlike COLORREF, which keeps red in the low byte. This value is an
  // opaque dark blue.
  EXPECT_EQ(gdi::GetBitmapSurface(bitmap)->at(0, 0), 0xFF000080u);
  EXPECT_EQ(LoadImageW(Self(), MAKEINTRESOURCEW(kFlagBitmap), IMAGE_BITMAP, 0, 0, LR_SHARED), bitmap);

  // A shared bitmap the caller deleted anyway is loaded again.
  EXPECT_TRUE(DeleteObject(bitmap));
  HBITMAP again = static_cast<HBITMAP>(LoadImageW(Self(), MAKEINTRESOURCEW(kFlagBitmap), IMAGE_BITMAP, 0, 0, LR_SHARED));
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(GetObjectType(again), OBJ_BITMAP);
}

// Each axis is handled separately: 34 doubles the width of 17, and the 0 keeps the height of 19.
TEST(BitmapResources, LoadImageStretchesToASizeAndMakesDibSections) {
  HBITMAP stretched =
      static_cast<HBITMAP>(LoadImageW(Self(), MAKEINTRESOURCEW(kFlagBitmap), IMAGE_BITMAP, 34, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(stretched, nullptr);
  DIBSECTION dib{};
  // GetObjectW fills a whole DIBSECTION only for a DIB section. For an ordinary bitmap it returns
  // the size of a BITMAP, so the returned size proves the kind.
  ASSERT_EQ(GetObjectW(stretched, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
  EXPECT_EQ(dib.dsBm.bmWidth, 34);
  EXPECT_EQ(dib.dsBm.bmHeight, 19);
  EXPECT_GT(dib.dsBmih.biHeight, 0);  // bottom-up
  EXPECT_EQ(gdi::GetBitmapSurface(stretched)->at(33, 0), 0xFFCC0000u);
  DeleteObject(stretched);
}

// Icons from bytes and bitmaps, and how they draw.

HICON FromGrid(const Grid& grid, int bitCount) {
  // The bytes are an icon image as a resource holds it, with no directory in front. Sizes of 0
  // with no flags keep the grid's own size, and the caller destroys the icon.
  Bytes image = MakeIconImage(grid, bitCount);
  return CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, kIconResourceVersion, 0, 0, 0);
}

// Alpha 0x80 is 128 of 255, so red over white keeps red at 255 and leaves 127 of the white in
// green and blue. The tolerance of 1 allows for rounding in the blend.
TEST(DrawIcon, BlendsAnAlphaIcon) {
  const Grid grid{{"-h", "xx"}, {{'-', 0}, {'h', 0x80FF0000}, {'x', 0xFF0000FF}}};
  HICON icon = FromGrid(grid, 32);
  Canvas canvas(2, 2, RGB(255, 255, 255));
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 255, 255));
  const COLORREF half = canvas.Pixel(1, 0);
  EXPECT_EQ(GetRValue(half), 255);
  EXPECT_NEAR(GetGValue(half), 127, 1);
  EXPECT_NEAR(GetBValue(half), 127, 1);
  EXPECT_EQ(canvas.Pixel(0, 1), RGB(0, 0, 255));
  DestroyIcon(icon);
}

TEST(DrawIcon, AndsTheMaskAndXorsTheColour) {
  // '-' keeps the screen (mask set, black), 'i' inverts it (mask set, white), 'x' is drawn.
  const Grid grid{{"-ix"}, {{'-', 0x00000000}, {'i', 0x00FFFFFF}, {'x', 0xFF00FF00}}};
  // At 24 bits there is no alpha to blend with, so the mask decides. The builder sets it where the
  // grid's alpha is 0, which covers both '-' and 'i'.
  HICON icon = FromGrid(grid, 24);
  const COLORREF inverted = RGB(255 - 10, 255 - 20, 255 - 30);
  // DI_NORMAL ANDs the mask and then XORs the colour, so 'i' turns 10 into 10 ^ 255 = 245. DI_MASK
  // alone shows the mask, white where set. DI_IMAGE alone copies the colours, so '-' comes out
  // black instead of keeping the screen.
  const struct {
    UINT flags;
    COLORREF expected[3];
  } cases[] = {
      {DI_NORMAL, {kBackground, inverted, kGreen}},
      {DI_MASK, {RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)}},
      {DI_IMAGE, {RGB(0, 0, 0), RGB(255, 255, 255), kGreen}},
  };
  for (const auto& c : cases) {
    Canvas canvas(3, 1, kBackground);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, c.flags));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.Pixel(x, 0), c.expected[x]) << "flags " << c.flags << " pixel " << x;
  }
  DestroyIcon(icon);
}

// The 2 x 1 icon is drawn 4 x 2 at (1, 1), so each of its pixels covers a 2 x 2 block. The brush
// shows through the clear left block, and the corners checked last prove that it fills no more
// than the icon's rectangle.
TEST(DrawIcon, StretchesAndFillsWithTheFlickerFreeBrush) {
  const Grid grid{{"-x"}, {{'-', 0}, {'x', 0xFF0000FF}}};
  HICON icon = FromGrid(grid, 32);
  Canvas canvas(6, 3, kBackground);
  HBRUSH brush = CreateSolidBrush(RGB(200, 200, 200));
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 1, 1, icon, 4, 2, 0, brush, DI_NORMAL));
  EXPECT_EQ(canvas.CountOther(RECT{1, 1, 3, 3}, RGB(200, 200, 200)), 0);
  EXPECT_EQ(canvas.CountOther(RECT{3, 1, 5, 3}, kBlue), 0);
  EXPECT_EQ(canvas.Pixel(0, 0), kBackground);
  EXPECT_EQ(canvas.Pixel(5, 2), kBackground);
  DeleteObject(brush);
  DestroyIcon(icon);
}

// The icon is only 2 x 2, but with DI_DEFAULTSIZE a width of 0 means the system's 32.
TEST(DrawIcon, DefaultSizeIsTheSystemsUnlessItsOwn) {
  const Grid grid{{"xx", "xx"}, {{'x', 0xFF0000FF}}};
  HICON icon = FromGrid(grid, 32);
  Canvas canvas(40, 40, kBackground);
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE));
  EXPECT_EQ(canvas.InkBox(kBackground).right, 32);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  DestroyIcon(icon);
}

TEST(DrawIcon, RefusesWhatIsNoIcon) {
  Canvas canvas(2, 2, kBackground);
  // The handle is an invented number, so it has to be refused by looking it up and not by
  // following it as a pointer.
  EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, reinterpret_cast<HICON>(0x1234), 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
  EXPECT_FALSE(DestroyIcon(nullptr));
  ICONINFO info{};
  EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(0x1234), &info));
}

// A 32-bit bitmap of the grid's colours, through a DC.
HBITMAP BitmapOf(const Grid& grid) {
  // The alpha byte goes into the bitmap with the colours, which the alpha test below depends on.
  // The caller deletes the bitmap.
  const std::vector<std::uint32_t> pixels = grid.Pixels();
  return CreateBitmap(grid.width(), grid.height(), 1, 32, pixels.data());
}

TEST(IconFromBitmaps, TheMaskDecidesWhenTheColourHasNoAlphaOfItsOwn) {
  // A colour bitmap as CreateCompatibleBitmap makes them: alpha 0xFF everywhere.
  const Grid colour{{"rg", "bw"}, {{'r', 0xFFFF0000}, {'g', 0xFF00FF00}, {'b', 0xFF0000FF}, {'w', 0xFFFFFFFF}}};
  const Grid mask{{"10", "00"}, {{'1', 0xFFFFFFFF}, {'0', 0xFF000000}}};
  ICONINFO info{TRUE, 0, 0, BitmapOf(mask), BitmapOf(colour)};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  Canvas canvas(2, 2, kBackground);
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  // The masked pixel's colour is red: XORed onto the screen.
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(255 ^ 10, 20, 30));
  EXPECT_EQ(canvas.Pixel(1, 0), kGreen);
  EXPECT_EQ(canvas.Pixel(1, 1), RGB(255, 255, 255));

  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(icon, &back));
  EXPECT_TRUE(back.fIcon);
  // An icon's hotspot is its centre, 2 / 2 = 1, whatever ICONINFO asked for; here it asked for 0.
  EXPECT_EQ(back.xHotspot, 1u);
  EXPECT_EQ(gdi::GetBitmapSurface(back.hbmMask)->at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(gdi::GetBitmapSurface(back.hbmMask)->at(1, 0), 0xFF000000u);
  EXPECT_EQ(gdi::GetBitmapSurface(back.hbmColor)->at(1, 1), 0xFFFFFFFFu);
  // The icon keeps its own copies and GetIconInfo makes new ones, so all four bitmaps are the
  // test's to delete.
  for (HBITMAP b : {back.hbmMask, back.hbmColor, info.hbmMask, info.hbmColor}) DeleteObject(b);
  DestroyIcon(icon);
}

// The mask is black throughout and by itself would draw both pixels. The first one keeps the
// background only because its alpha of 0 takes precedence.
TEST(IconFromBitmaps, AlphaThatVariesIsUsed) {
  const Grid colour{{"hx"}, {{'h', 0x00FF0000}, {'x', 0xFF0000FF}}};
  const Grid mask{{"00"}, {{'0', 0xFF000000}}};
  ICONINFO info{TRUE, 0, 0, BitmapOf(mask), BitmapOf(colour)};
  HICON icon = CreateIconIndirect(&info);
  Canvas canvas(2, 1, kBackground);
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.Pixel(0, 0), kBackground);
  EXPECT_EQ(canvas.Pixel(1, 0), kBlue);
  for (HBITMAP b : {info.hbmMask, info.hbmColor}) DeleteObject(b);
  DestroyIcon(icon);
}

// With no colour bitmap the mask is twice the icon's height, so two rows give an icon one pixel
// high. The columns pair up as AND and XOR: 1 and 0 keep, 1 and 1 invert, 0 and 0 give black, 0
// and 1 give white.
TEST(IconFromBitmaps, AMonochromeIconIsItsTwoMasks) {
  // Top half AND, bottom half XOR: keep, invert, black, white.
  const Grid masks{{"1100", "0101"}, {{'1', 0xFFFFFFFF}, {'0', 0xFF000000}}};
  ICONINFO info{TRUE, 0, 0, BitmapOf(masks), nullptr};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  Canvas canvas(4, 1, kBackground);
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.Pixel(0, 0), kBackground);
  EXPECT_EQ(canvas.Pixel(1, 0), RGB(245, 235, 225));
  EXPECT_EQ(canvas.Pixel(2, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Pixel(3, 0), RGB(255, 255, 255));
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
}

// Twenty bytes end inside the 40-byte header. The second call has a complete image but a wrong
// version number, and the third has no data at all.
TEST(IconFromResourceBytes, RefusesDataThatIsNoIconImage) {
  Bytes image = MakeIconImage(Grid{{"x"}, {{'x', 0xFF0000FF}}}, 32);
  EXPECT_EQ(CreateIconFromResourceEx(image.data(), 20, TRUE, kIconResourceVersion, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x12345, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateIconFromResourceEx(nullptr, 0, TRUE, kIconResourceVersion, 0, 0, 0), nullptr);
}

TEST(IconFromResourceBytes, LookupPicksTheGroupEntryNearestTheSize) {
  // A group of a 16 x 16 image (id 5), a 32 x 32 (id 6) and a 0-sized one meaning 256 (id 7).
  const Bytes group = {0, 0, 1, 0, 3, 0,                                //
                       16, 16, 0, 0, 1, 0, 32, 0, 0, 4, 0, 0, 5, 0,     //
                       32, 32, 0, 0, 1, 0, 32, 0, 0, 16, 0, 0, 6, 0,    //
                       0, 0, 0, 0, 1, 0, 32, 0, 0, 0, 4, 0, 7, 0};
  // The lookup takes a pointer to writable bytes, and the last check changes the type field.
  Bytes copy = group;
  // For 200 the 256 entry is nearest, 56 away against 168 for the 32. If its 0 were taken
  // literally, the 32 would win. A size of 0 asked for gives the 32 x 32 entry.
  const struct {
    int cx;
    int id;
  } cases[] = {{16, 5}, {32, 6}, {0, 6}, {200, 7}, {8, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(LookupIconIdFromDirectoryEx(copy.data(), TRUE, c.cx, c.cx, 0), c.id) << c.cx;
  copy[2] = 2;  // no icon group
  EXPECT_EQ(LookupIconIdFromDirectoryEx(copy.data(), TRUE, 32, 32, 0), 0);
}

}  // namespace
}  // namespace vantrel::picture::testing
