/*
 * Walks a parsed script's tree depth first and applies it to the registry, one recursive function
 * for registering and one for removing. Each level receives the open key of its parent, starting
 * from the hive of a root block, and handles its entries in script order. The first failure fills
 * in the error where it happens and its status passes unchanged up through the levels, leaving
 * earlier changes for the caller's transaction to undo.
 */
#include "platform/comkit/registrar/runner.h"

#include <string>

#include "platform/comkit/registrar/script_error.h"

namespace vantrel::comkit {

namespace {

bool IsMissing(LSTATUS status) { return status == ERROR_FILE_NOT_FOUND; }

LSTATUS Failed(LSTATUS status, const ScriptEntry& entry, const char* doing, ScriptError& error) {
  error = {entry.line, std::string("could not ") + doing + " " + ShownText(entry.name) + " (registry error " +
                           std::to_string(status) + ")"};
  return status;
}

// A null name addresses the key's default value.
LSTATUS SetValue(HKEY key, const char16_t* name, const ScriptValue& value) {
  return RegSetValueExW(key, name, 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
}

LSTATUS RegisterEntries(HKEY parent, const std::vector<ScriptEntry>& entries, ScriptError& error) {
  for (const ScriptEntry& entry : entries) {
    LSTATUS status = ERROR_SUCCESS;
    if (entry.kind == ScriptEntry::Kind::Value) {
      // The value is dereferenced unchecked, so an entry of kind Value must carry one.
      status = SetValue(parent, entry.name.c_str(), *entry.value);
      if (status != ERROR_SUCCESS) return Failed(status, entry, "write the value", error);
      continue;
    }
    // ForceRemove goes on to create the key afresh, while Delete stops after the deletion. A key
    // that was not there is no error for either.
    if (entry.mark == KeyMark::Delete || entry.mark == KeyMark::ForceRemove) {
      status = RegDeleteTreeW(parent, entry.name.c_str());
      if (status != ERROR_SUCCESS && !IsMissing(status)) return Failed(status, entry, "delete the key", error);
      if (entry.mark == KeyMark::Delete) continue;
    }
    UniqueHkey key;
    status = RegCreateKeyExW(parent, entry.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, key.put(), nullptr);
    if (status != ERROR_SUCCESS) return Failed(status, entry, "create the key", error);
    if (entry.value) {
      status = SetValue(key.get(), nullptr, *entry.value);
      if (status != ERROR_SUCCESS) return Failed(status, entry, "write the default value of", error);
    }
    status = RegisterEntries(key.get(), entry.children, error);
    // The child's own call has already filled in error; reporting again here would replace its
    // line with the parent's.
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

// A key is kept on removal when it, or a key the script names below it, is marked NoRemove:
// deleting it whole would take the protected key with it.
bool IsKept(const ScriptEntry& entry) {
  // In A { NoRemove B { C } }, B is kept for its mark and A because it holds B, but C is not kept.
  if (entry.mark == KeyMark::NoRemove) return true;
  for (const ScriptEntry& child : entry.children) {
    if (child.kind == ScriptEntry::Kind::Key && IsKept(child)) return true;
  }
  return false;
}

LSTATUS UnregisterEntries(HKEY parent, const std::vector<ScriptEntry>& entries, ScriptError& error) {
  for (const ScriptEntry& entry : entries) {
    LSTATUS status = ERROR_SUCCESS;
    if (entry.kind == ScriptEntry::Kind::Value) {
      status = RegDeleteValueW(parent, entry.name.c_str());
      if (status != ERROR_SUCCESS && !IsMissing(status)) return Failed(status, entry, "delete the value", error);
    } else if (entry.mark == KeyMark::Delete) {
      // Must be tested before the final branch, which would otherwise delete a key that removal
      // has to leave alone.
      continue;
    } else if (IsKept(entry)) {
      UniqueHkey key;
      status = RegOpenKeyExW(parent, entry.name.c_str(), 0, KEY_ALL_ACCESS, key.put());
      // With the key gone, nothing the script names below it can exist either.
      if (IsMissing(status)) continue;
      if (status != ERROR_SUCCESS) return Failed(status, entry, "open the key", error);
      // The kept key itself stays, and so does its default value; only its named children and
      // values are handled.
      status = UnregisterEntries(key.get(), entry.children, error);
      if (status != ERROR_SUCCESS) return status;
    } else {
      // Nothing below is protected, so the whole subtree goes at once, including subkeys and
      // values the script never mentioned.
      status = RegDeleteTreeW(parent, entry.name.c_str());
      if (status != ERROR_SUCCESS && !IsMissing(status)) return Failed(status, entry, "delete the key", error);
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegisterScript(const RegistryScript& script, ScriptError& error) {
  for (const ScriptRoot& root : script.roots) {
    const LSTATUS status = RegisterEntries(root.hive, root.children, error);
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

LSTATUS UnregisterScript(const RegistryScript& script, ScriptError& error) {
  for (const ScriptRoot& root : script.roots) {
    const LSTATUS status = UnregisterEntries(root.hive, root.children, error);
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

}  // namespace vantrel::comkit
