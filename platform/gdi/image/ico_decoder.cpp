/*
 * Turns the bytes of an icon file into one decoded image. DecodeIco reads the directory into
 * entries, lets NearestIcon choose among their sizes and passes the chosen byte range to
 * DecodeIconImage, which leaves the pixels to DecodeDib. The ranges are checked while the
 * directory is read, so the later steps slice the file without checking again.
 */
#include "platform/gdi/image/ico_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/image/byte_reader.h"

namespace vantrel::image {
namespace {

constexpr std::uint8_t kPngSignature[4] = {0x89, 'P', 'N', 'G'};
// An .ico file cannot hold more than its 16-bit count; this keeps a directory of junk small.
constexpr std::size_t kMaxEntries = 256;

}  // namespace

int NearestIcon(std::span<const IconChoice> entries, int width, int height) {
  int best = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IconChoice& e = entries[i];
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const IconChoice& b = entries[static_cast<std::size_t>(best)];
    const int distance = std::abs(e.width - width) + std::abs(e.height - height);
    const int bestDistance = std::abs(b.width - width) + std::abs(b.height - height);
    const long area = static_cast<long>(e.width) * e.height, bestArea = static_cast<long>(b.width) * b.height;
    // For a wanted 32 x 32, entries of 16 x 16 and 48 x 48 are both at distance 32; the areas, 256
    // against 2304, decide for 48 x 48. When all three measures are equal the earlier entry stays.
    if (distance < bestDistance || (distance == bestDistance && area > bestArea) ||
        (distance == bestDistance && area == bestArea && e.bitCount > b.bitCount))
      best = static_cast<int>(i);
  }
  return best;
}

bool IsIco(Bytes bytes) {
  return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

DecodeStatus ReadIcoDirectory(Bytes bytes, std::vector<IcoEntry>& entries) {
  entries.clear();
  if (!IsIco(bytes)) return DecodeStatus::NotMyFormat;
  ByteReader in(bytes, 4);
  const std::size_t count = in.U16();
  if (!in.ok()) return DecodeStatus::Truncated;
  if (count == 0 || count > kMaxEntries) return DecodeStatus::Malformed;
  // Checking the whole directory once lets the loop read its fields without testing the reader
  // each time.
  if (!in.Has(count * kIcoEntrySize)) return DecodeStatus::Truncated;
  for (std::size_t i = 0; i < count; ++i) {
    IcoEntry e;
    const int w = in.U8(), h = in.U8();
    e.size.width = w == 0 ? 256 : w;
    e.size.height = h == 0 ? 256 : h;
    in.U8();  // colour count
    in.U8();
    in.U16();  // planes
    e.size.bitCount = in.U16();
    e.bytes = in.U32();
    e.offset = in.U32();
    // Written as a subtraction because offset + bytes could wrap in 32 bits; the first test keeps
    // the subtraction itself from wrapping. In a 100-byte file, offset 90 leaves 10 bytes, so an
    // entry claiming 20 fails the whole directory.
    if (e.offset > bytes.size() || e.bytes > bytes.size() - e.offset) {
      entries.clear();
      return DecodeStatus::Truncated;
    }
    entries.push_back(e);
  }
  return DecodeStatus::Ok;
}

DecodeStatus DecodeIconImage(Bytes image, DibImage& out) {
  out = DibImage{};
  if (image.size() >= 4 && std::equal(kPngSignature, kPngSignature + 4, image.begin())) return DecodeStatus::Unsupported;
  return DecodeDib(image, DibKind::Icon, std::nullopt, out);
}

DecodeStatus DecodeIco(Bytes bytes, int width, int height, DibImage& out) {
  out = DibImage{};
  std::vector<IcoEntry> entries;
  if (const DecodeStatus status = ReadIcoDirectory(bytes, entries); status != DecodeStatus::Ok) return status;
  std::vector<IconChoice> choices;
  for (const IcoEntry& e : entries) choices.push_back(e.size);
  // The index cannot be -1 here: an Ok directory has at least one entry, and choices runs parallel
  // to entries.
  const IcoEntry& chosen = entries[static_cast<std::size_t>(NearestIcon(choices, width, height))];
  return DecodeIconImage(bytes.subspan(chosen.offset, chosen.bytes), out);
}

}  // namespace vantrel::image
