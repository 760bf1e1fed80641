/*
 * Builds BMP, ICO and GIF files byte by byte in memory from text grids and GIF recipes. The BMP
 * and icon writers share one path: a header through PutInfoHeader, then each grid row turned into
 * numbers and packed by PackRow, which pads it to the stride. MakeIco wraps finished icon images
 * in a directory whose offsets depend on the order of the images. MakeGif instead drives giflib's
 * encoder, whose output reaches the result through the WriteToVector callback. Output is
 * little-endian, and bad input such as too many colours ends in a std::runtime_error.
 */
#include "image_builders.h"

#include <gif_lib.h>

#include <algorithm>
#include <stdexcept>

namespace vantrel::picture::testing {
namespace {

// Low byte first; bits above the sixteenth are dropped, which Put32 relies on when it passes the
// low half and then the high half.
void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Bytes per row, rounded up to a multiple of four as BMP rows require. 17 pixels at 4 bits are 68
// bits, so (68 + 31) / 32 = 3 words, or 12 bytes.
std::size_t Stride(int width, int bitCount) { return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4; }

// The height may be negative: the cast keeps its two's complement bits, which a BMP reader takes
// as rows stored top first.
void PutInfoHeader(Bytes& out, int width, int height, int bitCount, std::uint32_t colors) {
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bitCount));
  Put32(out, 0);  // BI_RGB
  Put32(out, 0);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, colors);
  Put32(out, 0);
}

// Packs one row of values of bitCount bits each.
Bytes PackRow(const std::vector<std::uint32_t>& values, int bitCount) {
  // Starts zeroed because the 1 and 4 bit cases OR their bits in, and so that the padding bytes
  // are zero.
  Bytes row(Stride(static_cast<int>(values.size()), bitCount), 0);
  for (std::size_t x = 0; x < values.size(); ++x) {
    const std::uint32_t v = values[x];
    switch (bitCount) {
      // The leftmost pixel takes the highest bit: x = 9 lands in byte 1, bit 6.
      case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
      case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 == 0 ? 4 : 0)); break;
      case 8: row[x] = static_cast<std::uint8_t>(v); break;
      case 16:
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
      case 24:
        // Taking the low byte first stores 0xRRGGBB as blue, green, red, and leaves the alpha byte
        // out.
        for (int i = 0; i < 3; ++i) row[3 * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
        break;
      default:
        for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
        break;
    }
  }
  return row;
}

// Keeps the top five bits of each channel: 0xFFFF8000 gives 31, 16 and 0, packed as 0x7E00.
std::uint32_t To555(std::uint32_t argb) {
  return (((argb >> 19) & 0x1F) << 10) | (((argb >> 11) & 0x1F) << 5) | ((argb >> 3) & 0x1F);
}

// giflib calls this with each piece of output. UserData is the vector given to EGifOpen, and
// returning the full length reports success.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

struct ColorMap {
  explicit ColorMap(const std::vector<std::uint32_t>& colors) {
    std::vector<GifColorType> entries;
    for (std::uint32_t c : colors)
      entries.push_back({static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)});
    // giflib copies the entries, so the local vector may go. It returns null for a count that is
    // not a power of two.
    map = GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
    if (map == nullptr) throw std::runtime_error("palette size is not a power of two");
  }
  ~ColorMap() { GifFreeMapObject(map); }
  ColorMapObject* map;
};

}  // namespace

// Row by row, so pixel (x, y) is at y * width + x. A character missing from the legend throws
// std::out_of_range.
std::vector<std::uint32_t> Grid::Pixels() const {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) pixels.push_back(At(x, y));
  return pixels;
}

Bytes MakeBmp(const Grid& grid, BmpOptions options) {
  std::vector<std::uint32_t> palette;
  if (options.bitCount <= 8) {
    // The legend is a map, so entries come in character order. Characters that share a colour
    // share one entry, and legend colours that no pixel uses still take one.
    for (const auto& [c, argb] : grid.legend)
      if (std::find(palette.begin(), palette.end(), argb) == palette.end()) palette.push_back(argb);
    if (palette.size() > (1u << options.bitCount)) throw std::runtime_error("too many colours for the depth");
  }
  Bytes out;
  // Offset of the first row when there is a file header. A 17 x 19 grid at 4 bits with five
  // colours has 14 + 40 + 20 = 74 bytes here and 19 * 12 = 228 of rows, 302 in all.
  const std::size_t headers = 14 + 40 + 4 * palette.size();
  if (options.fileHeader) {
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(headers + Stride(grid.width(), options.bitCount) * grid.height()));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(headers));
  }
  PutInfoHeader(out, grid.width(), options.topDown ? -grid.height() : grid.height(), options.bitCount,
                static_cast<std::uint32_t>(palette.size()));
  for (std::uint32_t argb : palette) Put32(out, argb & 0x00FFFFFF);
  for (int i = 0; i < grid.height(); ++i) {
    // Without topDown the last grid row is written first, matching the positive height in the
    // header.
    const int y = options.topDown ? i : grid.height() - 1 - i;
    std::vector<std::uint32_t> values;
    for (int x = 0; x < grid.width(); ++x) {
      const std::uint32_t argb = grid.At(x, y);
      if (options.bitCount <= 8)
        values.push_back(static_cast<std::uint32_t>(std::find(palette.begin(), palette.end(), argb) - palette.begin()));
      else
        values.push_back(options.bitCount == 16 ? To555(argb) : argb);
    }
    const Bytes row = PackRow(values, options.bitCount);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The header's height is doubled because it counts the colour rows and the mask rows together. No
// colour table is written, so the depth has to be one that needs none.
Bytes MakeIconImage(const Grid& grid, int bitCount) {
  Bytes out;
  PutInfoHeader(out, grid.width(), 2 * grid.height(), bitCount, 0);
  for (int y = grid.height() - 1; y >= 0; --y) {
    std::vector<std::uint32_t> values;
    for (int x = 0; x < grid.width(); ++x) values.push_back(bitCount == 32 ? grid.At(x, y) : grid.At(x, y) & 0xFFFFFF);
    const Bytes row = PackRow(values, bitCount);
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = grid.height() - 1; y >= 0; --y) {
    std::vector<std::uint32_t> bits;
    // A set mask bit means see-through. Partly transparent pixels, with alpha 1 to 254, count as
    // opaque here.
    for (int x = 0; x < grid.width(); ++x) bits.push_back(grid.At(x, y) >> 24 == 0 ? 1 : 0);
    const Bytes row = PackRow(bits, 1);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

Bytes MakeIco(const std::vector<IcoImage>& images) {
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(images.size()));
  // Image data starts after the 6 byte header and 16 bytes per entry, so with two images the first
  // is at 38. The offsets hold because the last loop appends the data in this same order.
  std::size_t offset = 6 + 16 * images.size();
  for (const IcoImage& image : images) {
    // A side of 256 wraps to 0, which is how the format writes 256.
    out.push_back(static_cast<std::uint8_t>(image.width));
    out.push_back(static_cast<std::uint8_t>(image.height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(image.bitCount));
    Put32(out, static_cast<std::uint32_t>(image.bytes.size()));
    Put32(out, static_cast<std::uint32_t>(offset));
    offset += image.bytes.size();
  }
  for (const IcoImage& image : images) out.insert(out.end(), image.bytes.begin(), image.bytes.end());
  return out;
}

Bytes MakeGif(const GifSpec& recipe) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  // Has to come before the screen descriptor, because giflib writes the version stamp together
  // with it.
  EGifSetGifVersion(gif, true);
  auto fail = [&](const char* what) {
    EGifCloseFile(gif, &error);
    throw std::runtime_error(what);
  };
  {
    // giflib copies the map into its own state, so this one can be freed at the end of the block.
    ColorMap global(recipe.palette);
    if (EGifPutScreenDesc(gif, recipe.width, recipe.height, 8, recipe.background, global.map) == GIF_ERROR) fail("screen");
  }
  for (const GifFrameSpec& frame : recipe.frames) {
    // The extension applies to the image after it, so it is written first. A delay given as 0
    // still produces one; a disposal alone does not.
    if (frame.delay || frame.transparentIndex) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = frame.disposal;
      gcb.DelayTime = frame.delay.value_or(0);
      gcb.TransparentColor = frame.transparentIndex.value_or(NO_TRANSPARENT_COLOR);
      GifByteType extension[4];
      const std::size_t length = EGifGCBToExtension(&gcb, extension);
      if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR) fail("gce");
    }
    std::optional<ColorMap> local;
    if (!frame.localPalette.empty()) local.emplace(frame.localPalette);
    if (EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                         local ? local->map : nullptr) == GIF_ERROR)
      fail("image");
    // The encoder takes rows in the order they are stored: interlaced ones pass by pass.
    std::vector<int> order;
    if (frame.interlaced) {
      // First row and step of each of the four passes. A frame of three rows is stored as 0, 2, 1,
      // since pass two would start at row 4.
      constexpr int kStart[4] = {0, 4, 2, 1};
      constexpr int kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < frame.height; y += kStep[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < frame.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      std::vector<GifPixelType> row(frame.indices.begin() + y * frame.width,
                                    frame.indices.begin() + (y + 1) * frame.width);
      if (EGifPutLine(gif, row.data(), frame.width) == GIF_ERROR) fail("line");
    }
    // giflib keeps a copy of a local colour table, which the next image without one forgets.
    if (gif->Image.ColorMap != nullptr) {
      // Cleared after freeing so that giflib does not free the same table again when it closes.
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
  }
  // Closing writes the trailer, so the bytes are complete only after this call.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error("close");
  return out;
}

}  // namespace vantrel::picture::testing
