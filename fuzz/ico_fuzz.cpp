// The icon decoders: an .ico file at a few wanted sizes, and the bytes as one RT_ICON image. A
// decoded icon has a mask of its own size; nothing reads outside the bytes.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/image/ico_decoder.h"

namespace {

void CheckIcon(const vantrel::image::DibImage& dib) {
  const vantrel::image::Image& color = dib.color;
  if (vantrel::image::CheckSize(color.width, color.height) != vantrel::image::DecodeStatus::Ok) __builtin_trap();
  if (color.pixels.size() != static_cast<std::size_t>(color.width) * static_cast<std::size_t>(color.height))
    __builtin_trap();
  if (dib.mask.size() != color.pixels.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vantrel::image::Bytes bytes(data, size);
  for (const int side : {16, 32, 256}) {
    vantrel::image::DibImage dib;
    if (vantrel::image::DecodeIco(bytes, side, side, dib) == vantrel::image::DecodeStatus::Ok) CheckIcon(dib);
  }
  vantrel::image::DibImage image;
  if (vantrel::image::DecodeIconImage(bytes, image) == vantrel::image::DecodeStatus::Ok) CheckIcon(image);
  return 0;
}
