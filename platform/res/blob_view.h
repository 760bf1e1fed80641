// A checked view of one module's compiled resources (blob_format.h).
//
// Open checks every offset, size and name once, so lookups afterwards index without checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/res/blob_format.h"

namespace vantrel::res {

// A type or name to look for: an ordinal, or a name already upper-cased in the ASCII range.
struct ResourceKey {
  bool isOrdinal = true;
  std::uint16_t ordinal = 0;
  std::u16string_view name;
};

class BlobView {
 public:
  // Null when the bytes are not a well-formed blob or are not aligned to kDataAlignment.
  static std::optional<BlobView> Open(const void* data, std::size_t size);

  const void* Base() const { return base_; }
  std::span<const blob::Entry> Entries() const { return entries_; }
  bool Matches(std::uint32_t key, const ResourceKey& wanted) const;
  // The bytes of an entry of this blob.
  std::span<const std::uint8_t> Data(const blob::Entry& entry) const { return {base_ + entry.offset, entry.size}; }
  // The entry that `handle` points at, or null when it is not one of this blob's.
  const blob::Entry* EntryAt(const void* handle) const;

 private:
  BlobView(const std::uint8_t* base, std::span<const blob::Entry> entries) : base_(base), entries_(entries) {}
  std::u16string_view NameAt(std::uint32_t offset) const;

  const std::uint8_t* base_;
  std::span<const blob::Entry> entries_;
};

}  // namespace vantrel::res
