/*
 * Collects strings by id in an ordered map, then packs them into resources of 16 slots, relying on
 * ascending ids to fill each block in one pass.
 */
#include "tools/rc/string_table.h"

#include "tools/rc/byte_writer.h"

namespace vantrel::rc {

namespace {
constexpr std::uint16_t kStringType = 6;  // RT_STRING
}

bool StringTable::Add(std::uint16_t id, std::u16string text, SourceLocation where, SourceLocation& first) {
  const auto [it, added] = strings_.try_emplace(id, Entry{std::move(text), where});
  if (!added) first = it->second.where;
  return added;
}

std::vector<StringTable::Block> StringTable::Blocks() const {
  std::vector<Block> blocks;
  for (auto it = strings_.begin(); it != strings_.end();) {
    // Id 37 falls in block 2, which spans ids 32 to 47 and is named 3.
    const unsigned block = it->first >> 4;
    const SourceLocation where = it->second.where;
    ByteWriter out;
    // A 16-bit counter would wrap before reaching 65536, the last block's end.
    for (unsigned id = block << 4; id < (block << 4) + 16; ++id) {
      const bool present = it != strings_.end() && it->first == id;
      out.U16(present ? static_cast<std::uint16_t>(it->second.text.size()) : 0);
      if (present) out.Units((it++)->second.text);
    }
    blocks.push_back(
        {{ResName{true, kStringType, {}}, ResName{true, static_cast<std::uint16_t>(block + 1), {}}, out.Take()}, where});
  }
  return blocks;
}

}  // namespace vantrel::rc
