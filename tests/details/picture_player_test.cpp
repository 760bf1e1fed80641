// CPicturePlayer on a static control: the still path for a one-frame GIF and a bitmap, the
// frames of an animated GIF stepped one by one with their disposal, the frame thread started,
// stopped and ended by the control's destruction, and broken data failing cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "details/player/picture_player.h"
#include "tests/details/player_test_data.h"
#include "tests/user/controls_test_support.h"

namespace vantrel::details::testing {
namespace {

// Builds GIF and bitmap bytes in memory, hands them to a CPicturePlayer attached to a real label,
// and compares the label's pixels, read back as rows of characters, with the expected rows. The
// fixture attaches the player before the test body runs, since a player without a control loads
// nothing. Load has to come before Draw, which shows a still picture itself but for an animation
// starts the frame thread. Frame contents are checked by stepping the shared Animation by hand
// with no thread started, while the thread tests poll its count of shown frames and its reference
// count.
constexpr int kX = 20, kY = 10;  // where the label sits in its parent

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;
// Four entries, in the order of the indexes that Fill gives to R, B, Y and W: reordering one
// without the other changes the colours of the frames built here.
const std::vector<std::uint32_t> kPalette{kRed, kBlue, kYellow, kWhite};

IndexGrid Fill(int width, int height, char c) {
  return {std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), c)),
          {{'R', 0}, {'B', 1}, {'Y', 2}, {'W', 3}}};
}

COLORREF Colour(std::uint32_t rgb) { return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Waits, without any timing of its own, until the condition holds or a generous limit passes.
bool Eventually(const std::function<bool()>& condition) {
  // Up to 2000 sleeps of at least 10 ms make the limit about 20 seconds. A condition that holds is
  // evaluated once more for the return value, so it should be one that stays true, such as a
  // growing count.
  for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return condition();
}

class PicturePlayer : public user::test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    label_ = Make(WC_STATICW, u"", SS_LEFT, {kX, kY, kX + 60, kY + 60}, 203);
    ASSERT_TRUE(player_.Attach(label_));
  }
  void TearDown() override {
    // Unload comes first so that a frame thread still playing has let go before its window is
    // destroyed. The label may already be gone, because one test destroys it itself.
    player_.Unload();
    if (IsWindow(label_)) DestroyWindow(label_);
    ControlTest::TearDown();
  }

  // A size of 0 means the file's own length; another value is passed on as it is, which lets a
  // test claim more bytes than the block has. The block goes when Load returns, so what a test
  // draws later can't depend on it.
  BOOL Load(const Bytes& file, DWORD size = 0) {
    const UniqueHglobal memory(GlobalAlloc(GMEM_MOVEABLE, file.size()));
    std::memcpy(GlobalLock(memory.get()), file.data(), file.size());
    GlobalUnlock(memory.get());
    return player_.LoadFromMemory(memory.get(), size != 0 ? size : static_cast<DWORD>(file.size()));
  }

  // The label's pixels as painted now, a character a pixel: m the menu colour (also the button
  // face's in this scheme), and the palette's R, B, Y, W; ? for anything else.
  std::vector<std::string> Painted() {
    InvalidateRect(label_, nullptr, FALSE);
    UpdateWindow(label_);
    // The first match wins, so under a scheme whose menu colour is white, white pixels would come
    // back as m and not W.
    const std::pair<COLORREF, char> legend[] = {{GetSysColor(COLOR_MENU), 'm'}, {Colour(kRed), 'R'},
                                                {Colour(kBlue), 'B'},         {Colour(kYellow), 'Y'},
                                                {Colour(kWhite), 'W'},        {Colour(kArrowGreen), '#'}};
    std::vector<std::string> rows;
    for (int y = 0; y < player_.height(); ++y) {
      std::string row;
      for (int x = 0; x < player_.width(); ++x) {
        char c = '?';
        for (const auto& [colour, ch] : legend)
          if (Pixel(kX + x, kY + y) == colour) {
            c = ch;
            break;
          }
        row += c;
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::vector<std::string> ArrowOver(char under) {
    std::vector<std::string> rows = ArrowRows();
    for (std::string& row : rows) std::replace(row.begin(), row.end(), '.', under);
    return rows;
  }

  // A red frame and a blue one, both with the delay given.
  BOOL LoadTwoFrames(int delay) {
    GifBuilder gif(2, 1, kPalette);
    gif.Control(delay).Image(0, 0, Fill(2, 1, 'R')).Control(delay).Image(0, 0, Fill(2, 1, 'B'));
    return Load(gif.Trailer().bytes());
  }

  SIZE LabelSize() const {
    RECT r{};
    GetClientRect(label_, &r);
    return {r.right, r.bottom};
  }

  HWND label_ = nullptr;
  CPicturePlayer player_;
};

TEST_F(PicturePlayer, AOneFrameGifIsStillAtItsScreenSizeWithTheMenuColourThroughItsTransparentPixels) {
  ASSERT_TRUE(Load(ArrowGif()));
  EXPECT_TRUE(player_.isGif());
  EXPECT_TRUE(player_.hasStillPicture());
  EXPECT_EQ(player_.animation(), nullptr);
  EXPECT_EQ(player_.width(), 10);
  EXPECT_EQ(player_.height(), 14);
  EXPECT_EQ(LabelSize().cx, 10);
  EXPECT_EQ(LabelSize().cy, 14);
  EXPECT_EQ(Painted(), std::vector<std::string>(14, std::string(10, 'm')));  // before Draw: the menu colour
  ASSERT_TRUE(player_.Draw());
  EXPECT_FALSE(player_.threadRunning());
  // The Painted call above left nothing to update, so an update region here comes from Draw.
  // Painted invalidates the label itself, so this check has to come before the next call of it.
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(label_, &update, FALSE));  // Draw asked for a paint
  EXPECT_EQ(Painted(), ArrowOver('m'));
}

TEST_F(PicturePlayer, ABitmapResourceIsStillAtItsSizeAtTheWindowsResolution) {
  // The resource type is "GIF" here as well, yet isGif is false: what the bytes hold decides, not
  // the name they are filed under.
  ASSERT_TRUE(player_.LoadFromResource(209, "GIF"));
  EXPECT_FALSE(player_.isGif());
  EXPECT_EQ(player_.width(), 10);
  EXPECT_EQ(player_.height(), 14);
  EXPECT_EQ(LabelSize().cx, 10);
  ASSERT_TRUE(player_.Draw());
  EXPECT_EQ(Painted(), ArrowOver('W'));
}

TEST_F(PicturePlayer, TheGifResourceLoadsAndAMissingOneFailsLeavingWhatWasLoaded) {
  ASSERT_TRUE(player_.LoadFromResource(211, "GIF"));
  EXPECT_TRUE(player_.isGif());
  ASSERT_TRUE(player_.Draw());
  EXPECT_EQ(Painted(), ArrowOver('m'));
  // Not found before anything was unloaded: the arrow stays.
  EXPECT_FALSE(player_.LoadFromResource(212, "GIF"));
  EXPECT_FALSE(player_.LoadFromResource(211, "PNG"));
  EXPECT_TRUE(player_.hasStillPicture());
  EXPECT_EQ(Painted(), ArrowOver('m'));
}

TEST_F(PicturePlayer, GifsOfEitherVersionAreSplitAndAnyOtherVersionGoesWholeToTheLoader) {
  const auto twoFrames = [](const char* signature) {
    return GifBuilder(2, 2, kPalette, 0, signature).Control(5).Image(0, 0, Fill(2, 2, 'R')).Control(5).Image(0, 0, Fill(2, 2, 'B')).Trailer().bytes();
  };
  for (const char* signature : {"GIF87a", "GIF89a"}) {
    ASSERT_TRUE(Load(twoFrames(signature))) << signature;
    EXPECT_TRUE(player_.isGif());
    ASSERT_NE(player_.animation(), nullptr);
    EXPECT_EQ(player_.animation()->frames().size(), 2u);
  }
  // The loader does not read a GIF90a either, so nothing loads.
  EXPECT_FALSE(Load(twoFrames("GIF90a")));
  // Unlike a missing resource, data that fails to load does replace what was there: the GIF89a
  // animation of the last round is gone.
  EXPECT_FALSE(player_.isGif());
  EXPECT_EQ(player_.animation(), nullptr);
  EXPECT_FALSE(player_.Draw());
}

TEST_F(PicturePlayer, AGifWithoutAGraphicBlockFailsToLoad) {
  EXPECT_FALSE(Load(GifBuilder(4, 4, kPalette).Application(3).Comment("nothing to see").Trailer().bytes()));
  EXPECT_FALSE(player_.ready());
  EXPECT_FALSE(player_.Draw());
}

TEST_F(PicturePlayer, SeveralBlocksOfWhichOneFrameLoadsShowNothing) {
  // The plain text frame's single-frame GIF has no image, which the loader refuses.
  ASSERT_TRUE(Load(GifBuilder(3, 2, kPalette).Control(5).Image(0, 0, Fill(3, 2, 'R')).Control(5).PlainText("x").Trailer().bytes()));
  ASSERT_NE(player_.animation(), nullptr);
  // Two blocks rule out the still path, and one loaded frame is too few to play, so Draw refuses
  // and starts no thread.
  EXPECT_EQ(player_.animation()->frames().size(), 1u);
  EXPECT_FALSE(player_.hasStillPicture());
  EXPECT_FALSE(player_.Draw());
  EXPECT_FALSE(player_.threadRunning());
  EXPECT_EQ(Painted(), std::vector<std::string>(2, "mmm"));
}

TEST_F(PicturePlayer, FramesShowInTurnWithDisposalToBackgroundAndToPrevious) {
  GifBuilder gif(4, 2, kPalette);
  gif.Application(1);
  gif.Control(0, 0).Image(0, 0, Fill(4, 2, 'R'));
  gif.Control(0, 3).Image(1, 0, Fill(2, 2, 'B'));  // put back what it covered
  gif.Control(0, 2).Image(0, 1, Fill(2, 1, 'Y'));  // cleared to the background colour
  gif.Control(0, 1).Image(3, 1, Fill(1, 1, 'W'));  // left in place
  ASSERT_TRUE(Load(gif.Trailer().bytes()));
  const std::shared_ptr<Animation> animation = player_.animation();
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(animation->frames().size(), 4u);
  EXPECT_EQ(animation->frames()[1].left, 1);
  EXPECT_EQ(animation->frames()[2].top, 1);

  // What the label shows after ShowCurrent and again after DisposeCurrent. Frame 1 puts blue in
  // columns 1 and 2, RBBR, and its disposal brings back RRRR; frame 2 puts YY at the start of the
  // lower row, which disposal clears to mm, and that gap is still there when frame 3 adds its W:
  // mmRW.
  const struct {
    std::vector<std::string> shown, disposed;
  } steps[] = {
      {{"RRRR", "RRRR"}, {"RRRR", "RRRR"}},
      {{"RBBR", "RBBR"}, {"RRRR", "RRRR"}},
      {{"RRRR", "YYRR"}, {"RRRR", "mmRR"}},
      {{"RRRR", "mmRW"}, {"RRRR", "mmRW"}},
  };
  // Disposal acts on the frame just shown and so has to run before Advance makes the next one
  // current.
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    ASSERT_EQ(animation->currentFrame(), i);
    ASSERT_TRUE(animation->ShowCurrent()) << i;
    EXPECT_EQ(Painted(), steps[i].shown) << "frame " << i;
    animation->DisposeCurrent();
    EXPECT_EQ(Painted(), steps[i].disposed) << "after frame " << i;
    animation->Advance();
  }
  // Past the last frame, whatever the loop count said: all background, and frame 0 again.
  EXPECT_EQ(animation->currentFrame(), 0u);
  EXPECT_EQ(Painted(), std::vector<std::string>(2, "mmmm"));
  for (int y = 0; y < 2; ++y) EXPECT_EQ(Pixel(kX, kY + y), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(animation->framesShown(), 4u);
}

TEST_F(PicturePlayer, EachFrameWaitsByItsDelay) {
  GifBuilder gif(1, 1, kPalette);
  for (const int delay : {0, 4, 5, 100}) gif.Control(delay).Image(0, 0, Fill(1, 1, 'R'));
  gif.Image(0, 0, Fill(1, 1, 'B'));
  ASSERT_TRUE(Load(gif.Trailer().bytes()));
  const std::shared_ptr<Animation> animation = player_.animation();
  std::vector<DWORD> waits;
  // Delays are hundredths of a second and waits milliseconds: 5 gives 50 and 100 gives 1000. The
  // delays 0 and 4 give 100 instead, not 0 and 40, and the last image, which has no control block,
  // gets 100 too.
  for (std::size_t i = 0; i < animation->frames().size(); ++i, animation->Advance()) waits.push_back(animation->CurrentWait());
  EXPECT_EQ(waits, (std::vector<DWORD>{100, 100, 50, 1000, 100}));
}

TEST_F(PicturePlayer, TheFrameThreadPlaysRoundAndStopsAndResumes) {
  GifBuilder gif(2, 1, kPalette);
  for (const char c : {'R', 'B', 'Y'}) gif.Control(0, 2).Image(0, 0, Fill(2, 1, c));
  ASSERT_TRUE(Load(gif.Trailer().bytes()));
  const std::shared_ptr<Animation> animation = player_.animation();
  EXPECT_FALSE(player_.Draw());  // an animation draws nothing itself
  EXPECT_TRUE(player_.threadRunning());
  // Painting meanwhile copies whole frames, or the background a frame was cleared to.
  ASSERT_TRUE(Eventually([&] {
    const std::string row = Painted()[0];
    EXPECT_TRUE(row == "RR" || row == "BB" || row == "YY" || row == "mm") << row;
    return animation->framesShown() > 4;  // round past the last frame
  }));
  player_.Stop();
  EXPECT_FALSE(player_.threadRunning());
  EXPECT_EQ(animation.use_count(), 2);  // the thread has let go of it: it ended
  // Read after Stop, so it can't move on before Draw starts the thread again; two more frames then
  // prove that playing resumed.
  const unsigned long shown = animation->framesShown();
  EXPECT_FALSE(player_.Draw());
  ASSERT_TRUE(Eventually([&] { return animation->framesShown() > shown + 1; }));
  player_.Stop();
  EXPECT_EQ(animation.use_count(), 2);
}

TEST_F(PicturePlayer, DestroyingTheControlEndsTheThreadWithinOneDelay) {
  ASSERT_TRUE(LoadTwoFrames(100));
  const std::shared_ptr<Animation> animation = player_.animation();
  player_.Draw();
  ASSERT_TRUE(Eventually([&] { return animation->framesShown() >= 1; }));  // now in its second-long wait
  ASSERT_TRUE(DestroyWindow(label_));
  EXPECT_FALSE(player_.threadRunning());
  // Two owners remain, the player and this test, so the thread has ended by the time DestroyWindow
  // is back, although the animation itself stays loaded.
  EXPECT_EQ(animation.use_count(), 2);
}

TEST_F(PicturePlayer, UnloadingWhilePlayingLeavesTheThreadNothingReleased) {
  ASSERT_TRUE(LoadTwoFrames(0));
  // A weak pointer keeps the test from being an owner: it expires on Unload only if the player and
  // the thread have both let go.
  const std::weak_ptr<Animation> animation = player_.animation();
  player_.Draw();
  ASSERT_TRUE(Eventually([&] { return animation.lock()->framesShown() >= 2; }));
  player_.Unload();
  EXPECT_TRUE(animation.expired());
  EXPECT_FALSE(player_.ready());
  EXPECT_FALSE(player_.Draw());
}

TEST_F(PicturePlayer, BrokenGifsFailCleanlyOrPlayTheCompleteBlocksBeforeTheBreak) {
  const IndexGrid red = Fill(2, 2, 'R');
  // In the GIF layout the header and screen descriptor take 13 bytes and four colours 12 more, so
  // the first control block covers bytes 25 to 32. A cut at 20 therefore falls in the colour table
  // and one at 30 in that control block.
  const Bytes two = GifBuilder(2, 2, kPalette).Control(5).Image(0, 0, red).Control(5).Image(0, 0, red).Trailer().bytes();
  // A case that loads with 0 frames takes the still path, as when losing 4 bytes leaves one
  // complete block. In the endless chain each length byte 9 is followed by nine more 9s, so 600
  // bytes make 60 sub-blocks and reach the end with no terminator. The 250 in the next case
  // promises more than the two bytes left.
  const struct {
    const char* name;
    Bytes file;
    bool loads;
    std::size_t frames;
  } cases[] = {
      {"no trailer", Bytes(two.begin(), two.end() - 1), true, 2},
      {"the second image cut short", Bytes(two.begin(), two.end() - 4), true, 0},  // one block: the still path
      {"cut inside the first block", Bytes(two.begin(), two.begin() + 30), false, 0},
      {"a colour table past the end", Bytes(two.begin(), two.begin() + 20), false, 0},
      {"only the signature", Bytes(two.begin(), two.begin() + 6), false, 0},
      {"an endless sub-block chain", GifBuilder(2, 2, kPalette).Raw({0x21, 0xFE}).Raw(Bytes(600, 9)).bytes(), false, 0},
      {"a sub-block past the end", GifBuilder(2, 2, kPalette).Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 250, 1, 2}).bytes(), false, 0},
      {"a huge screen", GifBuilder(65535, 65535, kPalette).Control(5).Image(0, 0, red).Control(5).Image(0, 0, red).Trailer().bytes(), false, 0},
      {"an empty screen", GifBuilder(0, 0, kPalette).Control(5).Image(0, 0, red).Control(5).Image(0, 0, red).Trailer().bytes(), false, 0},
      {"frames the loader refuses", GifBuilder(2, 2, kPalette).Control(5).Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 1, 0xFF, 0}).Control(5).Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 1, 0xFF, 0}).Trailer().bytes(), false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.file) != FALSE, c.loads) << c.name;
    EXPECT_EQ(player_.animation() ? player_.animation()->frames().size() : 0u, c.frames) << c.name;
    if (!c.loads) EXPECT_FALSE(player_.Draw()) << c.name;
  }
}

TEST_F(PicturePlayer, ASizeBeyondTheBlockReadsOnlyTheBlock) {
  const Bytes file = ArrowGif();
  // The 100000 bytes claimed beyond the file don't exist, so going by the size alone would read
  // past the allocation.
  ASSERT_TRUE(Load(file, static_cast<DWORD>(file.size() + 100000)));
  EXPECT_TRUE(player_.Draw());
}

// Runs outside the fixture, which would attach a label. The GIF is a good one, so the failure to
// load comes from the missing control and not from the data.
TEST(PicturePlayerUnattached, LoadsNothingAndDrawsNowhere) {
  CPicturePlayer player;
  EXPECT_FALSE(player.Attach(nullptr));
  const Bytes file = ArrowGif();
  const UniqueHglobal memory(GlobalAlloc(GMEM_MOVEABLE, file.size()));
  std::memcpy(GlobalLock(memory.get()), file.data(), file.size());
  GlobalUnlock(memory.get());
  EXPECT_FALSE(player.LoadFromMemory(memory.get(), static_cast<DWORD>(file.size())));
  EXPECT_FALSE(player.ready());
  EXPECT_FALSE(player.Draw());
}

}  // namespace
}  // namespace vantrel::details::testing
