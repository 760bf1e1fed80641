// Windows bitmap files (.bmp): the 14-byte file header, then a packed DIB (dib_decoder.h).
//
// Leaves out what the DIB reader leaves out (RLE, embedded JPEG/PNG, alpha) and OS/2 bitmap
// arrays. bfOffBits says where the rows are (zero: right after the colour table); the file size
// field is not trusted.
// Fails: NotMyFormat without the "BM" signature; Malformed when bfOffBits points into the
// headers or past the end; otherwise as DecodeDib.
#pragma once

#include "platform/gdi/image/image.h"

namespace vantrel::image {

inline constexpr std::size_t kBmpFileHeaderSize = 14;

bool IsBmp(Bytes bytes);
DecodeStatus DecodeBmp(Bytes bytes, Image& out);

}  // namespace vantrel::image
