// A PNG the sidebar wrote (--snapshot), read back as pixels for the tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace vantrel::sidebar::testing {

// Decodes a PNG file into rows of 32-bit pixels, top row first, for tests to probe by coordinate.
// At relies on a ReadPicture that returned true and checks no bounds, so x must stay below width
// and y below height.
struct Picture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
  COLORREF At(long x, long y) const {
    const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

inline bool ReadPicture(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // Bytes stored as B, G, R, A read as 0xAARRGGBB on a little-endian machine, the layout At's
  // shifts expect.
  image.format = PNG_FORMAT_BGRA;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.resize(PNG_IMAGE_SIZE(image) / 4);
  return png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
}

}  // namespace vantrel::sidebar::testing
