// What stands behind brush, pen, font and bitmap handles.
//
// Brushes, pens and fonts never change after creation, so a DC holds them by shared_ptr and
// draws with them without locks. A bitmap's pixels change (that is what it is for); which DC it
// is selected into is guarded by SelectionMutex.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/fonts.h"
#include "platform/gdi/handle_table.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

namespace vantrel::gdi::detail {

struct Brush : GdiObject {
  Brush() : GdiObject(ObjectKind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  bool dcBrush = false;  // DC_BRUSH: the DC's brush colour
};

struct Pen : GdiObject {
  Pen() : GdiObject(ObjectKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the DC's pen colour
};

struct FontInstance;

struct Font : GdiObject {
  Font() : GdiObject(ObjectKind::Font) {}
  LOGFONTW logfont{};
  std::shared_ptr<const FontInstance> instance;  // never null
};

struct Bitmap : GdiObject {
  Bitmap() : GdiObject(ObjectKind::Bitmap) {}
  std::shared_ptr<Surface> surface;  // never null
  bool dib = false;
  // A bottom-up DIB section's caller-visible rows, bottom row first; the surface is synchronised
  // from them before each drawing call and back after it.
  bool bottomUp = false;
  std::vector<std::uint32_t> bottomUpRows;
  BITMAPINFOHEADER header{};  // DIB sections: as given, with biSizeImage filled in
  HDC selectedInto = nullptr;  // under SelectionMutex

  // The address handed out as the DIB section's bits.
  void* Bits() { return bottomUp ? static_cast<void*>(bottomUpRows.data()) : static_cast<void*>(surface->pixels.data()); }
};

// Keeps a bottom-up DIB section's surface and rows in step for the length of one drawing call:
// rows to surface on construction, surface to rows on destruction when the call wrote.
class PixelAccess {
 public:
  PixelAccess(std::shared_ptr<Bitmap> bitmap, bool writes);
  ~PixelAccess();
  PixelAccess(const PixelAccess&) = delete;
  PixelAccess& operator=(const PixelAccess&) = delete;

 private:
  std::shared_ptr<Bitmap> bitmap_;
  bool writes_;
};

// The brush behind a handle, including the COLOR_xxx + 1 values and DC_BRUSH resolved against
// dcBrushColor; null (with ERROR_INVALID_HANDLE) for a bad one.
std::shared_ptr<const Brush> FindBrush(HBRUSH handle);

// The DC defaults: WHITE_BRUSH, BLACK_PEN, SYSTEM_FONT and the stock 1 x 1 bitmap.
HBRUSH DefaultBrush();
HPEN DefaultPen();
HFONT DefaultFont();
HBITMAP DefaultBitmap();

constexpr std::uint32_t ToPixel(COLORREF color) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}
constexpr COLORREF ToColorRef(std::uint32_t pixel) {
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

}  // namespace vantrel::gdi::detail
