/*
 * Validates a module's resource bytes in one pass and then reads them in place, without copying.
 * Open walks the header, the entry table and every key before it builds a view; Matches, NameAt
 * and EntryAt lean on those checks. The view owns nothing, so the bytes must outlive it and stay
 * unchanged.
 */
#include "platform/res/blob_view.h"

#include <bit>
#include <cstring>

namespace vantrel::res {

static_assert(std::endian::native == std::endian::little, "resource data is little-endian");

namespace {

// The first test leaves at least two bytes for the length, so the last subtraction cannot wrap:
// with size 32 and offset 24, (32 - 24 - 2) / 2 = 3 units fit.
bool NameRecordFits(const std::uint8_t* base, std::uint32_t size, std::uint32_t offset) {
  if (offset % 2 != 0 || offset > size || size - offset < 2) return false;
  std::uint16_t length;
  std::memcpy(&length, base + offset, 2);
  return (size - offset - 2) / 2 >= length;
}

}  // namespace

std::optional<BlobView> BlobView::Open(const void* data, std::size_t size) {
  const auto* base = static_cast<const std::uint8_t*>(data);
  if (base == nullptr || reinterpret_cast<std::uintptr_t>(base) % blob::kDataAlignment != 0) return std::nullopt;
  if (size < sizeof(blob::Header) || size > blob::kMaxSize) return std::nullopt;
  const auto* header = reinterpret_cast<const blob::Header*>(base);
  if (std::memcmp(header->magic, blob::kMagic, 4) != 0 || header->version != blob::kVersion || header->size != size)
    return std::nullopt;
  const std::uint32_t total = header->size;
  // Dividing the room left avoids a product that could wrap: 48 bytes in total leave space for 2
  // entries.
  if (header->count > (total - sizeof(blob::Header)) / sizeof(blob::Entry)) return std::nullopt;
  const std::span<const blob::Entry> entries(reinterpret_cast<const blob::Entry*>(base + sizeof(blob::Header)),
                                             header->count);
  for (const blob::Entry& e : entries) {
    for (const std::uint32_t key : {e.type, e.name}) {
      if ((key & blob::kKeyIsName) != 0 ? !NameRecordFits(base, total, key & ~blob::kKeyIsName)
                                        : key > blob::kMaxOrdinal)
        return std::nullopt;
    }
    // Comparing with total - e.offset cannot wrap as e.offset + e.size could; an empty resource
    // may sit right at the end.
    if (e.offset > total || total - e.offset < e.size || e.offset % blob::kDataAlignment != 0) return std::nullopt;
  }
  return BlobView(base, entries);
}

std::u16string_view BlobView::NameAt(std::uint32_t offset) const {
  std::uint16_t length;
  std::memcpy(&length, base_ + offset, 2);
  return {reinterpret_cast<const char16_t*>(base_ + offset + 2), length};
}

bool BlobView::Matches(std::uint32_t key, const ResourceKey& wanted) const {
  if ((key & blob::kKeyIsName) == 0) return wanted.isOrdinal && key == wanted.ordinal;
  return !wanted.isOrdinal && NameAt(key & ~blob::kKeyIsName) == wanted.name;
}

// Works on integers because the handle may be any value: 32 bytes past the first entry is entry 2,
// 24 bytes past is refused.
const blob::Entry* BlobView::EntryAt(const void* handle) const {
  const auto address = reinterpret_cast<std::uintptr_t>(handle);
  const auto first = reinterpret_cast<std::uintptr_t>(entries_.data());
  if (address < first || address >= first + entries_.size_bytes() || (address - first) % sizeof(blob::Entry) != 0)
    return nullptr;
  return &entries_[(address - first) / sizeof(blob::Entry)];
}

}  // namespace vantrel::res
