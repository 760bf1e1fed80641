/*
 * Lays the resources out as a header, a table of fixed-size entries, the names, and then the
 * aligned data. Offsets are not known when the table's place is reached, so the table is first
 * written as zeros and patched as each resource's data is placed. The total size in the header is
 * patched last.
 */
#include "tools/rc/blob_writer.h"

#include "platform/res/blob_format.h"
#include "tools/rc/byte_writer.h"

namespace vantrel::rc {

std::optional<std::vector<std::uint8_t>> WriteBlob(const std::vector<Resource>& resources, std::string& why) {
  // Summed in 64 bits so that large inputs reach the limit test without wrapping in 32. A name
  // costs its length word and two bytes a unit, 8 bytes for three units; an ordinal costs nothing,
  // as it sits in the entry.
  std::uint64_t total = sizeof(res::blob::Header) + resources.size() * sizeof(res::blob::Entry);
  for (const Resource& r : resources) {
    for (const ResName* n : {&r.type, &r.name}) total += n->isOrdinal ? 0 : 2 + 2 * n->text.size();
    total += r.data.size() + res::blob::kDataAlignment;
  }
  if (total > res::blob::kMaxSize) {
    why = "the resources do not fit in 2 GiB";
    return std::nullopt;
  }

  ByteWriter out;
  out.Bytes(std::vector<std::uint8_t>(std::begin(res::blob::kMagic), std::end(res::blob::kMagic)));
  out.U32(res::blob::kVersion);
  out.U32(static_cast<std::uint32_t>(resources.size()));
  out.U32(0);  // the total size, patched at the end
  const std::size_t entries = out.size();
  // Four 32-bit fields per entry: type key, name key, data offset, data size.
  for (std::size_t i = 0; i < resources.size() * 4; ++i) out.U32(0);

  // Returns an ordinal as it is, but appends a name at the current end and returns its offset with
  // the flag bit set.
  const auto key = [&out](const ResName& name) -> std::uint32_t {
    if (name.isOrdinal) return name.ordinal;
    const auto offset = static_cast<std::uint32_t>(out.size());
    out.U16(static_cast<std::uint16_t>(name.text.size()));
    out.Units(name.text);
    return res::blob::kKeyIsName | offset;
  };
  // Two keys per resource: resource i has its type at 2 * i and its name at 2 * i + 1.
  std::vector<std::uint32_t> fields;
  for (const Resource& r : resources) {
    fields.push_back(key(r.type));
    fields.push_back(key(r.name));
  }
  for (std::size_t i = 0; i < resources.size(); ++i) {
    // Aligning must precede the patches, because the current size is then recorded as the data's
    // offset.
    out.Align(res::blob::kDataAlignment);
    const std::size_t at = entries + i * sizeof(res::blob::Entry);
    out.PatchU32(at, fields[2 * i]);
    out.PatchU32(at + 4, fields[2 * i + 1]);
    out.PatchU32(at + 8, static_cast<std::uint32_t>(out.size()));
    out.PatchU32(at + 12, static_cast<std::uint32_t>(resources[i].data.size()));
    out.Bytes(resources[i].data);
  }
  out.Align(res::blob::kDataAlignment);
  out.PatchU32(12, static_cast<std::uint32_t>(out.size()));
  return out.Take();
}

}  // namespace vantrel::rc
