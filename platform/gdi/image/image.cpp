/*
 * Keeps the size limits, allocates pixels and rescales images. CheckSize must pass before Allocate
 * or Resample, neither of which tests the size it is given.
 */
#include "platform/gdi/image/image.h"

namespace vantrel::image {

const char* DecodeStatusName(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::Ok: return "Ok";
    case DecodeStatus::NotMyFormat: return "NotMyFormat";
    case DecodeStatus::Malformed: return "Malformed";
    case DecodeStatus::Truncated: return "Truncated";
    case DecodeStatus::TooLarge: return "TooLarge";
    case DecodeStatus::Unsupported: return "Unsupported";
  }
  return "?";
}

DecodeStatus CheckSize(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return DecodeStatus::Malformed;
  // The sides are tested first, so the 64-bit product cannot overflow. 16384 x 1024 is exactly
  // kMaxPixels and passes.
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) return DecodeStatus::TooLarge;
  return DecodeStatus::Ok;
}

void Allocate(Image& image, int width, int height) {
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

Image Resample(const Image& source, int width, int height) {
  if (source.width == width && source.height == height) return source;
  Image out;
  Allocate(out, width, height);
  if (source.Empty()) return out;
  for (int y = 0; y < height; ++y) {
    // Maps the centre of output row y to a source row: going from 4 rows to 2 picks rows 1 and 3.
    // As 2y + 1 stays below 2 * height, the result stays below source.height.
    const int sy = static_cast<int>((2 * std::int64_t{y} + 1) * source.height / (2 * std::int64_t{height}));
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>((2 * std::int64_t{x} + 1) * source.width / (2 * std::int64_t{width}));
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          source.At(sx, sy);
    }
  }
  return out;
}

}  // namespace vantrel::image
