/*
 * Recognises a .bmp by its first two bytes, checks the row offset in the file header and hands
 * what follows that header to DecodeDib, keeping only the colour image.
 */
#include "platform/gdi/image/bmp_decoder.h"

#include <optional>

#include "platform/gdi/image/byte_reader.h"
#include "platform/gdi/image/dib_decoder.h"

namespace vantrel::image {

bool IsBmp(Bytes bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

DecodeStatus DecodeBmp(Bytes bytes, Image& out) {
  out = Image{};
  if (!IsBmp(bytes)) return DecodeStatus::NotMyFormat;
  if (bytes.size() < kBmpFileHeaderSize) return DecodeStatus::Truncated;
  ByteReader in(bytes, 10);
  const std::uint32_t rowsAt = in.U32();
  std::optional<std::size_t> rowsOffset;
  if (rowsAt != 0) {
    if (rowsAt < kBmpFileHeaderSize) return DecodeStatus::Malformed;
    // DecodeDib counts from the info header, so a file offset of 54 becomes 40.
    rowsOffset = rowsAt - kBmpFileHeaderSize;
  }
  DibImage dib;
  const DecodeStatus status = DecodeDib(bytes.subspan(kBmpFileHeaderSize), DibKind::Bitmap, rowsOffset, dib);
  if (status == DecodeStatus::Ok) out = std::move(dib.color);
  return status;
}

}  // namespace vantrel::image
