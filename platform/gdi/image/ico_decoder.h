// Icon images and icon files (.ico), and the choice of the image nearest a wanted size.
//
// An icon image is a packed DIB whose height counts its colour rows and its AND mask
// (dib_decoder.h): what an RT_ICON resource holds and what an .ico file's directory points at.
// An .ico file is a 6-byte directory header (reserved 0, type 1, count) and 16-byte entries
// (width, height, colour count, reserved, planes, bit count, bytes, offset), 0 meaning 256 in a
// size. NearestIcon is the one rule for choosing among sizes, for files and resource groups alike.
// Leaves out: PNG-compressed images (Unsupported), cursor files (type 2 is NotMyFormat).
// Fails: NotMyFormat without the directory signature; Truncated or Malformed for an entry that
// points outside the file, or as DecodeDib for the image itself.
#pragma once

#include <span>
#include <vector>

#include "platform/gdi/image/dib_decoder.h"

namespace vantrel::image {

inline constexpr std::size_t kIcoHeaderSize = 6;
inline constexpr std::size_t kIcoEntrySize = 16;

// What a directory says about one image.
struct IconChoice {
  int width = 0;
  int height = 0;
  int bitCount = 0;  // 0 when the directory does not say
};

// The index of the entry nearest to width x height: the smallest sum of the differences in
// width and height; on a tie the larger image (drawn smaller rather than blown up), then the
// deeper colour. -1 for no entries.
int NearestIcon(std::span<const IconChoice> entries, int width, int height);

struct IcoEntry {
  IconChoice size;
  std::uint32_t bytes = 0;
  std::uint32_t offset = 0;
};

bool IsIco(Bytes bytes);
DecodeStatus ReadIcoDirectory(Bytes bytes, std::vector<IcoEntry>& entries);
// One icon image (an RT_ICON resource, or an image of an .ico file).
DecodeStatus DecodeIconImage(Bytes image, DibImage& out);
// The image of the file nearest to width x height.
DecodeStatus DecodeIco(Bytes bytes, int width, int height, DibImage& out);

}  // namespace vantrel::image
