/*
 * Splits an icon file into its images and writes the group directory that refers to them by
 * resource id. ReadIconFile checks the header, the length of the directory and the range of each
 * image before copying any of that image's bytes. WriteIconGroup then repeats the directory
 * fields, with an id in place of the file offset.
 */
#include "tools/rc/icon_file.h"

#include <cstring>

#include "tools/rc/byte_writer.h"

namespace vantrel::rc {
namespace {

// ICONDIR (reserved, type 1, count), then ICONDIRENTRY per image: width, height, colour count,
// reserved, planes, bit count, DWORD size, DWORD offset of the image in the file.
constexpr std::size_t kDirSize = 6;
constexpr std::size_t kEntrySize = 16;

// Reads a little-endian number of up to four bytes; the caller must have checked that they exist.
// The cast to unsigned char stops bytes from 0x80 up from being sign-extended into the higher
// bits.
std::uint32_t Read(const std::string& file, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t{static_cast<unsigned char>(file[at + i])} << (8 * i);
  return value;
}

}  // namespace

std::optional<std::vector<IconImage>> ReadIconFile(const std::string& file, std::string& why) {
  // The size test stands first so that the reads after it stay within the file.
  if (file.size() < kDirSize || Read(file, 0, 2) != 0 || Read(file, 2, 2) != 1) {
    why = "not an icon file";
    return std::nullopt;
  }
  const std::uint32_t count = Read(file, 4, 2);
  // Counts the whole entries that fit after the header: a file of 40 bytes has room for (40 - 6) /
  // 16 = 2, so a count of 3 is refused.
  if (count == 0 || (file.size() - kDirSize) / kEntrySize < count) {
    why = count == 0 ? "the icon file holds no image" : "the icon directory is cut short";
    return std::nullopt;
  }
  std::vector<IconImage> images;
  std::size_t total = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = kDirSize + i * kEntrySize;
    const std::uint32_t size = Read(file, at + 8, 4);
    const std::uint32_t offset = Read(file, at + 12, 4);
    // The offset is compared first, since otherwise the subtraction could wrap. In a file of 100
    // bytes, offset 90 allows a size of at most 10.
    if (offset > file.size() || file.size() - offset < size || size == 0) {
      why = "image " + std::to_string(i + 1) + " lies outside the icon file";
      return std::nullopt;
    }
    // Images of a well-formed file do not overlap, which also bounds what is copied.
    total += size;
    if (total > file.size()) {
      why = "the images of the icon file overlap";
      return std::nullopt;
    }
    IconImage image;
    // The dimensions are copied as stored; a 0 stands for 256 in the icon format.
    image.width = static_cast<std::uint8_t>(file[at]);
    image.height = static_cast<std::uint8_t>(file[at + 1]);
    image.colorCount = static_cast<std::uint8_t>(file[at + 2]);
    image.planes = static_cast<std::uint16_t>(Read(file, at + 4, 2));
    image.bitCount = static_cast<std::uint16_t>(Read(file, at + 6, 2));
    image.bytes.assign(file.begin() + offset, file.begin() + offset + size);
    images.push_back(std::move(image));
  }
  return images;
}

std::vector<std::uint8_t> WriteIconGroup(const std::vector<IconImage>& images, std::uint16_t firstId) {
  ByteWriter out;
  out.U16(0);
  out.U16(1);
  out.U16(static_cast<std::uint16_t>(images.size()));
  std::uint16_t id = firstId;
  for (const IconImage& image : images) {
    out.U8(image.width);
    out.U8(image.height);
    out.U8(image.colorCount);
    out.U8(0);
    out.U16(image.planes);
    out.U16(image.bitCount);
    out.U32(static_cast<std::uint32_t>(image.bytes.size()));
    // Ids run on from `firstId` in image order, so 5 with three images gives 5, 6 and 7. The
    // images must be stored under these same ids for the group to find them.
    out.U16(id++);
  }
  return out.Take();
}

}  // namespace vantrel::rc
