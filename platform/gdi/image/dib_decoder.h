// Packed device-independent bitmaps: an info header, its colour table and its rows.
//
// This is what a .bmp file holds after its 14-byte file header, what an RT_BITMAP resource holds
// whole, and what an icon image holds, followed there by its AND mask. Headers: the 12-byte core
// header (colour table of 3-byte entries) and the 40-byte info header with its longer versions
// (4-byte entries; the version 4 and 5 extras are skipped). Depths 1, 4 and 8 through the colour
// table, 16 (5-5-5, or masks with BI_BITFIELDS), 24, and 32 (x-8-8-8, or masks); rows bottom-up
// or, with a negative height, top-down.
// Leaves out: RLE4 and RLE8 compression, embedded JPEG and PNG, colour profiles (all
// Unsupported). A bitmap's alpha byte is not used: bitmaps are opaque, as GDI blits them; only a
// 32-bit icon image keeps its alpha.
// Fails: Truncated when the header, colour table, rows or (below 32 bits) an icon's mask run past
// the data; Malformed for sizes or fields that cannot be; a colour index past the table reads as
// black rather than outside the table.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/image/image.h"

namespace vantrel::image {

enum class DibKind {
  Bitmap,  // the header's height is the image's
  Icon,    // the header's height counts the colour rows and the AND mask rows
};

struct DibImage {
  Image color;
  int bitCount = 0;
  // Icons only: one byte per pixel, top row first, 1 where the AND mask is set (the screen
  // shows through, or is inverted where the colour is not black).
  std::vector<std::uint8_t> mask;
  // Icons only: a 32-bit image whose alpha is not all zero; its alpha then says what is drawn.
  bool hasAlpha = false;
};

// `rowsOffset` is where the rows start, counted from the header's first byte, when the container
// says so (a file's bfOffBits); otherwise they follow the colour table.
DecodeStatus DecodeDib(Bytes dib, DibKind kind, std::optional<std::size_t> rowsOffset, DibImage& out);

}  // namespace vantrel::image
