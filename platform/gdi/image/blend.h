// Scaled, mirrored, source-over drawing of pixels onto a DC: what picture rendering, icons and
// image lists draw through.
//
// The destination's visible part (its rectangle within the DC's clip box) is filled from the
// source by nearest pixel centres into a bitmap of that size, which AlphaBlend then lays over the
// DC; so clipping, DIB sections and the draw log behave as for any blit, and the bitmap is never
// larger than what shows.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace vantrel::gdi {

enum class SourceAlpha {
  Opaque,         // the pixels' alpha is ignored: everything is drawn
  Mask,           // `mask` holds each pixel's opacity (0 shows what is underneath)
  Premultiplied,  // the pixels' own alpha, their colour already scaled by it
};

struct PixelSource {
  int width = 0;
  int height = 0;
  const std::uint32_t* pixels = nullptr;  // 0xAARRGGBB, top row first
  SourceAlpha alpha = SourceAlpha::Opaque;
  const std::uint8_t* mask = nullptr;
};

// Draws the source rectangle (sx, sy, sw, sh) of `source`, in its pixels, onto the destination
// rectangle (x, y, cx, cy) of the DC in logical units. A negative extent on either side runs
// that way, so a pair of opposite signs mirrors; source pixels outside the image draw nothing.
// False for a bad DC or a failed blit; an empty rectangle draws nothing and succeeds.
bool BlendPixels(HDC dc, int x, int y, int cx, int cy, const PixelSource& source, double sx, double sy, double sw,
                 double sh);

// Colour scaled by alpha, as AlphaBlend's AC_SRC_ALPHA wants it.
std::uint32_t Premultiply(std::uint32_t pixel);

}  // namespace vantrel::gdi
