// Decoded images and the limits every decoder keeps.
//
// Replaces: nothing of Windows by name; this is what the BMP, ICO and GIF readers of this folder
// produce, and what bitmaps, icons and pictures are made from. The decoders read only the bytes
// they are given and need nothing from GDI, so the fuzzers build them alone.
// Fails: every decoder answers with a DecodeStatus; on failure its output is left empty. An image
// larger than kMaxSide on a side or kMaxPixels in all is TooLarge before anything is allocated
// for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vantrel::image {

using Bytes = std::span<const std::uint8_t>;

inline constexpr int kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

enum class DecodeStatus {
  Ok,
  NotMyFormat,  // the signature is another format's
  Malformed,    // the structure contradicts itself
  Truncated,    // the data ends before the image does
  TooLarge,     // past the limits above
  Unsupported,  // well-formed, but a variant left out (compression, depth)
};
const char* DecodeStatusName(DecodeStatus status);

// 0xAARRGGBB with straight (not premultiplied) alpha, top row first: the layout of a GDI
// surface, so an image becomes a bitmap by copying.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool Empty() const { return pixels.empty(); }
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// Ok when a width x height image is within the limits (and both are positive), else
// Malformed or TooLarge.
DecodeStatus CheckSize(std::int64_t width, std::int64_t height);
// Sizes the image's pixels (zero-filled) after CheckSize has passed.
void Allocate(Image& image, int width, int height);

// The image scaled to width x height by nearest pixel centres; the same image when the size
// already matches. The size must pass CheckSize.
Image Resample(const Image& source, int width, int height);

}  // namespace vantrel::image
