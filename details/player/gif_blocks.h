// The GIF block table as the picture player reads it: the header, and the graphic blocks measured
// one by one without looking into their image data.
//
// A graphic block is an optional graphic control extension, any extensions after it, and the
// image or plain text extension it controls. Application and comment extensions in front of it
// belong to no frame; those between its control extension and its graphic travel with it.
// Every read is checked against the data's size: a block that would run past the end, an
// unrecognised block or the trailer ends the walk there, and what came before it still counts.
// Sub-block chains advance at least one byte a step, so a walk ends within the data's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/gdi/gdi_types.h"

namespace vantrel::details {

using GifBytes = std::span<const std::uint8_t>;

constexpr std::size_t kGifHeaderBytes = 13;  // signature, version, logical screen descriptor
// The delay of a frame without a graphic control extension.
constexpr DWORD kNoFrameDelay = 0xFFFFFFFFu;

// "GIF87a" or "GIF89a"; any other six bytes (GIF90a included) are not a GIF to the player.
bool IsGifSignature(GifBytes data);

// What the header says: the logical screen and the global colour table.
struct GifScreen {
  int width = 0;
  int height = 0;
  std::size_t tableBytes = 0;  // 3 x entries, 0 without a global table
  std::optional<COLORREF> background;  // the table's entry at the background index
  std::size_t blocksStart() const { return kGifHeaderBytes + tableBytes; }
};
// Null when the data is shorter than the header and its global colour table.
std::optional<GifScreen> ReadGifScreen(GifBytes data);

// One graphic block as it is extracted for a frame of its own.
struct GraphicBlock {
  std::size_t start = 0;  // the control extension, or the graphic when there is none
  std::size_t end = 0;    // just past the graphic's sub-block chain
  DWORD delay = kNoFrameDelay;  // hundredths of a second
  int disposal = 0;             // 0-7
  // From the image descriptor; a plain text extension's frame takes the logical screen at 0, 0.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Walks the blocks from a parse offset on, as the player's load does.
class GifBlockReader {
 public:
  GifBlockReader(GifBytes data, const GifScreen& screen) : data_(data), screen_(screen), offset_(screen.blocksStart()) {}

  // Moves past the next graphic block: false at the trailer, an unrecognised block or one that
  // runs past the end (the offset then stays where it was).
  bool SkipGraphicBlock();
  // Moves past the next graphic block and says where it lies and how it plays.
  std::optional<GraphicBlock> ExtractGraphicBlock();

  std::size_t offset() const { return offset_; }
  void Rewind() { offset_ = screen_.blocksStart(); }

 private:
  enum class Kind { Application, Comment, GraphicControl, PlainText, Image, Trailer, Unrecognised };
  Kind KindAt(std::size_t at) const;
  // The block's length as measured (image data and sub-blocks included); null when it is
  // unrecognised or would end beyond the data.
  std::optional<std::size_t> Measure(std::size_t at) const;
  std::optional<std::size_t> ChainLength(std::size_t at) const;
  bool Skip();
  // Skips application and comment extensions; false at anything that cannot begin a graphic block.
  bool SkipToGraphicBlock();
  unsigned Word(std::size_t at) const { return data_[at] | (data_[at + 1] << 8); }

  GifBytes data_;
  GifScreen screen_;
  std::size_t offset_;
};

}  // namespace vantrel::details
