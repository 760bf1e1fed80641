#include "platform/gdi/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/base/posix_owners.h"

namespace vantrel::gdi {
namespace {

// libpng reports errors by longjmp; the writer owns no C++ objects across it except these,
// created before setjmp and cleaned up on both paths.
struct PngWriteOwner {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriteOwner() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool Encode(std::FILE* file, const Surface& surface, const std::vector<png_bytep>& rows) {
  PngWriteOwner owner;
  owner.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (owner.png == nullptr) return false;
  owner.info = png_create_info_struct(owner.png);
  if (owner.info == nullptr) return false;
  if (setjmp(png_jmpbuf(owner.png))) return false;
  png_init_io(owner.png, file);
  png_set_IHDR(owner.png, owner.info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height),
               8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(owner.png, owner.info);
  // Pixels are 0xAARRGGBB words, bytes B, G, R, A in memory: libpng swaps them into RGBA.
  png_set_bgr(owner.png);
  png_write_image(owner.png, const_cast<png_bytepp>(rows.data()));
  png_write_end(owner.png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const Surface& surface, const char* path) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as bytes B, G, R, A");
  if (path == nullptr || surface.width <= 0 || surface.height <= 0 ||
      surface.pixels.size() != static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height)) {
    return false;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(surface.height));
  for (int y = 0; y < surface.height; ++y) {
    rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(
        surface.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width)));
  }
  bool written = false;
  {
    UniqueFile file(std::fopen(path, "wb"));
    if (!file) return false;
    written = Encode(file.get(), surface, rows);
    if (std::fflush(file.get()) != 0) written = false;
  }
  if (!written) std::remove(path);
  return written;
}

}  // namespace vantrel::gdi
