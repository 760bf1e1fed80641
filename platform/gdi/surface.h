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

}  // namespace vantrel::gdi
