// GIF files written block by block for the picture player's tests, with pixels as text grids.
//
// Images are LZW-coded the simplest way a decoder must accept: every code is one pixel, and a
// clear code comes often enough that the code width never grows. Every block can also be cut
// short or filled with bytes of the test's own, for the broken files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::details::testing {

using Bytes = std::vector<std::uint8_t>;

// Rows of characters, top row first; each character is a colour-table index through the legend.
struct IndexGrid {
  std::vector<std::string> rows;
  std::map<char, int> legend;
  int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int height() const { return static_cast<int>(rows.size()); }
};

class GifBuilder {
 public:
  // palette: 0xRRGGBB entries, a power of two of them (empty: no global colour table).
  GifBuilder(int width, int height, std::vector<std::uint32_t> palette, int background = 0,
             const char* signature = "GIF89a");

  GifBuilder& Control(int delay, int disposal = 0, std::optional<int> transparent = std::nullopt);
  GifBuilder& Image(int left, int top, const IndexGrid& pixels);
  // An application extension carrying a loop count, as players of other formats read it.
  GifBuilder& Application(int loopCount);
  GifBuilder& Comment(const std::string& text);
  // A plain text extension of the logical screen's size and the text as its data.
  GifBuilder& PlainText(const std::string& text);
  GifBuilder& Raw(const Bytes& bytes);
  GifBuilder& Trailer();

  const Bytes& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  void Word(int value);
  void SubBlocks(const Bytes& data);

  Bytes bytes_;
  int width_;
  int height_;
  int colourBits_;
};

// The LZW data of an image: minimum code size byte excluded, sub-blocks excluded.
Bytes LzwCode(const std::vector<int>& indices, int minimumCodeSize);

}  // namespace vantrel::details::testing
