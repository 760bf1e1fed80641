// The BMP, ICO and GIF decoders: files built in memory decode to the pixels they were built from,
// and broken ones fail with the reason.
#include <gtest/gtest.h>

#include <functional>

#include "image_builders.h"
#include "platform/gdi/image/bmp_decoder.h"
#include "platform/gdi/image/gif_decoder.h"
#include "platform/gdi/image/ico_decoder.h"

namespace vantrel::picture::testing {
namespace {

using image::DecodeStatus;

// Pixels are ARGB with alpha in the top byte, so an opaque colour needs 0xFF there. kClear differs
// from kBlack only in its alpha.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                        kBlack = 0xFF000000, kClear = 0x00000000;

// Nine columns cross a byte in every packed depth; three rows tell up from down.
const Grid kTwoColours{{"RRRR.RRRR", "R.......R", "........R"}, {{'R', kRed}, {'.', kWhite}}};
// Both '.' and 'K' stand for black, so the grid holds five distinct colours. The broken-file
// offsets further down depend on that count: 14 bytes of file header, 40 of info header and 5 x 4
// of colour table put the rows at 74.
const Grid kFourColours{{"RGBW.RGBW", "R.......K", "KKK....RR"},
                        {{'R', kRed}, {'G', kGreen}, {'B', kBlue}, {'W', kWhite}, {'.', kBlack}, {'K', kBlack}}};

// The sizes are compared first because a smaller image would otherwise be read outside its pixels.
// A failed ASSERT leaves only this helper, at the first wrong pixel, and the calling test goes on.
void ExpectPixels(const image::Image& image, const Grid& grid) {
  ASSERT_EQ(image.width, grid.width());
  ASSERT_EQ(image.height, grid.height());
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width(); ++x)
      ASSERT_EQ(image.At(x, y), grid.At(x, y)) << "pixel " << x << "," << y;
}

// One bitmap layout to build and decode: the bits per pixel, and whether the top row is stored
// first.
struct DepthCase {
  int bitCount;
  bool topDown;
};

class BmpDepths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepths, DecodeToThePixelsTheyHold) {
  // One bit can name only two colours, so that depth needs the two-colour grid. The other depths
  // take the five-colour one.
  const Grid& grid = GetParam().bitCount == 1 ? kTwoColours : kFourColours;
  image::Image image;
  ASSERT_EQ(image::DecodeBmp(MakeBmp(grid, {GetParam().bitCount, GetParam().topDown}), image), DecodeStatus::Ok);
  ExpectPixels(image, grid);
}

// The last argument replaces the numeric suffix of each case with a readable one, such as
// 24BitsTopDown. Test names must be unique within the suite and hold only letters, digits and
// underscores, so a new case needs a different depth and direction pair.
INSTANTIATE_TEST_SUITE_P(AllDepths, BmpDepths,
                         ::testing::Values(DepthCase{1, false}, DepthCase{1, true}, DepthCase{4, false},
                                           DepthCase{4, true}, DepthCase{8, false}, DepthCase{8, true},
                                           DepthCase{16, false}, DepthCase{24, false}, DepthCase{24, true},
                                           DepthCase{32, false}, DepthCase{32, true}),
                         [](const ::testing::TestParamInfo<DepthCase>& param) {
                           return std::to_string(param.param.bitCount) + (param.param.topDown ? "BitsTopDown" : "BitsBottomUp");
                         });

// A plain 32-bit bitmap has a fourth byte but gives it no meaning, so the decoder must make both
// pixels opaque: 0x00123456 becomes 0xFF123456, and 0x80FF0000 becomes 0xFFFF0000.
TEST(BmpDecoder, IgnoresTheAlphaByteOfA32BitBitmap) {
  const Grid seeThrough{{"ab"}, {{'a', 0x00123456}, {'b', 0x80FF0000}}};
  image::Image image;
  ASSERT_EQ(image::DecodeBmp(MakeBmp(seeThrough, {32}), image), DecodeStatus::Ok);
  EXPECT_EQ(image.At(0, 0), 0xFF123456u);
  EXPECT_EQ(image.At(1, 0), 0xFFFF0000u);
}

// Four filler bytes go between the colour table and the rows, and the offset in the file header
// moves with them. A decoder that assumed the rows follow the table would read 0xEE as pixels.
TEST(BmpDecoder, FindsTheRowsWhereTheFileHeaderSays) {
  Bytes file = MakeBmp(kFourColours, {8});
  // The two low bytes of the offset are enough for a file this small: the rows start at 74.
  const std::uint32_t rowsAt = file[10] | (file[11] << 8);
  file.insert(file.begin() + rowsAt, {0xEE, 0xEE, 0xEE, 0xEE});
  // Only the low byte is rewritten, which works because 74 + 4 = 78 still fits in it. A grid with
  // a larger colour table could need a carry into the next byte.
  file[10] = static_cast<std::uint8_t>(rowsAt + 4);
  image::Image image;
  ASSERT_EQ(image::DecodeBmp(file, image), DecodeStatus::Ok);
  ExpectPixels(image, kFourColours);
}

TEST(BmpDecoder, ReadsTheCoreHeaderWithThreeByteColours) {
  // 12-byte header, 2 x 1 pixels at 1 bit, colour table blue then yellow (B, G, R each).
  const Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0,  // file header, rows at 32
                      12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0,            // core header
                      0xFF, 0, 0, 0, 0xFF, 0xFF,                       // colour table
                      0x40, 0, 0, 0};                                  // pixels 0, 1
  // The rows sit at 14 + 12 + 2 x 3 = 32. The byte 0x40 is 01000000 in binary, so pixel 0 has
  // index 0 and pixel 1 has index 1. Colour entries read four bytes apart would start the second
  // one a byte late and miss the yellow.
  image::Image image;
  ASSERT_EQ(image::DecodeBmp(file, image), DecodeStatus::Ok);
  EXPECT_EQ(image.At(0, 0), kBlue);
  EXPECT_EQ(image.At(1, 0), 0xFFFFFF00u);
}

// A broken file and what it breaks, from a good one.
struct BrokenCase {
  const char* name;
  // Edits a complete file in place, either cutting it short or overwriting fields at fixed
  // offsets.
  std::function<void(Bytes&)> breakIt;
  DecodeStatus expected;
};

// Writes the value low byte first, as BMP and ICO store it: 20000 is 0x4E20 and becomes 20 4E 00
// 00. It does not grow the data, so at + 3 must lie inside it.
void Put32At(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Several values aim at arithmetic. 0x40000000 colours of four bytes come to 2^32, which is 0 in
// 32 bits, and 0x80000000 as a signed height has no positive counterpart. 16000 x 16000 is 256
// million pixels. A row takes 9 bytes padded to 12, so cutting 13 reaches into a second row, and
// offset 20 for the rows falls within the info header.
TEST(BmpDecoder, FailsCleanlyOnBrokenFiles) {
  // Offsets in the 8-bit file: info header at 14 (width 18, height 22, bit count 28,
  // compression 30, colours used 46), five colours, rows from 74.
  const BrokenCase cases[] = {
      {"signature only", [](Bytes& b) { b.resize(2); }, DecodeStatus::Truncated},
      {"cut in the info header", [](Bytes& b) { b.resize(30); }, DecodeStatus::Truncated},
      {"cut in the colour table", [](Bytes& b) { b.resize(60); }, DecodeStatus::Truncated},
      {"cut in the rows", [](Bytes& b) { b.resize(b.size() - 13); }, DecodeStatus::Truncated},
      {"zero width", [](Bytes& b) { Put32At(b, 18, 0); }, DecodeStatus::Malformed},
      {"zero height", [](Bytes& b) { Put32At(b, 22, 0); }, DecodeStatus::Malformed},
      {"seven bits a pixel", [](Bytes& b) { b[28] = 7; }, DecodeStatus::Malformed},
      {"RLE8", [](Bytes& b) { b[30] = 1; }, DecodeStatus::Unsupported},
      {"an unknown header size", [](Bytes& b) { b[14] = 20; }, DecodeStatus::Unsupported},
      {"wider than the limit", [](Bytes& b) { Put32At(b, 18, 20000); }, DecodeStatus::TooLarge},
      {"too many pixels in all", [](Bytes& b) { Put32At(b, 18, 16000), Put32At(b, 22, 16000); }, DecodeStatus::TooLarge},
      {"the most negative height", [](Bytes& b) { Put32At(b, 22, 0x80000000u); }, DecodeStatus::TooLarge},
      {"a colour table larger than the file", [](Bytes& b) { Put32At(b, 46, 0x40000000u); }, DecodeStatus::Truncated},
      {"rows after the end", [](Bytes& b) { Put32At(b, 10, 100000); }, DecodeStatus::Malformed},
      {"rows inside the headers", [](Bytes& b) { Put32At(b, 10, 20); }, DecodeStatus::Malformed},
      {"not a bitmap", [](Bytes& b) { b[1] = 'X'; }, DecodeStatus::NotMyFormat},
  };
  for (const BrokenCase& c : cases) {
    // Each case starts from a fresh file, so the damage of one does not carry over to the next.
    Bytes file = MakeBmp(kFourColours, {8});
    c.breakIt(file);
    image::Image image;
    EXPECT_EQ(image::DecodeBmp(file, image), c.expected) << c.name;
    // A failed decode must leave no partly filled image behind.
    EXPECT_TRUE(image.Empty()) << c.name;
  }
}

// The rows stay at 74 although the shortened table now ends at 54 + 2 x 4 = 62, so the indices
// themselves are unchanged. Blue is index 1 and still resolves; red is index 3 and must not be
// looked up in the bytes after the table.
TEST(BmpDecoder, AColourIndexPastTheTableIsBlack) {
  Bytes file = MakeBmp(kFourColours, {8});
  // The table is black, blue, green, red, white; the header now names only the first two.
  Put32At(file, 46, 2);
  image::Image image;
  ASSERT_EQ(image::DecodeBmp(file, image), DecodeStatus::Ok);
  EXPECT_EQ(image.At(2, 0), kBlue);
  EXPECT_EQ(image.At(0, 0), kBlack);  // red's index, now past the table
}

// Icons.

const Grid kIconGrid{{"-RR-", "RGGR", "RGGR", "-RR-"}, {{'-', kClear}, {'R', kRed}, {'G', 0x8000FF00}}};

// The half-transparent green must come back as 0x8000FF00, so colour is not multiplied by alpha on
// the way.
TEST(IcoDecoder, KeepsTheAlphaOfA32BitImage) {
  image::DibImage dib;
  ASSERT_EQ(image::DecodeIconImage(MakeIconImage(kIconGrid, 32), dib), DecodeStatus::Ok);
  EXPECT_TRUE(dib.hasAlpha);
  ExpectPixels(dib.color, kIconGrid);
  EXPECT_EQ(dib.mask[0], 1);  // the builder sets the mask where alpha is 0
  EXPECT_EQ(dib.mask[1], 0);
}

TEST(IcoDecoder, GivesTheMaskOfAnImageWithoutAlpha) {
  image::DibImage dib;
  ASSERT_EQ(image::DecodeIconImage(MakeIconImage(kIconGrid, 24), dib), DecodeStatus::Ok);
  EXPECT_FALSE(dib.hasAlpha);
  EXPECT_EQ(dib.color.At(1, 0), kRed);
  // The mask has one byte a pixel, row by row from the top, with 1 where the screen shows through.
  // Only the four clear corners of the grid are set.
  const std::vector<std::uint8_t> expected = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1};
  EXPECT_EQ(dib.mask, expected);
}

TEST(IcoDecoder, NeedsTheMaskOnlyWithoutAlpha) {
  Bytes withAlpha = MakeIconImage(kIconGrid, 32), without = MakeIconImage(kIconGrid, 24);
  // Each mask row is 4 bits padded to 4 bytes, so four rows take 16 bytes. What remains ends with
  // the colour rows.
  withAlpha.resize(withAlpha.size() - 16);  // the whole mask
  // One mask row is missing here. Without alpha nothing else tells which pixels are clear, so the
  // decoder cannot do without it.
  without.resize(without.size() - 4);
  image::DibImage dib;
  EXPECT_EQ(image::DecodeIconImage(withAlpha, dib), DecodeStatus::Ok);
  EXPECT_EQ(image::DecodeIconImage(without, dib), DecodeStatus::Truncated);
  // The same dib held a good image from the call before, so this also checks that a failure clears
  // the earlier result.
  EXPECT_TRUE(dib.color.Empty());
}

// Eight bytes of PNG signature are enough to be recognised, and the answer is Unsupported rather
// than a complaint about a short header.
TEST(IcoDecoder, RefusesPngImagesAndTopDownOnes) {
  const Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  image::DibImage dib;
  EXPECT_EQ(image::DecodeIconImage(png, dib), DecodeStatus::Unsupported);
  Bytes topDown = MakeIconImage(kIconGrid, 32);
  // An icon image has no file header, so the height is at 8. It counts the colour and mask rows
  // together, 2 x 4 = 8, and the negative value marks the image as top-down.
  Put32At(topDown, 8, static_cast<std::uint32_t>(-8));
  EXPECT_EQ(image::DecodeIconImage(topDown, dib), DecodeStatus::Malformed);
}

Grid Square(int side, std::uint32_t colour) {
  return Grid{std::vector<std::string>(static_cast<std::size_t>(side), std::string(static_cast<std::size_t>(side), 'x')),
              {{'x', colour}}};
}

TEST(IcoDecoder, PicksTheImageNearestTheSizeAskedFor) {
  const Bytes file = MakeIco({{16, 16, 32, MakeIconImage(Square(16, kRed))},
                              {32, 32, 32, MakeIconImage(Square(32, kGreen))},
                              {48, 48, 32, MakeIconImage(Square(48, kBlue))}});
  // Between two sizes the smaller distance wins: 20 is 4 from 16 and 12 from 32. At equal distance
  // the larger image wins, so 24 gives 32 and 40 gives 48. Sizes outside the range take the
  // nearest end.
  const struct {
    int asked;
    int width;
  } cases[] = {{16, 16}, {32, 32}, {48, 48}, {20, 16}, {24, 32}, {40, 48}, {100, 48}, {1, 16}};
  for (const auto& c : cases) {
    image::DibImage dib;
    ASSERT_EQ(image::DecodeIco(file, c.asked, c.asked, dib), DecodeStatus::Ok);
    EXPECT_EQ(dib.color.width, c.width) << "asked for " << c.asked;
  }
}

// The deepest entry stands in the middle, so taking simply the first or the last one would fail.
// The result is an index into the choices.
TEST(IcoDecoder, PrefersDeeperColourAtTheSameSize) {
  const image::IconChoice choices[] = {{32, 32, 4}, {32, 32, 32}, {32, 32, 8}};
  EXPECT_EQ(image::NearestIcon(choices, 32, 32), 1);
}

// The directory has a 6-byte header with the type at 2 and the count at 4, then a 16-byte entry
// with the image length at 14 and its offset at 18. The image starts at 22, so a cut at 40 leaves
// 18 bytes, less than its 40-byte header.
TEST(IcoDecoder, FailsCleanlyOnBrokenDirectories) {
  const Bytes good = MakeIco({{4, 4, 32, MakeIconImage(kIconGrid)}});
  const BrokenCase cases[] = {
      {"header only", [](Bytes& b) { b.resize(6); }, DecodeStatus::Truncated},
      {"no images", [](Bytes& b) { b[4] = 0; }, DecodeStatus::Malformed},
      {"an image past the end", [](Bytes& b) { Put32At(b, 18, 100000); }, DecodeStatus::Truncated},
      {"an image longer than the file", [](Bytes& b) { Put32At(b, 14, 100000); }, DecodeStatus::Truncated},
      {"a cursor file", [](Bytes& b) { b[2] = 2; }, DecodeStatus::NotMyFormat},
      {"cut in the image", [](Bytes& b) { b.resize(40); }, DecodeStatus::Truncated},
  };
  for (const BrokenCase& c : cases) {
    Bytes file = good;
    c.breakIt(file);
    image::DibImage dib;
    EXPECT_EQ(image::DecodeIco(file, 32, 32, dib), c.expected) << c.name;
  }
}

// GIF.

const std::vector<std::uint32_t> kPalette = {0x009900, 0x006600, 0x339933, 0xCCFFCC, 0xC0C0C0, 0, 0, 0};

// Index 4 is the transparent one. It keeps its palette colour and loses only its alpha, giving
// 0x00C0C0C0, while the other indices come out opaque. The background is reported as a colour, not
// as an index.
TEST(GifDecoder, MakesTheTransparentColourClear) {
  GifSpec recipe{3, 2, kPalette, 0, {}};
  recipe.frames.push_back({0, 0, 3, 2, {4, 0, 4, 1, 4, 3}, false, 4, 0});
  image::GifAnimation gif;
  ASSERT_EQ(image::DecodeGif(MakeGif(recipe), gif), DecodeStatus::Ok);
  ASSERT_EQ(gif.frames.size(), 1u);
  const image::Image& image = gif.frames[0].image;
  EXPECT_EQ(image.At(0, 0), 0x00C0C0C0u);
  EXPECT_EQ(image.At(1, 0), 0xFF009900u);
  EXPECT_EQ(image.At(0, 1), 0xFF006600u);
  EXPECT_EQ(image.At(1, 1), 0x00C0C0C0u);
  EXPECT_EQ(image.At(2, 1), 0xFFCCFFCCu);
  EXPECT_EQ(gif.frames[0].transparentIndex, 4);
  EXPECT_EQ(gif.background, 0xFF009900u);
}

// Interlaced rows are stored in four passes. For 11 rows the file order is 0, 8, then 4, then 2,
// 6, 10, then 1, 3, 5, 7, 9, so this height puts at least one row in each pass.
TEST(GifDecoder, PutsInterlacedRowsInOrder) {
  // Row y holds index y % 8, so a row out of place shows at once.
  GifFrameSpec frame{0, 0, 2, 11, {}, true};
  // Two equal indices fill one row of the 2-pixel-wide frame. The palette entries equal their
  // indices, so the expected colour can be computed from y.
  for (int y = 0; y < 11; ++y) frame.indices.insert(frame.indices.end(), 2, static_cast<std::uint8_t>(y % 8));
  const std::vector<std::uint32_t> palette = {0, 1, 2, 3, 4, 5, 6, 7};
  image::GifAnimation gif;
  ASSERT_EQ(image::DecodeGif(MakeGif({2, 11, palette, 0, {frame}}), gif), DecodeStatus::Ok);
  for (int y = 0; y < 11; ++y) EXPECT_EQ(gif.frames[0].image.At(1, y), 0xFF000000u | static_cast<std::uint32_t>(y % 8)) << y;
}

// The first frame covers the canvas, the second is a 2 x 1 patch with its own colours, and the
// third is a single pixel that leaves the optional fields at their defaults. The tests below rely
// on this order and these values.
GifSpec ThreeFrames() {
  GifSpec recipe{4, 4, kPalette, 1, {}};
  recipe.frames.push_back({0, 0, 4, 4, std::vector<std::uint8_t>(16, 0), false, std::nullopt, 10, 1});
  recipe.frames.push_back({1, 2, 2, 1, {0, 1}, false, 1, 25, 2, {0xFF0000, 0x00FF00}});
  recipe.frames.push_back({3, 3, 1, 1, {1}});
  return recipe;
}

TEST(GifDecoder, GivesEachFrameItsRectangleDelayAndDisposal) {
  image::GifAnimation gif;
  ASSERT_EQ(image::DecodeGif(MakeGif(ThreeFrames()), gif), DecodeStatus::Ok);
  EXPECT_EQ(gif.width, 4);
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.frames[0].delay, 10);
  EXPECT_EQ(gif.frames[0].disposal, 1);
  const image::GifFrame& second = gif.frames[1];
  EXPECT_EQ(second.left, 1);
  EXPECT_EQ(second.top, 2);
  EXPECT_EQ(second.image.width, 2);
  EXPECT_EQ(second.delay, 25);
  EXPECT_EQ(second.disposal, 2);
  // Its own colour table, and its own transparent index.
  EXPECT_EQ(second.image.At(0, 0), kRed);
  // Index 1 is transparent in this frame and refers to its own table, so the clear pixel keeps
  // that table's green and not the shared palette's 0x006600.
  EXPECT_EQ(second.image.At(1, 0), 0x0000FF00u);
  const image::GifFrame& third = gif.frames[2];
  // An absent delay must stay distinguishable from a delay of 0. The pixel's index 1 is looked up
  // in the shared palette again, as the second frame's table ends with that frame.
  EXPECT_EQ(third.delay, std::nullopt);
  EXPECT_EQ(third.disposal, 0);
  EXPECT_EQ(third.image.At(0, 0), 0xFF006600u);
}

TEST(GifDecoder, StopsAtTheFramesAskedFor) {
  image::GifAnimation gif;
  ASSERT_EQ(image::DecodeGif(MakeGif(ThreeFrames()), gif, 1), DecodeStatus::Ok);
  EXPECT_EQ(gif.frames.size(), 1u);
}

// Once a frame is complete, later damage is not an error: the decoder answers Ok and drops the
// unfinished third frame. The next test covers damage before that point.
TEST(GifDecoder, KeepsTheCompleteFramesBeforeABreak) {
  Bytes file = MakeGif(ThreeFrames());
  file.resize(file.size() - 5);  // into the last frame
  image::GifAnimation gif;
  ASSERT_EQ(image::DecodeGif(file, gif), DecodeStatus::Ok);
  EXPECT_EQ(gif.frames.size(), 2u);
}

// The frame sets no delay or transparency, because a control block for them would stand before the
// descriptor and shift the offsets. From kImage the width is at 5 and 6 and the height at 7 and 8,
// low byte first. 0x4650 is 18000 pixels wide; 0x0F in both high bytes makes 3842 x 3842, far more
// than the few data bytes can fill. A cut at 12 keeps the data's length byte but none of the data.
TEST(GifDecoder, FailsCleanlyBeforeAFirstFrame) {
  GifSpec one{2, 2, kPalette, 0, {}};
  one.frames.push_back({0, 0, 2, 2, {0, 1, 2, 3}});
  const Bytes good = MakeGif(one);
  // The image descriptor follows the header (13 bytes) and the 24-byte colour table.
  constexpr std::size_t kImage = 13 + 24;
  const BrokenCase cases[] = {
      {"header only", [](Bytes& b) { b.resize(6); }, DecodeStatus::Truncated},
      {"no image", [](Bytes& b) { b.resize(kImage), b.push_back(0x3B); }, DecodeStatus::Malformed},
      {"cut in the image data", [](Bytes& b) { b.resize(kImage + 12); }, DecodeStatus::Truncated},
      {"an unknown block", [](Bytes& b) { b[kImage] = 0x77; }, DecodeStatus::Malformed},
      {"a zero-width image", [](Bytes& b) { b[kImage + 5] = 0; }, DecodeStatus::Malformed},
      {"an image wider than the limit", [](Bytes& b) { b[kImage + 5] = 0x50, b[kImage + 6] = 0x46; }, DecodeStatus::TooLarge},
      {"more pixels than the data could hold", [](Bytes& b) { b[kImage + 6] = 0x0F, b[kImage + 8] = 0x0F; },
       DecodeStatus::Truncated},
      {"GIF90a", [](Bytes& b) { b[3] = '9', b[4] = '0'; }, DecodeStatus::NotMyFormat},
  };
  for (const BrokenCase& c : cases) {
    Bytes file = good;
    c.breakIt(file);
    image::GifAnimation gif;
    EXPECT_EQ(image::DecodeGif(file, gif), c.expected) << c.name;
    EXPECT_TRUE(gif.frames.empty()) << c.name;
  }
}

}  // namespace
}  // namespace vantrel::picture::testing
