// GIF files (87a and 89a), decoded with giflib into one image per frame.
//
// Every frame is its own image descriptor's rectangle, at its offset on the logical screen, with
// its colour table (local, else global) applied, interlaced rows put in order, and the pixels
// of the graphic control extension's transparent index given alpha 0 (their colour kept). The
// extension's delay and disposal travel with the frame; so a picture player composes the
// frames itself, and a still picture is frame 0 alone.
// Leaves out: plain text extensions (drawn as nothing; they are not frames), the application
// extension's loop count, the pixel aspect ratio.
// Fails: NotMyFormat without "GIF87a" or "GIF89a". Limits: kMaxSide and kMaxPixels per frame,
// kMaxGifPixels over all frames (TooLarge), at most kMaxGifFrames frames; a frame whose
// compressed data could not hold its pixels is Truncated before it is allocated. Whatever stops
// the decoding (data that breaks off, contradicts itself or passes a limit) is the answer before
// a first frame is complete; after one, the frames end there and the complete ones are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/image/image.h"

namespace vantrel::image {

inline constexpr std::size_t kMaxGifFrames = 1024;
inline constexpr std::int64_t kMaxGifPixels = std::int64_t{1} << 25;

struct GifFrame {
  Image image;
  int left = 0;
  int top = 0;
  std::optional<std::uint16_t> delay;  // hundredths of a second; none without a control extension
  int disposal = 0;                    // 0-7; 0 without a control extension
  std::optional<std::uint8_t> transparentIndex;
};

struct GifAnimation {
  int width = 0;  // the logical screen
  int height = 0;
  std::optional<std::uint32_t> background;  // 0xFFRRGGBB of the background index, when the global table has it
  std::vector<GifFrame> frames;
};

bool IsGif(Bytes bytes);
// The first maxFrames frames (at least one on success).
DecodeStatus DecodeGif(Bytes bytes, GifAnimation& out, std::size_t maxFrames = kMaxGifFrames);

}  // namespace vantrel::image
