// Filling, outlines, lines and single pixels.
#include "platform/gdi/drawing.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/raster.h"

namespace vantrel::gdi::detail {
namespace {

// Puts corners given in any order into left-top, right-bottom order: x 10 with width -4 spans 10
// to 6 and becomes 6 to 10.
RECT Normalised(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Clip takes logical coordinates and gives surface ones, so the rectangle must not be offset by
// the caller as well.
void Fill(const Target& target, const RECT& logical, COLORREF color) {
  RECT area = target.Clip(logical);
  if (!IsEmptyRect(area)) FillPixels(*target.surface, area, ToPixel(color));
}

// The four bands of width w just inside r.
void Frame(const Target& target, const RECT& r, LONG w, COLORREF color) {
  // The side bands skip the rows the top and bottom bands paint. For (0, 0, 10, 5) and w 1 the top
  // is row 0, the bottom row 4 and the sides rows 1 to 3. The min and max keep each band within r
  // when w exceeds its size.
  if (IsEmptyRect(r)) return;
  Fill(target, {r.left, r.top, r.right, std::min(r.top + w, r.bottom)}, color);
  Fill(target, {r.left, std::max(r.bottom - w, r.top), r.right, r.bottom}, color);
  Fill(target, {r.left, r.top + w, std::min(r.left + w, r.right), r.bottom - w}, color);
  Fill(target, {std::max(r.right - w, r.left), r.top + w, r.right, r.bottom - w}, color);
}

}  // namespace
}  // namespace vantrel::gdi::detail

using namespace vantrel::gdi::detail;
using vantrel::gdi::DrawCall;
using vantrel::gdi::DrawOp;

extern "C" int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  if (rect == nullptr) return 0;
  // Held by shared_ptr until the drawing is done, so the brush object outlives a deletion of its
  // handle meanwhile.
  std::shared_ptr<const Brush> brush = FindBrush(brushHandle);
  if (!brush) return 0;
  return WithDrawing(handle, 0, [&](Dc& dc, const Target& target) {
    // A DC brush takes its colour from the DC's state, so the colour can be resolved only once the
    // DC is at hand.
    COLORREF color = dc.BrushColor(*brush);
    if (brush->style != BS_NULL) Fill(target, *rect, color);
    DrawCall call = dc.NewCall(DrawOp::FillRect);
    call.rect = *rect;
    // A null brush paints nothing, yet the call succeeds and is logged without a colour.
    call.brushColor = brush->style == BS_NULL ? CLR_INVALID : color;
    Log(dc, std::move(call));
    return 1;
  });
}

extern "C" int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  if (rect == nullptr) return 0;
  std::shared_ptr<const Brush> brush = FindBrush(brushHandle);
  if (!brush) return 0;
  return WithDrawing(handle, 0, [&](Dc& dc, const Target& target) {
    COLORREF color = dc.BrushColor(*brush);
    // The frame is one unit wide and painted with the brush; the DC's pen plays no part.
    if (brush->style != BS_NULL) Frame(target, *rect, 1, color);
    DrawCall call = dc.NewCall(DrawOp::FrameRect);
    call.rect = *rect;
    call.brushColor = brush->style == BS_NULL ? CLR_INVALID : color;
    Log(dc, std::move(call));
    return 1;
  });
}

extern "C" BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  return WithDrawing(handle, FALSE, [&](Dc& dc, const Target& target) {
    // Painting uses the ordered corners, while the log keeps them as the caller passed them.
    RECT r = Normalised(left, top, right, bottom);
    const Pen& pen = *dc.state.pen;
    const Brush& brush = *dc.state.brush;
    DrawCall call = dc.NewCall(DrawOp::Rectangle);
    call.rect = RECT{left, top, right, bottom};
    if (pen.style == PS_NULL) {
      // Without an outline the filled area is one pixel smaller each way, as on Windows.
      r.right -= 1;
      r.bottom -= 1;
      // With a null pen (0, 0, 10, 10) fills 9 x 9 pixels.
      if (brush.style != BS_NULL) Fill(target, r, dc.BrushColor(brush));
    } else {
      // Caps the pen at half the width, rounded up, and at least 1. For a rectangle 5 wide and a
      // pen of 10, w is (5 + 1) / 2 = 3, so the left and right bands meet and no interior is left
      // between them.
      const LONG w = std::min<LONG>(pen.width, std::max<LONG>((r.right - r.left + 1) / 2, 1));
      if (brush.style != BS_NULL) {
        Fill(target, {r.left + w, r.top + w, r.right - w, r.bottom - w}, dc.BrushColor(brush));
      }
      Frame(target, r, w, dc.PenColor(pen));
      call.penColor = dc.PenColor(pen);
    }
    if (brush.style != BS_NULL) call.brushColor = dc.BrushColor(brush);
    Log(dc, std::move(call));
    return TRUE;
  });
}

extern "C" BOOL LineTo(HDC handle, int x, int y) {
  return WithDrawing(handle, FALSE, [&](Dc& dc, const Target& target) {
    const Pen& pen = *dc.state.pen;
    // The start must be taken before the position is replaced at the end.
    POINT from = dc.state.position;
    DrawCall call = dc.NewCall(DrawOp::LineTo);
    call.rect = RECT{from.x, from.y, x, y};
    // Only a line that can reach the clip rectangle is walked, so far-off coordinates cost nothing.
    const RECT reach = target.Clip(RECT{std::min<LONG>(from.x, x) - pen.width, std::min<LONG>(from.y, y) - pen.width,
                                        std::max<LONG>(from.x, x) + pen.width, std::max<LONG>(from.y, y) + pen.width});
    if (pen.style != PS_NULL && !IsEmptyRect(reach)) {
      const COLORREF color = dc.PenColor(pen);
      call.penColor = color;
      const LONG w = pen.width;
      const LONG half = w / 2;
      // Bresenham, leaving out the end point as Windows does.
      long cx = from.x, cy = from.y;
      // dy is kept negative, so err balances the two axes as a plain sum. From (0, 0) to (3, 1),
      // dx is 3, dy -1 and err starts at 2; the loop paints (0, 0), (1, 0) and (2, 1), then stops
      // on reaching (3, 1).
      const long dx = std::labs(static_cast<long>(x) - cx), dy = -std::labs(static_cast<long>(y) - cy);
      const long sx = cx < x ? 1 : -1, sy = cy < y ? 1 : -1;
      long err = dx + dy;
      while (cx != x || cy != y) {
        // Each step paints a w x w square around the point: w 3 covers cx - 1 to cx + 1, w 2
        // covers cx - 1 and cx.
        Fill(target, {static_cast<LONG>(cx - half), static_cast<LONG>(cy - half), static_cast<LONG>(cx - half + w),
                      static_cast<LONG>(cy - half + w)},
             color);
        // Taken once before err changes, so both tests judge the same error and one pass can step
        // diagonally.
        long e2 = 2 * err;
        if (e2 >= dy) {
          err += dy;
          cx += sx;
        }
        if (e2 <= dx) {
          err += dx;
          cy += sy;
        }
      }
    }
    // The position moves even when a null pen or the clipping left nothing to draw.
    dc.state.position = {x, y};
    Log(dc, std::move(call));
    return TRUE;
  });
}

extern "C" COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  return WithDrawing(handle, CLR_INVALID, [&](Dc& dc, const Target& target) {
    RECT area = target.Clip(RECT{x, y, x + 1, y + 1});
    // A clipped pixel fails and is not logged, whereas the fills log even when wholly clipped.
    if (IsEmptyRect(area)) return CLR_INVALID;
    target.surface->at(area.left, area.top) = ToPixel(color);
    DrawCall call = dc.NewCall(DrawOp::SetPixel);
    call.rect = RECT{x, y, x + 1, y + 1};
    call.penColor = color & 0xFFFFFFu;
    Log(dc, std::move(call));
    // This is the colour asked for, without its top byte, not one read back from the surface.
    return color & 0xFFFFFFu;
  });
}

extern "C" COLORREF GetPixel(HDC handle, int x, int y) {
  return WithDrawing(handle, CLR_INVALID, [&](Dc&, const Target& target) {
    RECT area = target.Clip(RECT{x, y, x + 1, y + 1});
    if (IsEmptyRect(area)) return CLR_INVALID;
    return ToColorRef(target.surface->at(area.left, area.top));
  });
}

extern "C" BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  // Codes that need a source are refused before the DC is touched.
  if (rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS && rop != DSTINVERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDrawing(handle, FALSE, [&](Dc& dc, const Target& target) {
    RECT r = Normalised(x, y, x + width, y + height);
    DrawCall call = dc.NewCall(DrawOp::PatBlt);
    call.rect = r;
    call.flags = rop;
    if (rop == DSTINVERT) {
      RECT area = target.Clip(r);
      // Inversion depends on the pixels already there, so it cannot go through Fill, and no brush
      // colour is logged.
      if (!IsEmptyRect(area)) InvertPixels(*target.surface, area);
    } else if (rop == BLACKNESS || rop == WHITENESS) {
      Fill(target, r, rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255));
    } else if (dc.state.brush->style != BS_NULL) {
      call.brushColor = dc.BrushColor(*dc.state.brush);
      // With a null brush this branch is skipped: the pixels stay, brushColor stays CLR_INVALID
      // and the call still succeeds.
      Fill(target, r, call.brushColor);
    }
    Log(dc, std::move(call));
    return TRUE;
  });
}
