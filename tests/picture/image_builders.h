// Tiny BMP, ICO and GIF files built in memory for the tests, and pixel grids drawn as text.
//
// Writers of our own (GIF through giflib's encoder), independent of the decoders they test.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::picture::testing {

using Bytes = std::vector<std::uint8_t>;

// Rows of characters, top row first, each character a colour of `legend` (0xAARRGGBB).
struct Grid {
  std::vector<std::string> rows;
  std::map<char, std::uint32_t> legend;

  int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int height() const { return static_cast<int>(rows.size()); }
  std::uint32_t At(int x, int y) const { return legend.at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]); }
  // Every pixel, top row first.
  std::vector<std::uint32_t> Pixels() const;
};

struct BmpOptions {
  int bitCount = 24;
  bool topDown = false;
  bool fileHeader = true;  // false: a packed DIB, as an RT_BITMAP resource holds it
};
// Colour depths of 8 bits and less get a colour table of the grid's colours, in legend order.
Bytes MakeBmp(const Grid& grid, BmpOptions options = {});

// An icon image: colour rows (32 bits keep alpha; 24 bits drop it) and an AND mask of the
// pixels whose grid colour has alpha 0.
Bytes MakeIconImage(const Grid& grid, int bitCount = 32);
struct IcoImage {
  int width;
  int height;
  int bitCount;
  Bytes bytes;
};
// An .ico file of the images, in that order.
Bytes MakeIco(const std::vector<IcoImage>& images);

struct GifFrameSpec {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // width * height, top row first
  bool interlaced = false;
  std::optional<int> transparentIndex;
  std::optional<int> delay;  // a graphic control extension when this or the transparency is given
  int disposal = 0;
  std::vector<std::uint32_t> localPalette;  // 0xRRGGBB; empty: the global one
};
struct GifSpec {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, a power of two entries
  int background = 0;
  std::vector<GifFrameSpec> frames;
};
Bytes MakeGif(const GifSpec& recipe);

}  // namespace vantrel::picture::testing
