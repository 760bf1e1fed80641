// Keys: create, open, close, delete, enumerate.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/systime.h"
#include "platform/base/wstring.h"
#include "platform/registry/key_handles.h"
#include "platform/registry/key_path.h"
#include "platform/registry/operations.h"
#include "platform/registry/registry.h"
#include "platform/registry/store.h"

namespace vantrel::registry {

namespace {

// Building a view directly from a null pointer is undefined, so null becomes an empty view here.
std::u16string_view ViewOf(LPCWSTR text) { return text == nullptr ? std::u16string_view() : std::u16string_view(text); }

// Sets the key's last-write time to now. An UPDATE that matches no row also ends in SQLITE_DONE,
// so an id that no longer exists is not reported as an error.
LSTATUS Touch(Connection& c, std::int64_t id) {
  Query q(c, "UPDATE keys SET written = ? WHERE id = ?");
  const int rc = q.Bind(1, NowFileTime()).Bind(2, id).Step();
  return rc == SQLITE_DONE ? ERROR_SUCCESS : c.Fail("write", rc, ERROR_CANTWRITE);
}

// Finds or creates each name in turn, with id as the parent for the next one. It can insert
// several rows, so the caller holds a WriteScope around it and commits only when the whole path is
// done.
LSTATUS CreatePath(Connection& c, std::int64_t base, const std::vector<std::u16string_view>& parts, std::int64_t& id,
                   bool& created) {
  created = false;
  // Needed even for an empty path: the handle may outlive its key, and nothing may be created
  // below a deleted one.
  LSTATUS status = CheckKeyExists(c, base);
  if (status != ERROR_SUCCESS) return status;
  id = base;
  for (const std::u16string_view name : parts) {
    // Lookup uses the folded name, while the insert below also stores the name as given. "clsid"
    // therefore finds an existing "CLSID" and leaves its spelling alone.
    const std::string folded = StoreText(FoldName(name));
    {
      // The inner block destroys the lookup query before the insert is prepared.
      Query find(c, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
      const int rc = find.Bind(1, id).Bind(2, folded).Step();
      if (rc == SQLITE_ROW) {
        id = find.Int(0);
        continue;
      }
      if (rc != SQLITE_DONE) return c.Fail("read", rc, ERROR_CANTREAD);
    }
    const std::int64_t now = NowFileTime();
    Query insert(c, "INSERT INTO keys(parent, name, folded, written) VALUES(?, ?, ?, ?)");
    const int rc = insert.Bind(1, id).Bind(2, StoreText(name)).Bind(3, folded).Bind(4, now).Step();
    if (rc != SQLITE_DONE) return c.Fail("write", rc, ERROR_CANTWRITE);
    // Only the first insert changes a key that existed before. For A\B\C where A exists, adding B
    // touches A; adding C needs no touch, as B was just written with the current time.
    if (!created && (status = Touch(c, id)) != ERROR_SUCCESS) return status;
    // Read after Touch, which still needs the parent's id. Touch is an UPDATE and so does not
    // change the last inserted row id.
    id = c.Db().LastInsertRowid();
    created = true;
  }
  return ERROR_SUCCESS;
}

// One row settles the question, so LIMIT 1 spares reading the rest. has is set only on success.
LSTATUS HasSubkeys(Connection& c, std::int64_t id, bool& has) {
  Query q(c, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1");
  const int rc = q.Bind(1, id).Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return c.Fail("read", rc, ERROR_CANTREAD);
  has = rc == SQLITE_ROW;
  return ERROR_SUCCESS;
}

bool IsHive(std::int64_t id) { return id == kClassesRootId || id == kCurrentUserId; }

LSTATUS DeleteRow(Connection& c, std::int64_t id) {
  Query q(c, "DELETE FROM keys WHERE id = ?");
  const int rc = q.Bind(1, id).Step();
  return rc == SQLITE_DONE ? ERROR_SUCCESS : c.Fail("write", rc, ERROR_CANTWRITE);
}

// The parent of id, for its last-write time.
std::int64_t ParentOf(Connection& c, std::int64_t id) {
  // Gives 0 both when the row is missing and when the read fails.
  Query q(c, "SELECT parent FROM keys WHERE id = ?");
  return q.Bind(1, id).Step() == SQLITE_ROW ? q.Int(0) : 0;
}

}  // namespace

// Expects a non-null result, which the exported function has checked.
LSTATUS CreateKey(HKEY key, std::u16string_view subKey, REGSAM access, PHKEY result, LPDWORD disposition) {
  std::vector<std::u16string_view> parts;
  if (!SplitKeyPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t base = 0;
  // An empty path can create nothing, so it asks for no right. Any other path needs
  // KEY_CREATE_SUB_KEY, even if all its keys turn out to exist.
  LSTATUS status = UseKey(key, parts.empty() ? 0 : KEY_CREATE_SUB_KEY, c, base);
  if (status != ERROR_SUCCESS) return status;
  WriteScope scope(*c);
  if ((status = scope.Status()) != ERROR_SUCCESS) return status;
  std::int64_t id = 0;
  bool created = false;
  if ((status = CreatePath(*c, base, parts, id, created)) != ERROR_SUCCESS) return status;
  // The commit comes before AddHandle, so a failed commit leaves no handle to a key that was not
  // stored.
  if ((status = scope.Commit()) != ERROR_SUCCESS) return status;
  *result = AddHandle(OpenKey{c->Path(), id, access});
  // created is true if any key on the path was new, not just the last one.
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Asks no right of the base handle. The requested access is recorded in the new handle, and UseKey
// tests it when a later operation needs a right. Nothing is written, so there is no WriteScope.
LSTATUS OpenKeyPath(HKEY key, std::u16string_view subKey, REGSAM access, PHKEY result) {
  std::vector<std::u16string_view> parts;
  if (!SplitKeyPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t base = 0;
  LSTATUS status = UseKey(key, 0, c, base);
  if (status != ERROR_SUCCESS) return status;
  std::int64_t id = 0;
  if ((status = FindKey(*c, base, parts, id)) != ERROR_SUCCESS) return status;
  *result = AddHandle(OpenKey{c->Path(), id, access});
  return ERROR_SUCCESS;
}

// Deletes the key the path leads to; an empty path means the key behind the handle. With tree
// false, a key that still has subkeys is refused, while its values never stand in the way.
LSTATUS DeleteKeyPath(HKEY key, std::u16string_view subKey, bool tree) {
  std::vector<std::u16string_view> parts;
  if (!SplitKeyPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t base = 0;
  LSTATUS status = UseKey(key, 0, c, base);
  if (status != ERROR_SUCCESS) return status;
  // Opened before the lookups, so the subkey check and the delete belong to the same write.
  WriteScope scope(*c);
  if ((status = scope.Status()) != ERROR_SUCCESS) return status;
  std::int64_t id = 0;
  if ((status = FindKey(*c, base, parts, id)) != ERROR_SUCCESS) return status;
  // Reached with an empty path on a predefined key. The roots have fixed ids that Predefined
  // relies on, so their rows must stay.
  if (IsHive(id)) return ERROR_ACCESS_DENIED;
  if (!tree) {
    bool has = false;
    if ((status = HasSubkeys(*c, id, has)) != ERROR_SUCCESS) return status;
    if (has) return ERROR_ACCESS_DENIED;
  }
  // Must be read before the delete, because the link to the parent goes with the row.
  const std::int64_t parent = ParentOf(*c, id);
  // Subkeys and values go with the key (ON DELETE CASCADE).
  if ((status = DeleteRow(*c, id)) != ERROR_SUCCESS) return status;
  if ((status = Touch(*c, parent)) != ERROR_SUCCESS) return status;
  return scope.Commit();
}

// Removes the subkeys and values but keeps the key's own row, so open handles to it go on working.
// This makes it usable on the predefined roots, which DeleteKeyPath refuses.
LSTATUS EmptyKey(HKEY key) {
  Connection* c = nullptr;
  std::int64_t id = 0;
  LSTATUS status = UseKey(key, 0, c, id);
  if (status != ERROR_SUCCESS) return status;
  WriteScope scope(*c);
  if ((status = scope.Status()) != ERROR_SUCCESS) return status;
  // Without this check, a deleted key would match no rows below and the call would report success.
  if ((status = CheckKeyExists(*c, id)) != ERROR_SUCCESS) return status;
  // The first statement names only direct subkeys; deeper keys and their values follow by cascade.
  // The key's own values need the second, since its row is not deleted.
  for (const char* sql : {"DELETE FROM keys WHERE parent = ?", "DELETE FROM vals WHERE key = ?"}) {
    Query q(*c, sql);
    const int rc = q.Bind(1, id).Step();
    if (rc != SQLITE_DONE) return c->Fail("write", rc, ERROR_CANTWRITE);
  }
  if ((status = Touch(*c, id)) != ERROR_SUCCESS) return status;
  return scope.Commit();
}

}  // namespace vantrel::registry

using namespace vantrel::registry;  // NOLINT(google-build-using-namespace)

extern "C" LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR /*keyClass*/, DWORD options,
                                   REGSAM access, SECURITY_ATTRIBUTES* /*security*/, PHKEY result,
                                   LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Options may be 0 or REG_OPTION_VOLATILE; any other bit is refused. The flag is not passed to
  // CreateKey, so both kinds of key are stored the same way. *result is already null by now, so a
  // failed call never leaves an old handle in it.
  if (subKey == nullptr || reserved != 0 || (options & ~REG_OPTION_VOLATILE) != 0) return ERROR_INVALID_PARAMETER;
  return CreateKey(key, subKey, access, result, disposition);
}

extern "C" LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return OpenKeyPath(key, ViewOf(subKey), access, result);
}

extern "C" LSTATUS RegCloseKey(HKEY key) { return RemoveHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

extern "C" LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  return DeleteKeyPath(key, subKey, false);
}

extern "C" LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  // Null and an empty string differ here: null keeps the key and clears its contents, while an
  // empty string deletes the key as well.
  if (subKey == nullptr) return EmptyKey(key);
  return DeleteKeyPath(key, subKey, true);
}

// No position is kept between calls: index is the row offset in the list sorted by folded name.
// Adding or deleting a subkey between calls shifts the later ones. After deleting the subkey at
// index 0, for instance, the next one is at index 0 and not 1.
extern "C" LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                                 LPWSTR keyClass, LPDWORD classChars, FILETIME* lastWrite) {
  if (name == nullptr || nameChars == nullptr || reserved != nullptr) return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t id = 0;
  LSTATUS status = UseKey(key, KEY_ENUMERATE_SUB_KEYS, c, id);
  if (status != ERROR_SUCCESS) return status;
  Query q(*c, "SELECT name, written FROM keys WHERE parent = ? ORDER BY folded LIMIT 1 OFFSET ?");
  const int rc = q.Bind(1, id).Bind(2, static_cast<std::int64_t>(index)).Step();
  // No row means either that index is past the last subkey or that the key itself is gone; the
  // check tells the two apart.
  if (rc == SQLITE_DONE) {
    status = CheckKeyExists(*c, id);
    return status == ERROR_SUCCESS ? ERROR_NO_MORE_ITEMS : status;
  }
  if (rc != SQLITE_ROW) return c->Fail("read", rc, ERROR_CANTREAD);
  const std::u16string text = vantrel::Utf8ToWide(q.Text(0));
  // On entry *nameChars counts the terminator, on success it does not. "CLSID" needs room for 6
  // and returns 5; with room for 5 it fails with ERROR_MORE_DATA and sets 6.
  if (text.size() + 1 > *nameChars) {
    *nameChars = static_cast<DWORD>(text.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  *nameChars = static_cast<DWORD>(text.size());
  // Key classes are not stored, so the class is reported as an empty string of length 0.
  if (keyClass != nullptr && classChars != nullptr && *classChars > 0) keyClass[0] = u'\0';
  if (classChars != nullptr) *classChars = 0;
  if (lastWrite != nullptr) *lastWrite = vantrel::UInt64ToFileTime(static_cast<ULONGLONG>(q.Int(1)));
  return ERROR_SUCCESS;
}

// Gathers everything into locals first and writes the outputs only at the end, so a failed call
// leaves the caller's variables untouched. Each output pointer may be null.
extern "C" LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD reserved,
                                    LPDWORD subKeys, LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values,
                                    LPDWORD maxValueNameChars, LPDWORD maxValueBytes, LPDWORD securityBytes,
                                    FILETIME* lastWrite) {
  if (reserved != nullptr) return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t id = 0;
  LSTATUS status = UseKey(key, KEY_QUERY_VALUE, c, id);
  if (status != ERROR_SUCCESS) return status;
  // A deleted key would otherwise look like one with no subkeys and no values.
  if ((status = CheckKeyExists(*c, id)) != ERROR_SUCCESS) return status;
  DWORD keyCount = 0, longestKey = 0, valueCount = 0, longestValueName = 0, largestValue = 0;
  {
    Query q(*c, "SELECT name FROM keys WHERE parent = ?");
    q.Bind(1, id);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
      ++keyCount;
      // The store holds UTF-8 but callers size buffers in UTF-16 units, so each name is converted
      // before measuring. An "é" is 2 bytes in the store and 1 unit here. The terminator is not
      // counted, so a caller adds 1.
      longestKey = std::max(longestKey, static_cast<DWORD>(vantrel::Utf8ToWide(q.Text(0)).size()));
    }
    // A read error ends the loop just as the last row does; only SQLITE_DONE means the counts are
    // complete.
    if (rc != SQLITE_DONE) return c->Fail("read", rc, ERROR_CANTREAD);
  }
  {
    // SQLite computes the length, so the data itself is not fetched. The result is the size as
    // stored, which for text set through the A forms is the UTF-16 size.
    Query q(*c, "SELECT name, length(data) FROM vals WHERE key = ?");
    q.Bind(1, id);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
      ++valueCount;
      longestValueName = std::max(longestValueName, static_cast<DWORD>(vantrel::Utf8ToWide(q.Text(0)).size()));
      largestValue = std::max(largestValue, static_cast<DWORD>(q.Int(1)));
    }
    if (rc != SQLITE_DONE) return c->Fail("read", rc, ERROR_CANTREAD);
  }
  std::int64_t written = 0;
  {
    Query q(*c, "SELECT written FROM keys WHERE id = ?");
    // If this read gives no row, written stays 0 and the call still succeeds with a zero time.
    if (q.Bind(1, id).Step() == SQLITE_ROW) written = q.Int(0);
  }
  if (keyClass != nullptr && classChars != nullptr && *classChars > 0) keyClass[0] = u'\0';
  if (classChars != nullptr) *classChars = 0;
  if (subKeys != nullptr) *subKeys = keyCount;
  if (maxSubKeyChars != nullptr) *maxSubKeyChars = longestKey;
  if (maxClassChars != nullptr) *maxClassChars = 0;
  if (values != nullptr) *values = valueCount;
  if (maxValueNameChars != nullptr) *maxValueNameChars = longestValueName;
  if (maxValueBytes != nullptr) *maxValueBytes = largestValue;
  if (securityBytes != nullptr) *securityBytes = 0;
  if (lastWrite != nullptr) *lastWrite = vantrel::UInt64ToFileTime(static_cast<ULONGLONG>(written));
  return ERROR_SUCCESS;
}
