// Icon groups (RT_GROUP_ICON) as they are kept in a module's resources, and a reader for them.
//
// The layout is the documented GRPICONDIR: WORD reserved (0), WORD type (1 for icons), WORD
// count, then per image a packed 14-byte GRPICONDIRENTRY: BYTE width, height, colour count,
// reserved; WORD planes, bit count; DWORD image bytes; WORD id of the image's RT_ICON resource.
// A width or height of 0 means 256.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/base/wintypes.h"

namespace vantrel::res {

struct IconGroupEntry {
  BYTE width = 0;
  BYTE height = 0;
  BYTE colorCount = 0;
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD bytesInRes = 0;
  WORD id = 0;
};

// The entries of the group in `size` bytes at `data`, or nullopt when it is cut short or is not
// an icon group.
std::optional<std::vector<IconGroupEntry>> ParseIconGroup(const void* data, std::size_t size);

}  // namespace vantrel::res
