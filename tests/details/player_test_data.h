// The pictures the player's tests load: an up arrow of 10 x 14 pixels as a one-frame GIF89a whose
// index 0 is transparent, and as a bitmap file.
#pragma once

#include "tests/details/gif_builder.h"
#include "tests/picture/image_builders.h"

namespace vantrel::details::testing {

constexpr std::uint32_t kArrowGreen = 0x00A000;  // 0xRRGGBB
constexpr std::uint32_t kArrowUnder = 0xFFFFFF;  // the transparent index's own colour

inline const std::vector<std::string>& ArrowRows() {
  static const std::vector<std::string> rows{
      "....##....", "...####...", "..######..", ".########.", "##########", "...####...", "...####...",
      "...####...", "...####...", "...####...", "...####...", "...####...", "...####...", "...####..."};
  return rows;
}

inline Bytes ArrowGif() {
  return GifBuilder(10, 14, {kArrowUnder, kArrowGreen, 0, 0})
      .Control(0, 0, 0)
      .Image(0, 0, {ArrowRows(), {{'.', 0}, {'#', 1}}})
      .Trailer()
      .bytes();
}

inline Bytes ArrowBmp() {
  return picture::testing::MakeBmp({ArrowRows(), {{'.', 0xFFFFFFFF}, {'#', 0xFF000000 | kArrowGreen}}});
}

}  // namespace vantrel::details::testing
