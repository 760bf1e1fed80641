/*
 * Maps HKEY values to rows of the registry store and finds keys by path. Opened keys live in one
 * mutex-guarded table shared by all threads, while the two predefined roots are recognised by
 * value and never enter it. An operation first calls UseKey, which turns a handle into the
 * thread's connection and a row id, and then passes both to FindKey or CheckKeyExists. A handle
 * does not keep its row alive, so existence has to be checked in the store at the time of use.
 */
#include "platform/registry/key_handles.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/wstring.h"
#include "platform/registry/key_path.h"

namespace vantrel::registry {

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, OpenKey> keys;
  // Only ever grows, by 4 per handle: 0x1000, 0x1004, 0x1008. That is what keeps a closed value
  // from being given out again.
  std::uintptr_t next = 0x1000;
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: other threads may close keys during exit
  return *table;
}

// The roots carry an empty store name, which UseKey accepts for whichever store the thread is
// using, and full access.
bool Predefined(HKEY handle, OpenKey& key) {
  if (handle == HKEY_CLASSES_ROOT) {
    key = OpenKey{std::string(), kClassesRootId, KEY_ALL_ACCESS};
    return true;
  }
  if (handle == HKEY_CURRENT_USER) {
    key = OpenKey{std::string(), kCurrentUserId, KEY_ALL_ACCESS};
    return true;
  }
  return false;
}

}  // namespace

HKEY AddHandle(OpenKey key) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const std::uintptr_t value = t.next;
  t.next += 4;
  t.keys.emplace(value, std::move(key));
  return reinterpret_cast<HKEY>(value);
}

// Copies the entry out under the lock, so the caller can go on using it even if another thread
// closes the handle meanwhile.
bool FindHandle(HKEY handle, OpenKey& key) {
  if (Predefined(handle, key)) return true;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const auto it = t.keys.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.keys.end()) return false;
  key = it->second;
  return true;
}

// Closing a predefined key succeeds and changes nothing. Closing a table handle a second time
// finds no entry and returns false.
bool RemoveHandle(HKEY handle) {
  OpenKey ignored;
  if (Predefined(handle, ignored)) return true;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  return t.keys.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1;
}

LSTATUS UseKey(HKEY handle, REGSAM need, Connection*& connection, std::int64_t& id) {
  OpenKey key;
  if (!FindHandle(handle, key)) return ERROR_INVALID_HANDLE;
  // Every bit of need must have been granted, unless the key was opened with MAXIMUM_ALLOWED. A
  // need of 0 passes for any open handle.
  if ((key.access & need) != need && (key.access & MAXIMUM_ALLOWED) == 0) return ERROR_ACCESS_DENIED;
  const LSTATUS status = ThreadConnection(connection);
  if (status != ERROR_SUCCESS) return status;
  // Row ids mean something only within their own store file. Without this test, a handle from
  // another store would reach an unrelated key that has the same id.
  if (!key.store.empty() && key.store != connection->Path()) return ERROR_INVALID_HANDLE;
  id = key.id;
  return ERROR_SUCCESS;
}

LSTATUS CheckKeyExists(Connection& c, std::int64_t id) {
  Query q(c, "SELECT 1 FROM keys WHERE id = ?");
  const int rc = q.Bind(1, id).Step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  return c.Fail("read", rc, ERROR_CANTREAD);
}

// Walks down one name per query, with id holding the parent for the next step. On failure id is
// left at the last key reached, so it is meaningful only with ERROR_SUCCESS.
LSTATUS FindKey(Connection& c, std::int64_t base, const std::vector<std::u16string_view>& parts, std::int64_t& id) {
  id = base;
  if (parts.empty()) return CheckKeyExists(c, base);
  for (const std::u16string_view name : parts) {
    Query q(c, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
    const int rc = q.Bind(1, id).Bind(2, StoreText(FoldName(name))).Step();
    if (rc == SQLITE_ROW) {
      id = q.Int(0);
      continue;
    }
    if (rc != SQLITE_DONE) return c.Fail("read", rc, ERROR_CANTREAD);
    // A missing child may only mean that base was deleted along with everything below it, so base
    // is checked before reporting that the path was not found.
    const LSTATUS baseStatus = CheckKeyExists(c, base);
    return baseStatus == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : baseStatus;
  }
  return ERROR_SUCCESS;
}

std::string StoreText(std::u16string_view name) { return WideToUtf8(name); }

}  // namespace vantrel::registry
