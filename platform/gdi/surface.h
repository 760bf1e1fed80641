// Pixel surfaces that device contexts draw onto.
//
// A window's pixels, a bitmap's and a front end's frame are all a Surface: 32-bit pixels, top row
// first, each a DWORD 0xAARRGGBB (bytes B, G, R, A in memory, as a 32-bit top-down DIB). The
// windowing layer owns the surfaces of its windows and asks for a DC over one with
// CreateSurfaceDC; drawing through that DC is offset and clipped as it says.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace vantrel::gdi {

struct Surface {
  Surface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
  int width;
  int height;
  std::vector<std::uint32_t> pixels;  // width * height, row by row from the top

  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// A DC whose logical (0, 0) is `origin` on the surface and whose output is clipped to `clip`
// (surface coordinates, intersected with the surface). Released with DeleteDC or, for a window's
// DC, through the windowing layer's ReleaseDC/EndPaint, which call DeleteDC.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, RECT clip);

// Where a DC draws: its surface (a window's, or the bitmap selected into a memory DC), the
// surface position of logical (0, 0) and the clip rectangle in surface coordinates, already
// within the surface. For drawing code of other layers (pictures) that writes pixels itself.
struct DcTarget {
  std::shared_ptr<Surface> surface;
  POINT origin{};
  RECT clip{};
};
// False for a bad DC.
bool GetDcTarget(HDC dc, DcTarget& target);

// The pixels of a bitmap, top row first; null for a bad handle. A bottom-up DIB section keeps
// its rows in its own order, so this is a copy taken now; for every other bitmap it is the
// bitmap's own surface, which writes go through to.
std::shared_ptr<Surface> GetBitmapSurface(HBITMAP bitmap);

}  // namespace vantrel::gdi
