// Open key handles (internal to platform/registry).
//
// One process-wide table, as handles pass between threads: a handle names a key by its row id in
// one store file. Handle values are never reused, so a closed handle cannot reach a newer key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/store.h"

namespace vantrel::registry {

struct OpenKey {
  std::string store;  // empty for the predefined keys, which are open in every store
  std::int64_t id = 0;
  REGSAM access = 0;
};

HKEY AddHandle(OpenKey key);
bool FindHandle(HKEY handle, OpenKey& key);
bool RemoveHandle(HKEY handle);

// Checks that handle is open on the thread's current store and allows `need`; gives the
// connection and the key's id.
LSTATUS UseKey(HKEY handle, REGSAM need, Connection*& connection, std::int64_t& id);

// The id of base\path (parts already split); ERROR_FILE_NOT_FOUND, or ERROR_KEY_DELETED when
// base itself is gone.
LSTATUS FindKey(Connection& c, std::int64_t base, const std::vector<std::u16string_view>& parts, std::int64_t& id);
// ERROR_SUCCESS, ERROR_KEY_DELETED or ERROR_CANTREAD.
LSTATUS CheckKeyExists(Connection& c, std::int64_t id);

// Converts a NUL-terminated name to UTF-8 for the store.
std::string StoreText(std::u16string_view name);

}  // namespace vantrel::registry
