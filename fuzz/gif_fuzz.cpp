// The GIF decoder over giflib: every frame it gives is within the limits and holds its pixels,
// and the first frame alone is the first of all the frames.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/image/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vantrel::image::Bytes bytes(data, size);
  vantrel::image::GifAnimation all;
  const vantrel::image::DecodeStatus status = vantrel::image::DecodeGif(bytes, all);
  if (status != vantrel::image::DecodeStatus::Ok) {
    if (!all.frames.empty()) __builtin_trap();
    return 0;
  }
  if (all.frames.empty() || all.frames.size() > vantrel::image::kMaxGifFrames) __builtin_trap();
  std::int64_t pixels = 0;
  for (const vantrel::image::GifFrame& frame : all.frames) {
    const vantrel::image::Image& image = frame.image;
    if (vantrel::image::CheckSize(image.width, image.height) != vantrel::image::DecodeStatus::Ok) __builtin_trap();
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
      __builtin_trap();
    if (frame.disposal < 0 || frame.disposal > 7) __builtin_trap();
    pixels += static_cast<std::int64_t>(image.pixels.size());
  }
  if (pixels > vantrel::image::kMaxGifPixels) __builtin_trap();
  vantrel::image::GifAnimation first;
  if (vantrel::image::DecodeGif(bytes, first, 1) != vantrel::image::DecodeStatus::Ok || first.frames.size() != 1 ||
      first.frames[0].image.pixels != all.frames[0].image.pixels)
    __builtin_trap();
  return 0;
}
