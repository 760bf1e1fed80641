// A parsed registry script: what the runner writes or removes, and nothing of its source text.
//
// Values are kept as the bytes that reach RegSetValueExW, so the tree says exactly what a run
// writes; names are UTF-16 with every replacement already made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/comkit/registrar/script_error.h"
#include "platform/registry/registry.h"

namespace vantrel::comkit {

enum class KeyMark {
  None,         // created, or opened if present; removed on removal
  NoRemove,     // created like the others, never removed
  ForceRemove,  // deleted with its subkeys before it is written again; removed on removal
  Delete,       // deleted with its subkeys on registration; untouched on removal
};

struct ScriptValue {
  DWORD type = REG_SZ;
  std::vector<BYTE> data;  // REG_SZ: the UTF-16 units and a NUL; REG_DWORD: 4 bytes, low first
};

struct ScriptEntry {
  enum class Kind { Key, Value };
  Kind kind = Kind::Key;
  KeyMark mark = KeyMark::None;  // keys only
  std::u16string name;
  std::optional<ScriptValue> value;  // a key's default value, or the named value itself
  std::vector<ScriptEntry> children;  // keys only, in script order
  int line = 0;
};

struct ScriptRoot {
  HKEY hive = nullptr;  // HKEY_CLASSES_ROOT or HKEY_CURRENT_USER
  std::vector<ScriptEntry> children;
  int line = 0;
};

struct RegistryScript {
  std::vector<ScriptRoot> roots;
};

}  // namespace vantrel::comkit
