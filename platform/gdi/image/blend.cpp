/*
 * Resamples a source image onto the visible part of a destination rectangle and blends the result
 * over a DC. BlendPixels turns each axis into a list of source indices, so its pixel loop needs
 * two lookups and no floating-point work. SourcePixel turns each of the source's alpha modes into
 * premultiplied colour, and a pixel with no source under it stays 0, fully transparent. The pixels
 * then go into a temporary bitmap, selected into a temporary DC for AlphaBlend to read.
 */
#include "platform/gdi/image/blend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/objects.h"

namespace vantrel::gdi {
namespace {

// The source pixel (or -1 for none) under each destination pixel from `first` on, along one axis.
std::vector<int> SourceIndices(int first, int count, int origin, int extent, double sourceOrigin, double sourceExtent,
                               int sourceSize) {
  std::vector<int> indices(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Adding 0.5 samples at the pixel's centre. A negative extent mirrors: with origin 10, extent
    // -4 and a source of 0 to 4, pixel 9 gives 0.125 and index 0, pixel 6 gives 0.875 and index 3.
    const double along = (first + i + 0.5 - origin) / extent;
    const double at = std::floor(sourceOrigin + along * sourceExtent);
    // The range is tested while the value is still a double, as converting one that does not fit
    // an int is undefined.
    indices[static_cast<std::size_t>(i)] = at >= 0 && at < sourceSize ? static_cast<int>(at) : -1;
  }
  return indices;
}

std::uint32_t SourcePixel(const PixelSource& source, std::size_t at) {
  const std::uint32_t pixel = source.pixels[at];
  switch (source.alpha) {
    case SourceAlpha::Opaque: return pixel | 0xFF000000u;
    case SourceAlpha::Mask: return Premultiply((pixel & 0x00FFFFFFu) | (std::uint32_t{source.mask[at]} << 24));
    case SourceAlpha::Premultiplied: return pixel;
  }
  return 0;
}

}  // namespace

std::uint32_t Premultiply(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  if (a == 0xFF) return pixel;
  if (a == 0) return 0;
  // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. A channel of 255 gives
  // exactly a, so no channel exceeds the alpha.
  auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) | scale(pixel & 0xFF);
}

bool BlendPixels(HDC dc, int x, int y, int cx, int cy, const PixelSource& source, double sx, double sy, double sw,
                 double sh) {
  RECT clip{};
  const int region = GetClipBox(dc, &clip);
  if (region == ERROR) return false;
  // Zero extents must stop here, since SourceIndices divides by cx and cy.
  if (cx == 0 || cy == 0 || sw == 0 || sh == 0 || region == NULLREGION || source.pixels == nullptr) return true;
  // In 64 bits: a far-off rectangle of the caller's may not fit 32.
  const std::int64_t x0 = x, y0 = y, x1 = x0 + cx, y1 = y0 + cy;
  const RECT visible{static_cast<LONG>(std::max<std::int64_t>(std::min(x0, x1), clip.left)),
                     static_cast<LONG>(std::max<std::int64_t>(std::min(y0, y1), clip.top)),
                     static_cast<LONG>(std::min<std::int64_t>(std::max(x0, x1), clip.right)),
                     static_cast<LONG>(std::min<std::int64_t>(std::max(y0, y1), clip.bottom))};
  if (visible.right <= visible.left || visible.bottom <= visible.top) return true;
  const int width = visible.right - visible.left, height = visible.bottom - visible.top;

  // The unclipped x and cx go in, so clipping changes which pixels are computed but not how they
  // are scaled.
  const std::vector<int> columns = SourceIndices(visible.left, width, x, cx, sx, sw, source.width);
  const std::vector<int> rows = SourceIndices(visible.top, height, y, cy, sy, sh, source.height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int j = 0; j < height; ++j) {
    const int row = rows[static_cast<std::size_t>(j)];
    if (row < 0) continue;
    for (int i = 0; i < width; ++i) {
      const int column = columns[static_cast<std::size_t>(i)];
      if (column < 0) continue;
      pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)] =
          SourcePixel(source, static_cast<std::size_t>(row) * static_cast<std::size_t>(source.width) +
                                  static_cast<std::size_t>(column));
    }
  }
  const UniqueGdi<HBITMAP> bitmap(CreateBitmap(width, height, 1, 32, pixels.data()));
  if (!bitmap) return false;
  // Declared after the bitmap so the DC lets go of it before the bitmap is deleted.
  const UniqueDc from(CreateCompatibleDC(nullptr));
  if (!from) return false;
  const ObjectSelection selected(from.get(), bitmap.get());
  if (!selected) return false;
  // The constant alpha of 255 leaves the opacity to each pixel's own alpha.
  const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return AlphaBlend(dc, visible.left, visible.top, width, height, from.get(), 0, 0, width, height, over) != FALSE;
}

}  // namespace vantrel::gdi
