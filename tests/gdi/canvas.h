// A small memory DC with a bitmap selected, for tests that draw and read pixels back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/gdi/gdi.h"

namespace vantrel::gdi::testing {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255))
      : dc_(CreateCompatibleDC(nullptr)),
        bitmap_(CreateCompatibleBitmap(dc_.get(), width, height)),
        selection_(dc_.get(), bitmap_.get()),
        surface_(GetBitmapSurface(bitmap_.get())) {
    const UniqueGdi<HBRUSH> brush(CreateSolidBrush(background));
    RECT all{0, 0, width, height};
    FillRect(dc_.get(), &all, brush.get());
  }

  HDC dc() const { return dc_.get(); }
  HBITMAP bitmap() const { return bitmap_.get(); }
  const Surface& surface() const { return *surface_; }
  COLORREF Pixel(int x, int y) const {
    std::uint32_t p = surface_->pixels[static_cast<std::size_t>(y * surface_->width + x)];
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
  }
  // Pixels in the rectangle that differ from colour.
  int CountOther(RECT r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) != colour;
    return n;
  }
  // The bounding box of pixels that differ from colour (empty when none do).
  RECT InkBox(COLORREF colour) const {
    RECT box{surface_->width, surface_->height, 0, 0};
    for (int y = 0; y < surface_->height; ++y)
      for (int x = 0; x < surface_->width; ++x)
        if (Pixel(x, y) != colour) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    if (box.right == 0) return RECT{0, 0, 0, 0};
    return box;
  }

 private:
  // In this order, so the bitmap leaves the DC before it is deleted, and the DC goes last.
  UniqueDc dc_;
  UniqueGdi<HBITMAP> bitmap_;
  ObjectSelection selection_;
  std::shared_ptr<Surface> surface_;
};

// A font of the test's, deleted with its owner.
inline UniqueGdi<HFONT> MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, bool italic = false,
                                 bool underline = false) {
  return UniqueGdi<HFONT>(
      CreateFontW(height, 0, 0, 0, weight, italic, underline, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face));
}

}  // namespace vantrel::gdi::testing
