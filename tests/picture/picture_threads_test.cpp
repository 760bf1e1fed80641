// Pictures rendered, icons loaded and image lists drawn from several threads at once: the
// player's frame thread renders pictures that the window's thread made.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "picture_helpers.h"
#include "platform/user/icon/icon.h"
#include "platform/user/icon/image_list.h"
#include "platform/res/resources.h"
#include "resource_ids.h"
#include "tests/gdi/canvas.h"

namespace vantrel::picture::testing {
namespace {

// Each test starts kThreads threads on one shared object and joins them before judging the
// outcome. The first renders one picture onto a canvas per thread and counts bad results; the
// second compares the icon handles the threads got; the third has the threads add to and draw from
// one image list, then checks its final size.
constexpr int kThreads = 4;
constexpr int kRounds = 50;

TEST(PictureThreads, OnePictureRendersOnManyThreads) {
  GifSpec recipe{2, 2, {0xFF0000, 0x0000FF}, 0, {}};
  // Index 1 is see-through: the top row 0, 1 stretched to 4 pixels is 0, 0, 1, 1, so pixel 0 turns
  // red and pixel 3 keeps the canvas green.
  recipe.frames.push_back({0, 0, 2, 2, {0, 1, 1, 0}, false, 1, 0});
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(MakeGif(recipe), picture), S_OK);
  // One slot per thread, so the counts need no lock.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      gdi::testing::Canvas canvas(4, 4, RGB(0, 255, 0));
      for (int i = 0; i < kRounds; ++i) {
        if (RenderUpright(picture.Get(), canvas.dc(), 0, 0, 4, 4) != S_OK) ++wrong[t];
        if (canvas.Pixel(0, 0) != RGB(255, 0, 0) || canvas.Pixel(3, 0) != RGB(0, 255, 0)) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(PictureThreads, SharedIconsAreOneHandleWhoeverLoadsThemFirst) {
  std::vector<HICON> icons(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { icons[t] = LoadIconW(res::ThisModule(), MAKEINTRESOURCEW(kSmallIcon)); });
  for (std::thread& thread : threads) thread.join();
  // Without this check, four failed loads would compare equal and pass.
  ASSERT_NE(icons[0], nullptr);
  for (HICON icon : icons) EXPECT_EQ(icon, icons[0]);
}

TEST(PictureThreads, AnImageListIsFilledAndDrawnFromManyThreads) {
  // Room for 11 images at first, but 4 x 50 = 200 are added, so the list must grow while other
  // threads draw.
  const UniqueImageList list(ImageList_Create(17, 12, ILC_COLOR8 | ILC_MASK, 11, 10));
  HBITMAP flag = static_cast<HBITMAP>(
      LoadImageW(res::ThisModule(), MAKEINTRESOURCEW(kFlagBitmap), IMAGE_BITMAP, 0, 0, LR_SHARED));
  ASSERT_NE(flag, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      gdi::testing::Canvas canvas(17, 12);
      for (int i = 0; i < kRounds; ++i) {
        const int index = ImageList_Add(list.get(), flag, nullptr);
        ImageList_Draw(list.get(), index, canvas.dc(), 0, 0, ILD_NORMAL);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(ImageList_GetImageCount(list.get()), kThreads * kRounds);
}

}  // namespace
}  // namespace vantrel::picture::testing
