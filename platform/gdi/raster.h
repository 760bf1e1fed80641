// Pixel primitives on a surface, clipped to a rectangle in surface coordinates.
#pragma once

#include <cstdint>

#include "platform/gdi/dc_state.h"

namespace vantrel::gdi::detail {

RECT IntersectRects(const RECT& a, const RECT& b);
constexpr bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
constexpr RECT OffsetRectBy(const RECT& r, POINT by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }
// The union of two rectangles, an empty one not counting.
RECT UnionRects(const RECT& a, const RECT& b);

// Where one DC call draws: taken under the DC's mutex.
struct Target {
  Surface* surface = nullptr;
  POINT offset{};  // logical + offset = surface
  RECT clip{};     // surface coordinates

  // A logical rectangle in surface coordinates, clipped.
  RECT Clip(const RECT& logical) const { return IntersectRects(OffsetRectBy(logical, offset), clip); }
};
Target MakeTarget(const Dc& dc);

void FillPixels(Surface& surface, const RECT& area, std::uint32_t pixel);
void InvertPixels(Surface& surface, const RECT& area);
// Coverage (0-255) of a w x h image whose top-left is at (x, y), blended with color onto the
// surface within clip. Alpha rises with coverage, so text on a transparent surface keeps its shape.
void BlendCoverage(Surface& surface, const RECT& clip, int x, int y, int w, int h, const std::uint8_t* coverage,
                   int pitch, COLORREF color);

}  // namespace vantrel::gdi::detail

namespace vantrel::gdi::detail {

// Runs body(dc, target) with the DC locked and, for a bottom-up DIB section, its pixels in step;
// failed for a bad DC.
template <class R, class F>
R WithDrawing(HDC handle, R failed, F&& body) {
  std::shared_ptr<Dc> dc = FindDc(handle);
  if (!dc) return failed;
  std::lock_guard lock(dc->mutex);
  PixelAccess access(dc->memory ? dc->state.bitmap : nullptr, true);
  return body(*dc, MakeTarget(*dc));
}

inline void Log(const Dc& dc, DrawCall call) {
  if (dc.log) dc.log->Add(std::move(call));
}

}  // namespace vantrel::gdi::detail
