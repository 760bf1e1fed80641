/*
 * Decodes a packed DIB into 0xAARRGGBB pixels, top row first, plus the AND mask for icons.
 * DecodeDib walks the data in stored order with one ByteReader: ReadHeader, ReadMasks and the
 * colour table each leave the reader where the next part starts, so their order cannot change. The
 * rows are then addressed by offset, after RowsFit has shown that they lie inside the data; Sample
 * does no bounds checks of its own. Depths up to 8 go through the palette, deeper ones through
 * Channel.
 */
#include "platform/gdi/image/dib_decoder.h"

#include <algorithm>
#include <bit>

#include "platform/gdi/image/byte_reader.h"

namespace vantrel::image {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kAlphaBitfields = 6;

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kMaxHeaderSize = 124;  // BITMAPV5HEADER
constexpr std::uint32_t kOpaque = 0xFF000000u;

struct Header {
  std::uint32_t size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // of the image, positive
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
  // True when the masks were inside the header itself, so ReadMasks must not read them again.
  bool hasMasks = false;
};

// One channel of a masked pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  std::uint32_t Read(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t value = (pixel & mask) >> shift;
    // Rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The product needs 64 bits because
    // a mask may be up to 32 bits wide.
    return static_cast<std::uint32_t>((value * 255 + max / 2) / max) & 0xFF;
  }
};

DecodeStatus ReadHeader(ByteReader& in, DibKind kind, Header& h) {
  if (!in.Has(4)) return DecodeStatus::Truncated;
  h.size = in.U32();
  if (h.size == kCoreHeaderSize) {
    if (!in.Has(8)) return DecodeStatus::Truncated;
    h.width = in.U16();
    h.height = in.U16();
    in.U16();  // planes
    h.bitCount = in.U16();
  } else if (h.size >= kInfoHeaderSize && h.size <= kMaxHeaderSize) {
    // The four bytes of the size are already read; this one check covers the fields below.
    if (!in.Has(h.size - 4)) return DecodeStatus::Truncated;
    h.width = in.I32();
    const std::int64_t height = in.I32();
    in.U16();  // planes
    h.bitCount = in.U16();
    h.compression = in.U32();
    in.Skip(12);  // image size, resolution
    h.colorsUsed = in.U32();
    in.Skip(4);  // colours important
    if (h.size >= 52) {
      for (int i = 0; i < (h.size >= 56 ? 4 : 3); ++i) h.masks[i] = in.U32();
      h.hasMasks = true;
    }
    // Whatever the header's length, the reader must end right behind it: of 124 bytes, 56 are read
    // and 68 skipped.
    in.Skip(h.size - (h.size >= 56 ? 56 : h.size >= 52 ? 52 : 40));
    h.topDown = height < 0;
    // A stored height of -2147483648 can be negated only because it is held in 64 bits.
    h.height = height < 0 ? -height : height;
  } else {
    return DecodeStatus::Unsupported;
  }
  if (!in.ok()) return DecodeStatus::Truncated;

  if (kind == DibKind::Icon) {
    // Colour rows and mask rows share the height; a top-down icon is not one.
    if (h.topDown || h.height % 2 != 0) return DecodeStatus::Malformed;
    h.height /= 2;
  }
  switch (h.compression) {
    case kRgb:
      if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 &&
          h.bitCount != 32)
        return DecodeStatus::Malformed;
      break;
    case kBitfields:
    case kAlphaBitfields:
      if (h.bitCount != 16 && h.bitCount != 32) return DecodeStatus::Malformed;
      break;
    case kRle8:
    case kRle4:
    default:
      return DecodeStatus::Unsupported;
  }
  return CheckSize(h.width, h.height);
}

// The masks of a BI_BITFIELDS header of 40 bytes follow it, before the colour table.
void ReadMasks(ByteReader& in, Header& h) {
  // Here the depth fixes the layout, 5-5-5 for 16 bits, and masks that a longer header carried are
  // overwritten.
  if (h.compression == kRgb) {
    if (h.bitCount == 16) {
      h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else {
      h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
    }
    h.masks[3] = 0;
    return;
  }
  if (h.hasMasks) return;
  const int count = h.compression == kAlphaBitfields ? 4 : 3;
  for (int i = 0; i < count; ++i) h.masks[i] = in.U32();
}

std::uint64_t Stride(std::int64_t width, int bitCount) {
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and 151 / 32 * 4 gives 16.
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

// The rows of the image (or of a mask) are all there, allowing the last row's padding to be cut.
bool RowsFit(std::size_t available, std::uint64_t stride, std::int64_t width, int bitCount, std::int64_t height) {
  // height must be at least 1, as 0 would wrap below. For 5 pixels of 24 bits the last row needs
  // only its 15 bytes of pixels, not the stride of 16.
  const std::uint64_t lastRow = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 7) / 8;
  return stride * static_cast<std::uint64_t>(height - 1) + lastRow <= available;
}

std::uint32_t Sample(const std::uint8_t* row, std::int64_t x, int bitCount) {
  switch (bitCount) {
    // The leftmost pixel sits in the highest bits, so x 0 is bit 7 here and the upper half of the
    // byte at 4 bits.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<std::uint32_t>(row[3 * x + 2]) << 16);
    default:
      return row[4 * x] | (row[4 * x + 1] << 8) | (static_cast<std::uint32_t>(row[4 * x + 2]) << 16) |
             (static_cast<std::uint32_t>(row[4 * x + 3]) << 24);
  }
}

}  // namespace

DecodeStatus DecodeDib(Bytes dib, DibKind kind, std::optional<std::size_t> rowsOffset, DibImage& out) {
  out = DibImage{};
  ByteReader in(dib);
  Header h;
  if (const DecodeStatus status = ReadHeader(in, kind, h); status != DecodeStatus::Ok) return status;
  ReadMasks(in, h);
  if (!in.ok()) return DecodeStatus::Truncated;

  // The colour table: as many entries as the header says, 2^depth when it says 0; only those up
  // to 2^depth can be indexed, the rest are skipped.
  const std::size_t entrySize = h.size == kCoreHeaderSize ? 3 : 4;
  std::uint64_t entries = h.colorsUsed;
  if (entries == 0 && h.bitCount <= 8) entries = std::uint64_t{1} << h.bitCount;
  // Checked before the loop, so a huge count in the header ends here and is not looped over.
  if (entries > in.Remaining() / entrySize) return DecodeStatus::Truncated;
  std::vector<std::uint32_t> palette;
  const std::uint64_t usable = h.bitCount <= 8 ? std::min<std::uint64_t>(entries, 1u << h.bitCount) : 0;
  for (std::uint64_t i = 0; i < entries; ++i) {
    // Stored blue first; the declarators are evaluated left to right, so the reads follow the
    // stored order.
    const std::uint32_t b = in.U8(), g = in.U8(), r = in.U8();
    if (entrySize == 4) in.U8();
    if (i < usable) palette.push_back(kOpaque | (r << 16) | (g << 8) | b);
  }

  std::size_t rowsAt = in.Position();
  if (rowsOffset) {
    if (*rowsOffset < rowsAt || *rowsOffset > dib.size()) return DecodeStatus::Malformed;
    rowsAt = *rowsOffset;
  }
  // Cannot wrap: rowsAt is either the reader's position or an offset just checked against the
  // size.
  const std::size_t available = dib.size() - rowsAt;
  const std::uint64_t stride = Stride(h.width, h.bitCount);
  // Checking before Allocate keeps a short input from claiming memory for a large image.
  if (!RowsFit(available, stride, h.width, h.bitCount, h.height)) return DecodeStatus::Truncated;

  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  const bool keepAlpha = kind == DibKind::Icon && h.bitCount == 32;
  Image& image = out.color;
  Allocate(image, static_cast<int>(h.width), static_cast<int>(h.height));
  std::uint32_t alphaSeen = 0;
  for (std::int64_t y = 0; y < h.height; ++y) {
    // Bottom-up rows are turned over: with height 3, y 0 reads stored row 2.
    const std::int64_t stored = h.topDown ? y : h.height - 1 - y;
    const std::uint8_t* row = dib.data() + rowsAt + static_cast<std::size_t>(stored) * stride;
    std::uint32_t* to = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(h.width);
    for (std::int64_t x = 0; x < h.width; ++x) {
      const std::uint32_t v = Sample(row, x, h.bitCount);
      std::uint32_t pixel;
      if (h.bitCount <= 8) {
        pixel = v < palette.size() ? palette[v] : kOpaque;
      } else {
        pixel = (red.Read(v) << 16) | (green.Read(v) << 8) | blue.Read(v);
        if (keepAlpha) {
          // Icons keep the top byte whether or not a mask names it.
          const std::uint32_t a = h.masks[3] != 0 ? alpha.Read(v) : v >> 24;
          alphaSeen |= a;
          pixel |= a << 24;
        } else {
          pixel |= kOpaque;
        }
      }
      to[x] = pixel;
    }
  }
  out.bitCount = h.bitCount;
  if (kind == DibKind::Bitmap) return DecodeStatus::Ok;

  // When every alpha is 0 the flag stays false and the mask has to say what is drawn, though color
  // keeps its zero top bytes.
  out.hasAlpha = keepAlpha && alphaSeen != 0;
  out.mask.assign(image.pixels.size(), 0);
  // The mask follows the full stride of the last colour row, whose padding RowsFit allowed to be
  // cut, so maskAt can lie past the end and is compared with the size before the subtraction.
  const std::size_t maskAt = rowsAt + static_cast<std::size_t>(stride * static_cast<std::uint64_t>(h.height));
  const std::uint64_t maskStride = Stride(h.width, 1);
  const bool maskFits = maskAt <= dib.size() && RowsFit(dib.size() - maskAt, maskStride, h.width, 1, h.height);
  if (!maskFits) {
    // An image with alpha says everything without its mask; one without cannot.
    if (out.hasAlpha) return DecodeStatus::Ok;
    out = DibImage{};
    return DecodeStatus::Truncated;
  }
  for (std::int64_t y = 0; y < h.height; ++y) {
    // Mask rows are read bottom-up without a test, as ReadHeader refuses top-down icons.
    const std::uint8_t* row = dib.data() + maskAt + static_cast<std::size_t>(h.height - 1 - y) * maskStride;
    for (std::int64_t x = 0; x < h.width; ++x) {
      out.mask[static_cast<std::size_t>(y * h.width + x)] = static_cast<std::uint8_t>(Sample(row, x, 1));
    }
  }
  return DecodeStatus::Ok;
}

}  // namespace vantrel::image
