// The key path parser: an accepted path splits into valid names that join back into it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/key_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string path(size / 2, u'\0');
  std::memcpy(path.data(), data, path.size() * 2);
  // An odd number of bytes is read as one character per byte, so ASCII seeds stay readable.
  if (size % 2 == 1) path.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);

  std::vector<std::u16string_view> parts;
  if (vantrel::registry::SplitKeyPath(path, parts)) {
    if (parts.size() > vantrel::registry::kMaxDepth) __builtin_trap();
    std::u16string joined;
    for (const std::u16string_view part : parts) {
      if (!vantrel::registry::IsValidKeyName(part)) __builtin_trap();
      if (vantrel::registry::FoldName(part).size() != part.size()) __builtin_trap();
      if (!joined.empty()) joined += u'\\';
      joined += part;
    }
    std::u16string expected = path;
    if (!expected.empty() && expected.back() == u'\\') expected.pop_back();
    if (joined != expected) __builtin_trap();
  } else if (!parts.empty()) {
    __builtin_trap();
  }

  vantrel::registry::Hive hive{};
  std::u16string_view below;
  if (vantrel::registry::SplitRootedPath(path, hive, below)) {
    if (below.size() >= path.size()) __builtin_trap();
  }
  return 0;
}
