// LoadString over the string table blocks: block n (RT_STRING, name n) holds strings
// (n - 1) * 16 to (n - 1) * 16 + 15, each a WORD length and that many UTF-16 units.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/res/module_table.h"
#include "platform/res/resources.h"

namespace vantrel::res {
namespace {

// The string inside the module's resources; nullopt (last error set) when missing or empty.
// One look at the module's table, so a module unloaded meanwhile cannot mix two answers.
std::optional<std::u16string_view> FindString(HINSTANCE instance, UINT id) {
  const std::optional<BlobView> blob = FindModuleBlob(instance);
  if (!blob) return std::nullopt;
  if (id > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return std::nullopt;
  }
  const blob::Entry* block = FindEntry(*blob, {true, static_cast<std::uint16_t>((id >> 4) + 1), {}}, {true, 6, {}});
  if (block == nullptr) return std::nullopt;
  const std::span<const std::uint8_t> data = blob->Data(*block);
  std::size_t offset = 0;
  for (UINT index = 0; data.size() - offset >= 2; ++index) {
    WORD length;
    std::memcpy(&length, data.data() + offset, 2);
    offset += 2;
    if ((data.size() - offset) / 2 < length) break;
    if (index == (id & 15)) {
      if (length == 0) break;
      return std::u16string_view(reinterpret_cast<const char16_t*>(data.data() + offset), length);
    }
    offset += 2u * length;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return std::nullopt;
}

}  // namespace
}  // namespace vantrel::res

using vantrel::res::FindString;

extern "C" int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::optional<std::u16string_view> text = FindString(instance, id);
  const std::u16string_view found = text.value_or(std::u16string_view(u""));
  if (bufferMax == 0) {
    *reinterpret_cast<LPCWSTR*>(buffer) = found.data();
    return static_cast<int>(found.size());
  }
  const std::size_t copied = std::min(found.size(), static_cast<std::size_t>(bufferMax) - 1);
  std::copy_n(found.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

extern "C" int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::optional<std::u16string_view> text = FindString(instance, id);
  const std::size_t copied = text ? std::min(text->size(), static_cast<std::size_t>(bufferMax) - 1) : 0;
  const std::string ansi = text ? vantrel::WideToAnsi(text->substr(0, copied)) : std::string();
  std::memcpy(buffer, ansi.data(), ansi.size());
  buffer[ansi.size()] = 0;
  return static_cast<int>(ansi.size());
}
