/*
 * Copies the directory of an icon group out of its packed bytes, after checking the header and the
 * space for all entries; the images themselves are not read.
 */
#include "platform/res/icon_group.h"

#include <cstdint>
#include <cstring>

namespace vantrel::res {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 14;

// Uses memcpy because fields may be misaligned: the first entry's DWORD lies at offset 14.
template <class T>
T At(const std::uint8_t* bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

}  // namespace

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (bytes == nullptr || size < kHeaderSize || At<WORD>(bytes, 0) != 0 || At<WORD>(bytes, 2) != 1)
    return std::nullopt;
  const WORD count = At<WORD>(bytes, 4);
  // 34 bytes hold (34 - 6) / 14 = 2 entries; bytes beyond the counted entries are ignored.
  if ((size - kHeaderSize) / kEntrySize < count) return std::nullopt;
  std::vector<IconGroupEntry> entries;
  for (std::size_t i = 0, at = kHeaderSize; i < count; ++i, at += kEntrySize) {
    entries.push_back({bytes[at], bytes[at + 1], bytes[at + 2], At<WORD>(bytes, at + 4), At<WORD>(bytes, at + 6),
                       At<DWORD>(bytes, at + 8), At<WORD>(bytes, at + 12)});
  }
  return entries;
}

}  // namespace vantrel::res
