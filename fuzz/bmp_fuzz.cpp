// The BMP decoder: any bytes decode to an image within the limits or fail, never reading past
// them; the same bytes as a bare DIB (an RT_BITMAP resource) too.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/image/bmp_decoder.h"
#include "platform/gdi/image/dib_decoder.h"

namespace {

void CheckImage(const vantrel::image::Image& image) {
  if (vantrel::image::CheckSize(image.width, image.height) != vantrel::image::DecodeStatus::Ok) __builtin_trap();
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vantrel::image::Bytes bytes(data, size);
  vantrel::image::Image image;
  if (vantrel::image::DecodeBmp(bytes, image) == vantrel::image::DecodeStatus::Ok) {
    CheckImage(image);
  } else if (!image.Empty()) {
    __builtin_trap();
  }
  if (size > vantrel::image::kBmpFileHeaderSize) {
    vantrel::image::DibImage dib;
    if (vantrel::image::DecodeDib(bytes.subspan(vantrel::image::kBmpFileHeaderSize), vantrel::image::DibKind::Bitmap,
                                  std::nullopt, dib) == vantrel::image::DecodeStatus::Ok)
      CheckImage(dib.color);
  }
  return 0;
}
