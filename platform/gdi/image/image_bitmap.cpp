/*
 * Copies pixels from an image into a new GDI bitmap and from a bitmap's surface back into an
 * image. Images are top row first, so only the DIB section path has to reverse the rows.
 */
#include "platform/gdi/image/image_bitmap.h"

#include <cstring>

#include "platform/gdi/surface.h"

namespace vantrel::gdi {

UniqueGdi<HBITMAP> CreateBitmapFromImage(const image::Image& image, bool dibSection) {
  if (image.Empty()) return {};
  if (!dibSection) return UniqueGdi<HBITMAP>(CreateBitmap(image.width, image.height, 1, 32, image.pixels.data()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.width;
  // A positive height asks for a bottom-up section, which is why the copy below flips the rows.
  info.bmiHeader.biHeight = image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueGdi<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  auto* rows = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < image.height; ++y) {
    // With 3 rows, image row 0 lands in section row 2 and row 2 in row 0.
    std::memcpy(rows + static_cast<std::size_t>(image.height - 1 - y) * rowBytes,
                image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width), rowBytes);
  }
  return bitmap;
}

bool ReadBitmap(HBITMAP bitmap, image::Image& out) {
  std::shared_ptr<Surface> surface = GetBitmapSurface(bitmap);
  if (!surface) return false;
  out.width = surface->width;
  out.height = surface->height;
  out.pixels = surface->pixels;
  return true;
}

}  // namespace vantrel::gdi
