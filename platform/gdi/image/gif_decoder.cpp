/*
 * Decodes a GIF held in memory through giflib, frame by frame. DecodeGif opens the stream over a
 * Source, which ReadInput drains, and loops over the records: ReadExtension fills a Control,
 * ReadFrame applies it to the next image, and the loop then clears it. giflib keeps one read
 * position, so an extension or image must be read to its end before the next record is asked for.
 * ReadFrame also looks at how far Source has advanced, to judge whether the remaining data could
 * hold the image.
 */
#include "platform/gdi/image/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/base/unique_any.h"

namespace vantrel::image {
namespace {

struct Source {
  Bytes bytes;
  // Never passes bytes.size(), which keeps the subtractions in ReadInput and ReadFrame from
  // wrapping.
  std::size_t at = 0;
};

// giflib pulls its input through this; a short count tells it the data has ended.
int ReadInput(GifFileType* gif, GifByteType* buffer, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  // A negative length would turn into a huge size_t below.
  if (length <= 0) return 0;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), source->bytes.size() - source->at);
  std::memcpy(buffer, source->bytes.data() + source->at, count);
  source->at += count;
  return static_cast<int>(count);
}

// The reason a close failed is of no use once decoding is over.
int CloseGif(GifFileType* gif) {
  int error = 0;
  return DGifCloseFile(gif, &error);
}
using UniqueGif = UniqueAny<GifFileType*, CloseGif>;

DecodeStatus StatusOf(int error) {
  switch (error) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
    case D_GIF_ERR_NO_SCRN_DSCR:
    case D_GIF_ERR_NO_IMAG_DSCR: return DecodeStatus::Truncated;
    case D_GIF_ERR_NOT_GIF_FILE: return DecodeStatus::NotMyFormat;
    case D_GIF_ERR_NOT_ENOUGH_MEM:
    case D_GIF_ERR_DATA_TOO_BIG: return DecodeStatus::TooLarge;
    default: return DecodeStatus::Malformed;
  }
}

// The graphic control extension that applies to the next image; `present` false without one.
struct Control {
  // Tells a stored delay of 0 from no delay at all, which a frame reports as an empty optional.
  bool present = false;
  std::uint16_t delay = 0;
  int disposal = 0;
  std::optional<std::uint8_t> transparentIndex;
};

// The rows of an interlaced image arrive in four passes: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1. Entry i is the row that the i-th stored row belongs to.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; each row appears once.
  constexpr int kStart[4] = {0, 4, 2, 1};
  constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

DecodeStatus ReadExtension(GifFileType* gif, Control& control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return StatusOf(gif->Error);
  // block[0] is the sub-block's length and its data starts at block + 1; a control block of
  // another length is passed over and control stays as it was.
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4) {
    GraphicsControlBlock gcb{};
    if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
      // Filled from scratch so that nothing of an earlier control extension, such as its
      // transparent index, carries over.
      Control c;
      c.present = true;
      c.delay = static_cast<std::uint16_t>(gcb.DelayTime);
      c.disposal = gcb.DisposalMode & 7;
      if (gcb.TransparentColor != NO_TRANSPARENT_COLOR) c.transparentIndex = static_cast<std::uint8_t>(gcb.TransparentColor);
      control = c;
    }
  }
  // The remaining sub-blocks must be read even when unused, until giflib gives a null block;
  // otherwise the next record type would be read from the middle of the extension.
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return StatusOf(gif->Error);
  }
  return DecodeStatus::Ok;
}

// Checks size, budget and remaining data before allocating the image. The budget is charged only
// on success, and a failure may leave frame half filled, so the caller must drop it.
DecodeStatus ReadFrame(GifFileType* gif, const Source& source, const Control& control,
                       std::int64_t& pixelBudget, GifFrame& frame) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return StatusOf(gif->Error);
  const GifImageDesc& desc = gif->Image;
  if (const DecodeStatus status = CheckSize(desc.Width, desc.Height); status != DecodeStatus::Ok) return status;
  const std::int64_t pixels = std::int64_t{desc.Width} * desc.Height;
  if (pixels > pixelBudget) return DecodeStatus::TooLarge;
  // A code of at least 3 bits stands for at most 4096 pixels, so the data left must hold at least
  // pixels * 3 / 8 / 4096 bytes; less cannot be this image, and is not worth allocating for.
  if (static_cast<std::int64_t>(source.bytes.size() - source.at) * 8 * 4096 / 3 < pixels) return DecodeStatus::Truncated;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr || map->Colors == nullptr) return DecodeStatus::Malformed;

  frame.left = desc.Left;
  frame.top = desc.Top;
  if (control.present) {
    frame.delay = control.delay;
    frame.disposal = control.disposal;
    frame.transparentIndex = control.transparentIndex;
  }
  Allocate(frame.image, desc.Width, desc.Height);
  std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
  const std::vector<int> order = RowOrder(desc.Height, desc.Interlace);
  for (int row : order) {
    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return StatusOf(gif->Error);
    std::uint32_t* to = frame.image.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(desc.Width);
    for (int x = 0; x < desc.Width; ++x) {
      const int index = line[static_cast<std::size_t>(x)];
      std::uint32_t rgb = 0;
      // An index beyond the colour table gives black and is never used to read the table.
      if (index < map->ColorCount) {
        const GifColorType& c = map->Colors[index];
        rgb = (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
      }
      const bool transparent = frame.transparentIndex && index == *frame.transparentIndex;
      to[x] = transparent ? rgb : 0xFF000000u | rgb;
    }
  }
  pixelBudget -= pixels;
  return DecodeStatus::Ok;
}

}  // namespace

bool IsGif(Bytes bytes) {
  return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF", 3) == 0 &&
         (std::memcmp(bytes.data() + 3, "87a", 3) == 0 || std::memcmp(bytes.data() + 3, "89a", 3) == 0);
}

DecodeStatus DecodeGif(Bytes bytes, GifAnimation& out, std::size_t maxFrames) {
  out = GifAnimation{};
  if (!IsGif(bytes)) return DecodeStatus::NotMyFormat;
  Source source{bytes, 0};
  int error = 0;
  // source is declared before owner, so it still exists when owner closes the stream. A failed
  // open reports through error, as there is no gif object to ask.
  const UniqueGif owner(DGifOpen(&source, ReadInput, &error));
  if (!owner) return StatusOf(error);
  GifFileType* const gif = owner.get();

  GifAnimation animation;
  animation.width = gif->SWidth;
  animation.height = gif->SHeight;
  if (const ColorMapObject* map = gif->SColorMap; map != nullptr && gif->SBackGroundColor < map->ColorCount) {
    const GifColorType& c = map->Colors[gif->SBackGroundColor];
    animation.background = 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
  }

  Control control;
  std::int64_t pixelBudget = kMaxGifPixels;
  DecodeStatus status = DecodeStatus::Ok;
  // Data after the last wanted frame is not looked at. A maxFrames of 0 skips the loop and ends as
  // Malformed.
  while (animation.frames.size() < std::min(maxFrames, kMaxGifFrames)) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      status = StatusOf(gif->Error);
      break;
    }
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      status = ReadExtension(gif, control);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      GifFrame frame;
      status = ReadFrame(gif, source, control, pixelBudget, frame);
      if (status == DecodeStatus::Ok) animation.frames.push_back(std::move(frame));
      // Without this, the next image would inherit this one's delay, disposal and transparent
      // index.
      control = Control{};
    } else {
      status = DecodeStatus::Malformed;
    }
    if (status != DecodeStatus::Ok) break;
  }
  // What breaks off after a complete frame ends the animation; before one, it is the answer.
  if (animation.frames.empty()) return status == DecodeStatus::Ok ? DecodeStatus::Malformed : status;
  // Frames reach out only here, so a failure leaves it empty.
  out = std::move(animation);
  return DecodeStatus::Ok;
}

}  // namespace vantrel::image
