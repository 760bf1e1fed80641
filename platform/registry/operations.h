// The registry calls with their text already in UTF-16, shared by the W and A forms (internal).
#pragma once

#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace vantrel::registry {

LSTATUS CreateKey(HKEY key, std::u16string_view subKey, REGSAM access, PHKEY result, LPDWORD disposition);
LSTATUS OpenKeyPath(HKEY key, std::u16string_view subKey, REGSAM access, PHKEY result);
// Deletes key\subKey: only when it has no subkeys, or with them when tree is true.
LSTATUS DeleteKeyPath(HKEY key, std::u16string_view subKey, bool tree);
// Deletes every subkey and value of key.
LSTATUS EmptyKey(HKEY key);

LSTATUS SetValue(HKEY key, std::u16string_view name, DWORD type, const BYTE* data, DWORD bytes);
LSTATUS DeleteValue(HKEY key, std::u16string_view name);

// A stored value, read whole (values are bounded by kMaxValueBytes).
struct StoredValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
LSTATUS ReadValue(HKEY key, std::u16string_view name, StoredValue& value);

}  // namespace vantrel::registry
