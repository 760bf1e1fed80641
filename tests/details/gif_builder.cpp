// The GIF writer of the player's tests.
#include "tests/details/gif_builder.h"

#include <algorithm>

namespace vantrel::details::testing {

namespace {

// Builds a GIF in memory by appending blocks to one byte vector in the order of the calls, so a
// test decides the file's layout. The constructor writes the header, screen descriptor and colour
// table, and fixes the code size later images use. Image turns its text grid into indices, LzwCode
// packs them, and SubBlocks cuts the result into length-prefixed pieces. A control block belongs
// before the image it governs, and the trailer is written only when asked for.
int BitsFor(std::size_t entries) {
  int bits = 1;
  while ((std::size_t{1} << bits) < entries) ++bits;
  return bits;
}

}  // namespace

// Indices must be below clear and minimumCodeSize at least 1. With size 2, {1, 1, 1} becomes the
// codes 4 1 1 4 1 5 at three bits each, packed low bit first as 4C 98 02.
Bytes LzwCode(const std::vector<int>& indices, int minimumCodeSize) {
  const int clear = 1 << minimumCodeSize;
  const int width = minimumCodeSize + 1;
  // After a clear the decoder adds one entry a code from the second on; half the free codes
  // keeps the next entry well below the width's limit.
  const std::size_t run = std::size_t{1} << (minimumCodeSize - 1);
  Bytes out;
  std::uint32_t bits = 0;
  int held = 0;
  const auto emit = [&](int code) {
    bits |= static_cast<std::uint32_t>(code) << held;
    held += width;
    while (held >= 8) {
      out.push_back(static_cast<std::uint8_t>(bits));
      bits >>= 8;
      held -= 8;
    }
  };
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i % run == 0) emit(clear);
    emit(indices[i]);
  }
  emit(clear + 1);
  if (held > 0) out.push_back(static_cast<std::uint8_t>(bits));
  return out;
}

GifBuilder::GifBuilder(int width, int height, std::vector<std::uint32_t> palette, int background,
                       const char* signature)
    : width_(width), height_(height), colourBits_(palette.empty() ? 2 : std::max(2, BitsFor(palette.size()))) {
  // The signature must have at least six characters.
  bytes_.assign(signature, signature + 6);
  Word(width);
  Word(height);
  const int tableBits = palette.empty() ? 1 : BitsFor(palette.size());
  // The low three bits hold the table's bits less one: four entries give 0xF1. A decoder reads the
  // full power of two, so a shorter palette would make it take later bytes as colours.
  bytes_.push_back(static_cast<std::uint8_t>(palette.empty() ? 0 : 0x80 | 0x70 | (tableBits - 1)));
  bytes_.push_back(static_cast<std::uint8_t>(background));
  bytes_.push_back(0);
  for (const std::uint32_t rgb : palette) bytes_.insert(bytes_.end(), {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)});
}

void GifBuilder::Word(int value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void GifBuilder::SubBlocks(const Bytes& data) {
  // 600 bytes become pieces of 255, 255 and 90, then the closing zero; empty data leaves just the
  // zero.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    bytes_.push_back(static_cast<std::uint8_t>(n));
    bytes_.insert(bytes_.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
  }
  bytes_.push_back(0);
}

GifBuilder& GifBuilder::Control(int delay, int disposal, std::optional<int> transparent) {
  // Disposal 2 with a transparent index gives 2 << 2 | 1, which is 9.
  bytes_.insert(bytes_.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>((disposal << 2) | (transparent ? 1 : 0))});
  Word(delay);
  bytes_.push_back(static_cast<std::uint8_t>(transparent.value_or(0)));
  bytes_.push_back(0);
  return *this;
}

GifBuilder& GifBuilder::Image(int left, int top, const IndexGrid& pixels) {
  bytes_.push_back(0x2C);
  Word(left);
  Word(top);
  Word(pixels.width());
  Word(pixels.height());
  bytes_.push_back(0);
  bytes_.push_back(static_cast<std::uint8_t>(colourBits_));
  // The written width is the first row's, so rows must be equally long; at() throws for a
  // character missing from the legend.
  std::vector<int> indices;
  for (const std::string& row : pixels.rows)
    for (const char c : row) indices.push_back(pixels.legend.at(c));
  SubBlocks(LzwCode(indices, colourBits_));
  return *this;
}

GifBuilder& GifBuilder::Application(int loopCount) {
  bytes_.insert(bytes_.end(), {0x21, 0xFF, 11});
  const std::string id = "LOOPDEMO1.0";
  bytes_.insert(bytes_.end(), id.begin(), id.end());
  SubBlocks({1, static_cast<std::uint8_t>(loopCount), static_cast<std::uint8_t>(loopCount >> 8)});
  return *this;
}

GifBuilder& GifBuilder::Comment(const std::string& text) {
  bytes_.insert(bytes_.end(), {0x21, 0xFE});
  SubBlocks(Bytes(text.begin(), text.end()));
  return *this;
}

GifBuilder& GifBuilder::PlainText(const std::string& text) {
  // The four words and four bytes below make up the 12 announced here.
  bytes_.insert(bytes_.end(), {0x21, 0x01, 12});
  Word(0);
  Word(0);
  Word(width_);
  Word(height_);
  bytes_.insert(bytes_.end(), {8, 8, 1, 0});  // cell size, foreground and background indices
  SubBlocks(Bytes(text.begin(), text.end()));
  return *this;
}

GifBuilder& GifBuilder::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

GifBuilder& GifBuilder::Trailer() {
  bytes_.push_back(0x3B);
  return *this;
}

}  // namespace vantrel::details::testing
