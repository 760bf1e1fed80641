// The layout of one module's compiled resources: vantrel-rc writes it, the module embeds it,
// platform/res reads it in place.
//
// Little-endian throughout. A header, the entry table, the name records, then the data:
//   header  "VRES", u32 version, u32 entry count, u32 total size in bytes
//   entry   u32 type key, u32 name key, u32 data offset, u32 data size
//   key     an ordinal below 0x10000, or kKeyIsName | the offset of a name record
//   name    u16 length, then that many UTF-16 units, upper-cased in the ASCII range so that
//           names compare without regard to case, as on Windows
//   data    every resource starts at a multiple of kDataAlignment from the start, and the
//           embedded copy is aligned as strictly, so dialog templates are DWORD-aligned in place
// One language per module: there is no language field.
#pragma once

#include <cstdint>

namespace vantrel::res::blob {

struct Header {
  char magic[4];
  std::uint32_t version;
  std::uint32_t count;
  std::uint32_t size;
};

struct Entry {
  std::uint32_t type;
  std::uint32_t name;
  std::uint32_t offset;
  std::uint32_t size;
};

inline constexpr char kMagic[4] = {'V', 'R', 'E', 'S'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kKeyIsName = 0x80000000u;
inline constexpr std::uint32_t kMaxOrdinal = 0xFFFFu;
inline constexpr std::uint32_t kDataAlignment = 8;
// Offsets must stay below kKeyIsName.
inline constexpr std::uint32_t kMaxSize = 0x7FFFFFF8u;

static_assert(sizeof(Header) == 16 && sizeof(Entry) == 16);

}  // namespace vantrel::res::blob
