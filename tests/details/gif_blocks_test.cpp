// The player's GIF block table: which bytes make a graphic block, what a frame carries with it,
// where a walk over broken data stops, and the wait after each frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "details/player/gif_blocks.h"
#include "details/player/picture_frame.h"
#include "tests/details/gif_builder.h"

namespace vantrel::details::testing {
namespace {

// A 2 by 2 checkerboard, with the letters standing for colour indexes 0 and 1.
const IndexGrid kDot{{"ab", "ba"}, {{'a', 0}, {'b', 1}}};
// Entries are 0xRRGGBB, so entry 2 is blue. Four entries of three bytes make a 12-byte table.
const std::vector<std::uint32_t> kPalette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Collects every block until the reader gives none; a file without a readable screen yields an
// empty list.
std::vector<GraphicBlock> Blocks(const Bytes& file) {
  const std::optional<GifScreen> screen = ReadGifScreen(file);
  std::vector<GraphicBlock> blocks;
  if (!screen) return blocks;
  GifBlockReader reader(file, *screen);
  while (const std::optional<GraphicBlock> block = reader.ExtractGraphicBlock()) blocks.push_back(*block);
  return blocks;
}

// Searches only the bytes from start up to but not including end, so a match elsewhere in the file
// does not count.
bool Contains(const Bytes& file, const GraphicBlock& block, const Bytes& needle) {
  const auto from = file.begin() + static_cast<long>(block.start), to = file.begin() + static_cast<long>(block.end);
  return std::search(from, to, needle.begin(), needle.end()) != to;
}

// The match is exact: other versions, lower case and a signature cut to five bytes are all
// refused.
TEST(GifSignature, OnlyTheTwoKnownVersionsAreGifs) {
  const struct {
    const char* bytes;
    bool gif;
  } cases[] = {{"GIF87a", true}, {"GIF89a", true}, {"GIF90a", false}, {"GIF89", false}, {"gif89a", false}, {"BM....", false}};
  for (const auto& c : cases) {
    const std::string s = c.bytes;
    EXPECT_EQ(IsGifSignature(Bytes(s.begin(), s.end())), c.gif) << s;
  }
}

TEST(GifScreen, ReadsTheSizeAndTheBackgroundEntryOfTheGlobalTable) {
  const Bytes file = GifBuilder(300, 7, kPalette, 2).Trailer().bytes();
  const std::optional<GifScreen> screen = ReadGifScreen(file);
  ASSERT_TRUE(screen);
  // 300 does not fit in one byte, so this also checks that both bytes of the width are read.
  EXPECT_EQ(screen->width, 300);
  EXPECT_EQ(screen->height, 7);
  EXPECT_EQ(screen->tableBytes, 12u);
  // The 6-byte signature, the 7-byte screen descriptor and the 12-byte table: 25.
  EXPECT_EQ(screen->blocksStart(), 25u);
  EXPECT_EQ(screen->background, std::optional<COLORREF>(0xFF0000));  // blue, as a COLORREF
}

TEST(GifScreen, ABackgroundIndexPastTheTableGivesNoColour) {
  // The palette ends at index 3. The file is still a valid screen; only its background is missing,
  // as it is when there is no table.
  const Bytes file = GifBuilder(1, 1, kPalette, 9).Trailer().bytes();
  ASSERT_TRUE(ReadGifScreen(file));
  EXPECT_FALSE(ReadGifScreen(file)->background);
  EXPECT_FALSE(ReadGifScreen(GifBuilder(1, 1, {}).Trailer().bytes())->background);
}

TEST(GifScreen, AColourTablePastTheEndIsNoScreen) {
  Bytes file = GifBuilder(1, 1, kPalette).bytes();
  // Nothing follows the table yet, so dropping one byte cuts its last entry.
  file.resize(file.size() - 1);
  EXPECT_FALSE(ReadGifScreen(file));
  // Eight bytes end after the width, inside the screen descriptor.
  EXPECT_FALSE(ReadGifScreen(Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0}));
}

TEST(GifBlocks, AFrameTakesItsControlExtensionAndWhatFollowsItButNotWhatCameBefore) {
  GifBuilder gif(4, 4, kPalette);
  gif.Application(0).Comment("before").Control(7, 3, 1).Comment("inside").Image(1, 2, kDot);
  gif.Comment("after").Image(0, 0, kDot).Trailer();
  const Bytes& file = gif.bytes();
  const std::vector<GraphicBlock> blocks = Blocks(file);
  ASSERT_EQ(blocks.size(), 2u);
  const std::string inside = "inside", before = "before", after = "after";
  EXPECT_TRUE(Contains(file, blocks[0], Bytes(inside.begin(), inside.end())));
  EXPECT_FALSE(Contains(file, blocks[0], Bytes(before.begin(), before.end())));
  EXPECT_FALSE(Contains(file, blocks[0], {'L', 'O', 'O', 'P'}));
  // 0x21 0xF9 opens a graphic control extension, so the block starts there and not at the comment
  // or application extension before it.
  EXPECT_EQ(file[blocks[0].start], 0x21);
  EXPECT_EQ(file[blocks[0].start + 1], 0xF9);
  EXPECT_EQ(blocks[0].delay, 7u);
  EXPECT_EQ(blocks[0].disposal, 3);
  EXPECT_EQ(blocks[0].left, 1);
  EXPECT_EQ(blocks[0].top, 2);
  EXPECT_EQ(blocks[0].width, 2);
  EXPECT_EQ(blocks[0].height, 2);
  // Without a control extension: the image alone, no delay of its own, disposal 0.
  EXPECT_EQ(file[blocks[1].start], 0x2C);
  EXPECT_FALSE(Contains(file, blocks[1], Bytes(after.begin(), after.end())));
  EXPECT_EQ(blocks[1].delay, kNoFrameDelay);
  EXPECT_EQ(blocks[1].disposal, 0);
  // The trailer is a single byte, so the last block ends one short of the file size.
  EXPECT_EQ(blocks[1].end, file.size() - 1);  // up to the trailer
}

TEST(GifBlocks, SeveralControlExtensionsBeforeOneGraphicMakeOneBlockWithTheFirstsTiming) {
  const Bytes file = GifBuilder(4, 4, kPalette).Control(9, 2).Control(50, 1).Image(0, 0, kDot).Trailer().bytes();
  const std::vector<GraphicBlock> blocks = Blocks(file);
  ASSERT_EQ(blocks.size(), 1u);
  // The second extension's delay of 50 and disposal of 1 are ignored, but it does not start a
  // block of its own.
  EXPECT_EQ(blocks[0].delay, 9u);
  EXPECT_EQ(blocks[0].disposal, 2);
}

TEST(GifBlocks, APlainTextFrameCoversTheLogicalScreen) {
  const Bytes file = GifBuilder(6, 5, kPalette).Control(10).PlainText("hi").Trailer().bytes();
  const std::vector<GraphicBlock> blocks = Blocks(file);
  ASSERT_EQ(blocks.size(), 1u);
  // The frame is expected to take the whole 6 by 5 screen, whatever area the text itself covers.
  EXPECT_EQ(blocks[0].left, 0);
  EXPECT_EQ(blocks[0].top, 0);
  EXPECT_EQ(blocks[0].width, 6);
  EXPECT_EQ(blocks[0].height, 5);
}

TEST(GifBlocks, ALocalColourTableIsPartOfTheImage) {
  GifBuilder gif(2, 2, kPalette);
  // An image with a local table of two entries (6 bytes) before its code size and data.
  gif.Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x80, 1, 2, 3, 4, 5, 6, 2, 1, 0x44, 0}).Trailer();
  const std::vector<GraphicBlock> blocks = Blocks(gif.bytes());
  ASSERT_EQ(blocks.size(), 1u);
  // A 10-byte descriptor with its separator, 6 bytes of table, the code size, a length byte, one
  // data byte and the closing zero: 20.
  EXPECT_EQ(blocks[0].end - blocks[0].start, 20u);
}

// Broken files and how many complete graphic blocks the walk still finds in each.
TEST(GifBlocks, BrokenDataEndsTheWalkWithoutReadingPastTheEnd) {
  const Bytes good = GifBuilder(4, 4, kPalette).Control(5).Image(0, 0, kDot).Control(5).Image(0, 0, kDot).Trailer().bytes();
  // The 13 bytes of signature and screen descriptor plus the 12-byte table. The cuts below count
  // from here: 5 falls inside the 8-byte control extension, and 8 + 6 falls 6 bytes into the image
  // descriptor after it. Cutting 3 from the end removes the trailer, the closing zero and one byte
  // of image data.
  const std::size_t headEnd = 13 + 12;
  const struct {
    const char* name;
    Bytes file;
    std::size_t blocks;
  } cases[] = {
      {"the file as it is", good, 2},
      {"no trailer", Bytes(good.begin(), good.end() - 1), 2},
      {"the second image cut short", Bytes(good.begin(), good.end() - 3), 1},
      {"cut inside the first control extension", Bytes(good.begin(), good.begin() + headEnd + 5), 0},
      {"cut inside the first image descriptor", Bytes(good.begin(), good.begin() + headEnd + 8 + 6), 0},
      {"only the header", Bytes(good.begin(), good.begin() + headEnd), 0},
      {"a trailer first", GifBuilder(4, 4, kPalette).Trailer().Control(5).Image(0, 0, kDot).bytes(), 0},
      {"an unknown block first", GifBuilder(4, 4, kPalette).Raw({0x99}).Image(0, 0, kDot).bytes(), 0},
      {"an unknown extension label", GifBuilder(4, 4, kPalette).Raw({0x21, 0x55, 0}).Image(0, 0, kDot).bytes(), 0},
      {"a control extension before the trailer", GifBuilder(4, 4, kPalette).Control(5).Trailer().bytes(), 0},
      {"a control extension before an unknown block", GifBuilder(4, 4, kPalette).Control(5).Raw({7}).bytes(), 0},
      {"a sub-block longer than the rest", GifBuilder(4, 4, kPalette).Comment("x").Raw({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 200, 1}).bytes(), 0},
      {"a chain without its zero", GifBuilder(4, 4, kPalette).Raw({0x21, 0xFE, 3, 1, 2, 3, 3, 1, 2, 3}).bytes(), 0},
      {"an application extension cut in its header", GifBuilder(4, 4, kPalette).Raw({0x21, 0xFF, 11, 'A'}).bytes(), 0},
      {"a huge local colour table", GifBuilder(4, 4, kPalette).Raw({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x87, 2, 1, 0, 0}).bytes(), 0},
      {"a lone introducer", GifBuilder(4, 4, kPalette).Raw({0x21}).bytes(), 0},
      {"empty chains are blocks too", GifBuilder(4, 4, kPalette).Raw({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0, 0x3B}).bytes(), 1},
  };
  // Two of the built rows rest on arithmetic: flags of 0x87 announce 256 entries, or 768 bytes,
  // where only four bytes follow, and a length byte of 200 has one byte after it.
  for (const auto& c : cases) {
    // Each case in memory of its exact size, so the sanitizers see any read past it.
    const auto copy = std::make_unique<std::uint8_t[]>(c.file.size());
    std::copy(c.file.begin(), c.file.end(), copy.get());
    // The reader works on copy's memory, which must stay alive until the walk is over.
    const GifBytes bytes(copy.get(), c.file.size());
    const std::optional<GifScreen> screen = ReadGifScreen(bytes);
    // Every case keeps its header and global table whole, so a wrong count comes from the block
    // walk and not from the screen.
    ASSERT_TRUE(screen) << c.name;
    GifBlockReader reader(bytes, *screen);
    std::size_t found = 0;
    while (reader.SkipGraphicBlock()) ++found;
    EXPECT_EQ(found, c.blocks) << c.name;
    // Even after a failed step, the reader's position must not lie beyond the data.
    EXPECT_LE(reader.offset(), c.file.size()) << c.name;
  }
}

TEST(FrameWait, TenMillisecondsAHundredthFromFiveUpAndAHundredBelow) {
  const struct {
    DWORD delay;
    DWORD wait;
  } cases[] = {{0, 100}, {1, 100}, {4, 100}, {5, 50}, {6, 60}, {100, 1000}, {65535, 655350},
               {kNoFrameDelay, 100}, {0x1999999A, 4}};  // the product is 32-bit, as the rule has it
  // A delay of 4 waits 100 and not 40, while 5 waits 50. The last case multiplies 0x1999999A by 10
  // to get 0x100000004, of which 32 bits keep 4; a wider product or a clamp would fail it.
  for (const auto& c : cases) EXPECT_EQ(FrameWaitMilliseconds(c.delay), c.wait) << c.delay;
}

}  // namespace
}  // namespace vantrel::details::testing
