// The picture player's GIF block walk: every graphic block it finds lies inside the data, after
// the one before, and counting finds exactly the blocks that extraction does.
#include <cstddef>
#include <cstdint>

#include "details/player/gif_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vantrel::details::GifBytes bytes(data, size);
  static_cast<void>(vantrel::details::IsGifSignature(bytes));
  const std::optional<vantrel::details::GifScreen> screen = vantrel::details::ReadGifScreen(bytes);
  if (!screen) return 0;
  if (screen->blocksStart() > size) __builtin_trap();
  vantrel::details::GifBlockReader reader(bytes, *screen);
  std::size_t counted = 0;
  while (reader.SkipGraphicBlock()) {
    if (reader.offset() > size) __builtin_trap();
    ++counted;
  }
  reader.Rewind();
  std::size_t extracted = 0, previousEnd = screen->blocksStart();
  while (const std::optional<vantrel::details::GraphicBlock> block = reader.ExtractGraphicBlock()) {
    if (block->start < previousEnd || block->end <= block->start || block->end > size) __builtin_trap();
    if (block->disposal < 0 || block->disposal > 7 || block->width < 0 || block->height < 0) __builtin_trap();
    previousEnd = block->end;
    ++extracted;
  }
  if (extracted != counted) __builtin_trap();
  return 0;
}
