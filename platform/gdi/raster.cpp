/*
 * Rectangle arithmetic and the loops that write pixels into a Surface. BlendCoverage clips its own
 * area, but FillPixels and InvertPixels do not, so their callers must pass an area that already
 * lies within the surface.
 */
#include "platform/gdi/raster.h"

#include <algorithm>

namespace vantrel::gdi::detail {

RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (IsEmptyRect(r)) return RECT{0, 0, 0, 0};
  return r;
}

RECT UnionRects(const RECT& a, const RECT& b) {
  // An empty rectangle adds nothing; taking its corners into account would stretch the result
  // towards them.
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Target MakeTarget(const Dc& dc) {
  Target target;
  target.surface = dc.surface();
  target.offset = dc.Offset();
  target.clip = dc.state.clip;
  return target;
}

void FillPixels(Surface& surface, const RECT& area, std::uint32_t pixel) {
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::fill_n(&surface.at(area.left, y), area.right - area.left, pixel);
  }
}

void InvertPixels(Surface& surface, const RECT& area) {
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = &surface.at(area.left, y);
    // Flips the colour bits and makes the pixel opaque: 0x00123456 becomes 0xFFEDCBA9.
    for (LONG x = 0; x < area.right - area.left; ++x) row[x] = (row[x] ^ 0x00FFFFFFu) | 0xFF000000u;
  }
}

namespace {

constexpr std::uint32_t Mix(std::uint32_t under, std::uint32_t over, std::uint32_t amount) {
  // (under * (255 - a) + over * a) / 255, rounded.
  std::uint32_t v = under * (255 - amount) + over * amount + 128;
  // The shifts stand in for the division by 255. Mixing 255 over 0 with amount 128 gives v = 32768
  // and a result of 128.
  return (v + (v >> 8)) >> 8;
}

}  // namespace

void BlendCoverage(Surface& surface, const RECT& clip, int x, int y, int w, int h, const std::uint8_t* coverage,
                   int pitch, COLORREF color) {
  RECT area = IntersectRects(RECT{x, y, x + w, y + h}, clip);
  if (IsEmptyRect(area)) return;
  const std::uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  for (LONG py = area.top; py < area.bottom; ++py) {
    // Rows count from the unclipped y: with y = -3 and a clip starting at 0, reading begins at
    // coverage row 3.
    const std::uint8_t* src = coverage + static_cast<std::ptrdiff_t>(py - y) * pitch;
    std::uint32_t* row = &surface.at(0, py);
    for (LONG px = area.left; px < area.right; ++px) {
      std::uint32_t a = src[px - x];
      if (a == 0) continue;
      std::uint32_t d = row[px];
      std::uint32_t nr = Mix((d >> 16) & 0xFF, r, a);
      std::uint32_t ng = Mix((d >> 8) & 0xFF, g, a);
      std::uint32_t nb = Mix(d & 0xFF, b, a);
      // Alpha moves towards 255 by the same coverage, so drawing never makes a pixel more
      // transparent.
      std::uint32_t na = Mix(d >> 24, 255, a);
      row[px] = (na << 24) | (nr << 16) | (ng << 8) | nb;
    }
  }
}

}  // namespace vantrel::gdi::detail
