// Bit-block transfers between DCs: BitBlt, StretchBlt, AlphaBlend.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/gdi/drawing.h"
#include "platform/gdi/raster.h"

namespace vantrel::gdi::detail {
namespace {

// These four operations use just the brush or the destination. BitBlt and StretchBlt send them to
// PatBlt without looking at the source handle, which may then be null.
bool NeedsSource(DWORD rop) { return rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS && rop != DSTINVERT; }

bool KnownRop(DWORD rop) {
  switch (rop) {
    case SRCCOPY: case SRCPAINT: case SRCAND: case SRCINVERT: case NOTSRCCOPY:
    case PATCOPY: case BLACKNESS: case WHITENESS: case DSTINVERT: return true;
    default: return false;
  }
}

// The default case is SRCCOPY, the one remaining source operation that KnownRop accepts. All 32
// bits take part, the alpha byte included.
std::uint32_t Combine(DWORD rop, std::uint32_t d, std::uint32_t s) {
  switch (rop) {
    case SRCPAINT: return d | s;
    case SRCAND: return d & s;
    case SRCINVERT: return d ^ s;
    case NOTSRCCOPY: return ~s;
    default: return s;
  }
}

// Divides by 255 with rounding, without a division, for products of two bytes (0 to 65025). For
// 65025: 65153 >> 8 is 254, and (65153 + 254) >> 8 gives 255.
constexpr std::uint32_t Div255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Without AC_SRC_ALPHA, the constant alone weighs the two pixels; with it, the constant scales the
// source's own alpha as well. The alpha byte is blended like the colour channels.
std::uint32_t Blend(std::uint32_t d, std::uint32_t s, const BLENDFUNCTION& f) {
  const std::uint32_t constant = f.SourceConstantAlpha;
  std::uint32_t out = 0;
  if (f.AlphaFormat & AC_SRC_ALPHA) {
    // Premultiplied source: each channel of the source is already scaled by its alpha.
    const std::uint32_t sa = Div255((s >> 24) * constant);
    for (int shift = 0; shift <= 24; shift += 8) {
      std::uint32_t sc = Div255(((s >> shift) & 0xFF) * constant);
      std::uint32_t dc = (d >> shift) & 0xFF;
      // The cap keeps a channel from spilling into its neighbour when a source colour exceeds its
      // alpha. With sa 128, sc 200 and dc 255 the sum is 200 + 127 = 327, stored as 255.
      out |= std::min<std::uint32_t>(sc + Div255(dc * (255 - sa)), 255) << shift;
    }
  } else {
    for (int shift = 0; shift <= 24; shift += 8) {
      std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      // The two weights add up to 255, so the sum stays within 65025 and needs no cap.
      out |= Div255(sc * constant + dc * (255 - constant)) << shift;
    }
  }
  return out;
}

// Both rectangles in logical coordinates with positive sizes, the direction being kept in the flip
// flags. MapRects fills it; Transfer adds the DC offsets.
struct Mapping {
  LONG destLeft, destTop, destWidth, destHeight;
  LONG sourceLeft, sourceTop, sourceWidth, sourceHeight;
  bool flipX, flipY;

  // The source column of dest column i (0-based within the destination), nearest pixel centre.
  LONG SourceX(LONG i) const {
    // A mirrored copy counts from the far end, so column 0 reads the last source column.
    LONG t = flipX ? destWidth - 1 - i : i;
    // Halving 4 columns to 2 reads columns 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3. Doubling 2 to 4 reads
    // 0, 0, 1, 1. The products are 64-bit so that large sizes do not overflow.
    return sourceLeft + static_cast<LONG>((2 * std::int64_t{t} + 1) * sourceWidth / (2 * std::int64_t{destWidth}));
  }
  LONG SourceY(LONG j) const {
    LONG t = flipY ? destHeight - 1 - j : j;
    return sourceTop + static_cast<LONG>((2 * std::int64_t{t} + 1) * sourceHeight / (2 * std::int64_t{destHeight}));
  }
};

// A negative size extends to the left or upwards: x 10 with w -4 becomes left 6, width 4. Two
// negative sizes on one axis cancel out, so a flip needs differing signs. Sizes must not be zero,
// as Mapping divides by them.
Mapping MapRects(int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
  Mapping m{};
  m.destLeft = std::min(x, x + w);
  m.destTop = std::min(y, y + h);
  m.destWidth = std::abs(w);
  m.destHeight = std::abs(h);
  m.sourceLeft = std::min(sx, sx + sw);
  m.sourceTop = std::min(sy, sy + sh);
  m.sourceWidth = std::abs(sw);
  m.sourceHeight = std::abs(sh);
  m.flipX = (w < 0) != (sw < 0);
  m.flipY = (h < 0) != (sh < 0);
  return m;
}

// Source pixels are read into a buffer first, so a DC copying onto itself reads what was there.
void Transfer(Dc& dest, Dc& source, const Mapping& m, DWORD rop, const BLENDFUNCTION* blend) {
  const Target to = MakeTarget(dest);
  const Target from = MakeTarget(source);
  const Surface& sourceSurface = *from.surface;
  // The clipped area is in surface coordinates, while the mapping is logical; hence the offsets
  // taken off and added in the loops.
  const RECT area = to.Clip(RECT{m.destLeft, m.destTop, m.destLeft + m.destWidth, m.destTop + m.destHeight});
  if (IsEmptyRect(area)) return;
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // A separate flag is needed because any 32-bit value can be a real pixel.
  std::vector<bool> present(pixels.size(), false);
  for (LONG j = 0; j < height; ++j) {
    // With destTop 10 and offset 5, surface row 15 is destination row 0. If clipping starts the
    // area at 18, reading starts at row 3, so clipping does not shift or rescale the picture.
    const LONG sy = m.SourceY(area.top + j - to.offset.y - m.destTop) + from.offset.y;
    if (sy < 0 || sy >= sourceSurface.height) continue;
    for (LONG i = 0; i < width; ++i) {
      const LONG sx = m.SourceX(area.left + i - to.offset.x - m.destLeft) + from.offset.x;
      if (sx < 0 || sx >= sourceSurface.width) continue;
      std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i);
      pixels[k] = sourceSurface.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sourceSurface.width) +
                                       static_cast<std::size_t>(sx)];
      present[k] = true;
    }
  }
  Surface& destSurface = *to.surface;
  for (LONG j = 0; j < height; ++j) {
    for (LONG i = 0; i < width; ++i) {
      std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i);
      // Where the source had no pixel, the destination keeps its own.
      if (!present[k]) continue;
      std::uint32_t& d = destSurface.at(area.left + i, area.top + j);
      d = blend ? Blend(d, pixels[k], *blend) : Combine(rop, d, pixels[k]);
    }
  }
}

BOOL Blit(DrawOp op, HDC destHandle, int x, int y, int w, int h, HDC sourceHandle, int sx, int sy, int sw, int sh,
          DWORD rop, const BLENDFUNCTION* blend) {
  std::shared_ptr<Dc> dest = FindDc(destHandle);
  if (!dest) return FALSE;
  std::shared_ptr<Dc> source = FindDc(sourceHandle);
  if (!source) return FALSE;
  // An empty copy succeeds without drawing or logging, though bad handles have already failed.
  // This also keeps zero divisors out of Mapping.
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;

  // One DC as both ends must be locked once, since std::mutex is not recursive. For two DCs,
  // std::lock avoids a deadlock when another thread copies the opposite way.
  std::unique_lock<std::mutex> destLock(dest->mutex, std::defer_lock);
  std::unique_lock<std::mutex> sourceLock(source->mutex, std::defer_lock);
  if (dest == source) {
    destLock.lock();
  } else {
    std::lock(destLock, sourceLock);
  }
  // The accesses are declared after the locks and so end before them, which puts the write-back of
  // the destination rows under its lock. A DC copying onto itself needs just the destination's
  // access.
  std::optional<PixelAccess> sourceAccess;
  if (source != dest) sourceAccess.emplace(source->memory ? source->state.bitmap : nullptr, false);
  PixelAccess destAccess(dest->memory ? dest->state.bitmap : nullptr, true);

  Mapping m = MapRects(x, y, w, h, sx, sy, sw, sh);
  if (blend) {
    // AlphaBlend wants its source inside the source surface.
    const Surface& s = *source->surface();
    const POINT o = source->Offset();
    // With a source 100 wide and no offset, left 90 and width 20 reach 110, so the call fails. The
    // other transfers skip such pixels instead.
    if (m.sourceLeft + o.x < 0 || m.sourceTop + o.y < 0 || m.sourceLeft + o.x + m.sourceWidth > s.width ||
        m.sourceTop + o.y + m.sourceHeight > s.height) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  Transfer(*dest, *source, m, rop, blend);
  DrawCall call = dest->NewCall(op);
  // The log keeps the caller's rectangle, so a negative width leaves right below left.
  call.rect = RECT{x, y, x + w, y + h};
  call.flags = rop;
  Log(*dest, std::move(call));
  return TRUE;
}

}  // namespace
}  // namespace vantrel::gdi::detail

using vantrel::gdi::DrawOp;

extern "C" BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  using namespace vantrel::gdi::detail;
  if (!KnownRop(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Source arguments are ignored from here on, and PatBlt's result is returned as it is.
  if (!NeedsSource(rop)) return PatBlt(dest, x, y, width, height, rop);
  return Blit(DrawOp::BitBlt, dest, x, y, width, height, source, sourceX, sourceY, width, height, rop, nullptr);
}

extern "C" BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight, DWORD rop) {
  using namespace vantrel::gdi::detail;
  if (!KnownRop(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!NeedsSource(rop)) return PatBlt(dest, x, y, width, height, rop);
  return Blit(DrawOp::StretchBlt, dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop,
              nullptr);
}

extern "C" BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
  using namespace vantrel::gdi::detail;
  // Negative sizes are refused, so AlphaBlend does not mirror. Zero sizes pass on to Blit, which
  // returns TRUE.
  if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 || width < 0 || height < 0 || sourceWidth < 0 ||
      sourceHeight < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // SRCCOPY serves just as the logged flag here: with a blend given, Transfer does not use the
  // raster operation.
  return Blit(DrawOp::AlphaBlend, dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
              SRCCOPY, &blend);
}
