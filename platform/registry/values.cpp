// Values: set, query, get, delete, enumerate.
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/base/wstring.h"
#include "platform/registry/key_handles.h"
#include "platform/registry/key_path.h"
#include "platform/registry/operations.h"
#include "platform/registry/registry.h"
#include "platform/registry/store.h"

namespace vantrel::registry {

namespace {

// Null and "" both become the empty name, which is the key's default value.
std::u16string_view ViewOf(LPCWSTR text) { return text == nullptr ? std::u16string_view() : std::u16string_view(text); }

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// An odd last byte is dropped: 5 bytes give 2 units. Copying avoids reading the bytes through a
// char16_t pointer.
std::u16string UnitsOf(const std::vector<BYTE>& data) {
  std::u16string text(data.size() / 2, u'\0');
  std::memcpy(text.data(), data.data(), text.size() * 2);
  return text;
}

std::vector<BYTE> BytesOf(std::u16string_view text) {
  std::vector<BYTE> data(text.size() * 2);
  std::memcpy(data.data(), text.data(), data.size());
  return data;
}

// %NAME% replaced by the environment's value; unknown names stay as written, as on Windows.
std::u16string ExpandEnvironment(std::u16string_view text) {
  std::u16string out;
  std::size_t at = 0;
  // Only the input is scanned, so percent signs inside a variable's value are not expanded again.
  // A percent sign without a partner ends the loop and reaches the output with the tail: "50%"
  // comes back unchanged.
  while (at < text.size()) {
    const std::size_t open = text.find(u'%', at);
    if (open == std::u16string_view::npos) break;
    const std::size_t close = text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) break;
    out.append(text.substr(at, open - at));
    const std::string name = WideToUtf8(text.substr(open + 1, close - open - 1));
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value != nullptr) {
      out += Utf8ToWide(value);
      at = close + 1;
    } else {
      // The closing percent sign is not consumed, as it may open the next name. In "a%b%HOME%"
      // with b unset, "%b" is copied and the search resumes at the second percent sign, so %HOME%
      // is still expanded.
      out.append(text.substr(open, close - open));
      at = close;
    }
    // Stops the growth, not the text: what remains is appended unexpanded below.
    if (out.size() * 2 > kMaxValueBytes) break;
  }
  if (at < text.size()) out.append(text.substr(at));
  return out;
}

DWORD FilterBit(DWORD type) {
  switch (type) {
    case REG_NONE:
      return RRF_RT_REG_NONE;
    case REG_SZ:
      return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ:
      return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY:
      return RRF_RT_REG_BINARY;
    case REG_DWORD:
      return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ:
      return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD:
      return RRF_RT_REG_QWORD;
    // Types without a filter bit pass only under RRF_RT_ANY, for which RegGetValueW skips this
    // test.
    default:
      return 0;
  }
}

// Copies value into the caller's buffer by the Reg* rules: a null buffer asks for the size, a
// short one gets ERROR_MORE_DATA and the size needed.
LSTATUS Deliver(const std::vector<BYTE>& value, LPBYTE data, LPDWORD bytes) {
  const DWORD size = static_cast<DWORD>(value.size());
  if (data == nullptr) {
    if (bytes != nullptr) *bytes = size;
    return ERROR_SUCCESS;
  }
  // bytes is not null here: the callers refuse a buffer that comes without a size.
  if (*bytes < size) {
    *bytes = size;
    return ERROR_MORE_DATA;
  }
  if (size > 0) std::memcpy(data, value.data(), size);
  *bytes = size;
  return ERROR_SUCCESS;
}

}  // namespace

// Inserts or replaces one value and stamps the key's last-write time in a single change; any early
// return after the scope began rolls both back.
LSTATUS SetValue(HKEY key, std::u16string_view name, DWORD type, const BYTE* data, DWORD bytes) {
  if (!IsValidValueName(name, kMaxValueNameChars) || bytes > kMaxValueBytes || (data == nullptr && bytes != 0))
    return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t id = 0;
  LSTATUS status = UseKey(key, KEY_SET_VALUE, c, id);
  if (status != ERROR_SUCCESS) return status;
  WriteScope scope(*c);
  if ((status = scope.Status()) != ERROR_SUCCESS) return status;
  // Checked inside the write transaction, so no other writer can delete the key before the insert.
  // Without it, a deleted key would show up as a foreign key failure and ERROR_CANTWRITE instead
  // of its own code.
  if ((status = CheckKeyExists(*c, id)) != ERROR_SUCCESS) return status;
  {
    // The name keeps the case it was first written in; type and data are replaced.
    Query q(*c,
            "INSERT INTO vals(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?)"
            " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
    // The folded name decides which row is meant: setting "Path" and then "PATH" leaves one row,
    // still named "Path", with the second call's type and data.
    const int rc = q.Bind(1, id)
                       .Bind(2, StoreText(name))
                       .Bind(3, StoreText(FoldName(name)))
                       .Bind(4, static_cast<std::int64_t>(type))
                       .Bind(5, std::span<const BYTE>(data, bytes))
                       .Step();
    if (rc != SQLITE_DONE) return c->Fail("write", rc, ERROR_CANTWRITE);
  }
  {
    Query q(*c, "UPDATE keys SET written = ? WHERE id = ?");
    const int rc = q.Bind(1, NowFileTime()).Bind(2, id).Step();
    if (rc != SQLITE_DONE) return c->Fail("write", rc, ERROR_CANTWRITE);
  }
  return scope.Commit();
}

LSTATUS DeleteValue(HKEY key, std::u16string_view name) {
  if (!IsValidValueName(name, kMaxValueNameChars)) return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t id = 0;
  LSTATUS status = UseKey(key, KEY_SET_VALUE, c, id);
  if (status != ERROR_SUCCESS) return status;
  WriteScope scope(*c);
  if ((status = scope.Status()) != ERROR_SUCCESS) return status;
  {
    Query q(*c, "DELETE FROM vals WHERE key = ? AND folded = ?");
    const int rc = q.Bind(1, id).Bind(2, StoreText(FoldName(name))).Step();
    if (rc != SQLITE_DONE) return c->Fail("write", rc, ERROR_CANTWRITE);
  }
  // No row deleted means either that the value is missing or that the key itself is gone;
  // CheckKeyExists tells the two apart. Nothing changed, so leaving without Commit loses nothing.
  if (c->Db().Changes() == 0) {
    status = CheckKeyExists(*c, id);
    return status == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : status;
  }
  return scope.Commit();
}

// Leaves value untouched unless it succeeds. No row found is resolved as in DeleteValue, between a
// missing value and a deleted key.
LSTATUS ReadValue(HKEY key, std::u16string_view name, StoredValue& value) {
  if (!IsValidValueName(name, kMaxValueNameChars)) return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t id = 0;
  LSTATUS status = UseKey(key, KEY_QUERY_VALUE, c, id);
  if (status != ERROR_SUCCESS) return status;
  Query q(*c, "SELECT type, data FROM vals WHERE key = ? AND folded = ?");
  const int rc = q.Bind(1, id).Bind(2, StoreText(FoldName(name))).Step();
  if (rc == SQLITE_DONE) {
    status = CheckKeyExists(*c, id);
    return status == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : status;
  }
  if (rc != SQLITE_ROW) return c->Fail("read", rc, ERROR_CANTREAD);
  value.type = static_cast<DWORD>(q.Int(0));
  const std::span<const BYTE> data = q.Blob(1);
  // Copied because SQLite's blob memory is valid only until the statement is reset, which happens
  // when q goes out of scope.
  value.data.assign(data.begin(), data.end());
  return ERROR_SUCCESS;
}

}  // namespace vantrel::registry

using namespace vantrel::registry;  // NOLINT(google-build-using-namespace)

extern "C" LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD bytes) {
  if (reserved != 0) return ERROR_INVALID_PARAMETER;
  return SetValue(key, ViewOf(name), type, data, bytes);
}

extern "C" LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) { return DeleteValue(key, ViewOf(name)); }

extern "C" LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD bytes) {
  if (reserved != nullptr || (data != nullptr && bytes == nullptr)) return ERROR_INVALID_PARAMETER;
  StoredValue value;
  const LSTATUS status = ReadValue(key, ViewOf(name), value);
  if (status != ERROR_SUCCESS) return status;
  // Set before the size check, so the caller learns the type even when the answer is
  // ERROR_MORE_DATA.
  if (type != nullptr) *type = value.type;
  return Deliver(value.data, data, bytes);
}

// Opens the subkey if one is named, reads the value, expands it, filters by type, terminates
// strings and only then delivers. The size reported is therefore that of the finished value, not
// of the stored bytes.
extern "C" LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR name, DWORD flags, LPDWORD type, PVOID data,
                                LPDWORD bytes) {
  const DWORD filter = flags & RRF_RT_ANY;
  const bool expand = (flags & RRF_NOEXPAND) == 0;
  // An expanded value is reported as REG_SZ, so asking for REG_EXPAND_SZ without RRF_NOEXPAND
  // contradicts itself and is refused. Flags 0x6 (REG_SZ and REG_EXPAND_SZ) fail here, while
  // 0x10000006 passes.
  if (filter == 0 || (data != nullptr && bytes == nullptr) || (expand && (filter & RRF_RT_REG_EXPAND_SZ) != 0 &&
                                                               filter != RRF_RT_ANY))
    return ERROR_INVALID_PARAMETER;
  // Kept because Deliver overwrites *bytes with the size needed. For a 4-byte buffer and a 10-byte
  // value, clearing *bytes bytes on failure would write 6 past the end.
  const DWORD room = data != nullptr ? *bytes : 0;
  auto fail = [&](LSTATUS status) {
    if (data != nullptr && (flags & RRF_ZEROONFAILURE) != 0) std::memset(data, 0, room);
    return status;
  };
  // Owns the subkey's handle until the function returns; source only borrows it, or the caller's
  // key when no subkey is named.
  vantrel::UniqueHkey opened;
  HKEY source = key;
  if (subKey != nullptr && subKey[0] != u'\0') {
    const LSTATUS status = OpenKeyPath(key, subKey, KEY_QUERY_VALUE, opened.put());
    if (status != ERROR_SUCCESS) return fail(status);
    source = opened.get();
  }
  StoredValue value;
  LSTATUS status = ReadValue(source, ViewOf(name), value);
  if (status != ERROR_SUCCESS) return fail(status);
  // Done before the filter, so a stored REG_EXPAND_SZ satisfies RRF_RT_REG_SZ.
  if (value.type == REG_EXPAND_SZ && expand) {
    value.data = BytesOf(ExpandEnvironment(UnitsOf(value.data)));
    value.type = REG_SZ;
  }
  if (filter != RRF_RT_ANY && (FilterBit(value.type) & filter) == 0) return fail(ERROR_UNSUPPORTED_TYPE);
  if (IsStringType(value.type)) {
    // Strings come back whole and NUL-terminated, whatever was stored.
    if (value.data.size() % 2 != 0) value.data.push_back(0);
    // The size test comes first because the others index the last two bytes. An empty string value
    // becomes 2 zero bytes; the 3 bytes 61 00 62 are padded to 4, and since their last unit is not
    // NUL they grow to 6.
    if (value.data.size() < 2 || value.data[value.data.size() - 2] != 0 || value.data.back() != 0) {
      value.data.push_back(0);
      value.data.push_back(0);
    }
  }
  if (type != nullptr) *type = value.type;
  status = Deliver(value.data, static_cast<LPBYTE>(data), bytes);
  return status == ERROR_SUCCESS ? status : fail(status);
}

extern "C" LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                                 LPDWORD type, LPBYTE data, LPDWORD bytes) {
  if (name == nullptr || nameChars == nullptr || reserved != nullptr || (data != nullptr && bytes == nullptr))
    return ERROR_INVALID_PARAMETER;
  Connection* c = nullptr;
  std::int64_t id = 0;
  LSTATUS status = UseKey(key, KEY_QUERY_VALUE, c, id);
  if (status != ERROR_SUCCESS) return status;
  // The index counts in folded-name order and each call queries afresh, so values added or deleted
  // between calls shift the later ones. A RegistrySnapshot keeps a whole walk consistent.
  Query q(*c, "SELECT name, type, data FROM vals WHERE key = ? ORDER BY folded LIMIT 1 OFFSET ?");
  const int rc = q.Bind(1, id).Bind(2, static_cast<std::int64_t>(index)).Step();
  if (rc == SQLITE_DONE) {
    status = CheckKeyExists(*c, id);
    return status == ERROR_SUCCESS ? ERROR_NO_MORE_ITEMS : status;
  }
  if (rc != SQLITE_ROW) return c->Fail("read", rc, ERROR_CANTREAD);
  const std::u16string text = vantrel::Utf8ToWide(q.Text(0));
  const std::span<const BYTE> stored = q.Blob(2);
  const std::vector<BYTE> value(stored.begin(), stored.end());
  if (type != nullptr) *type = static_cast<DWORD>(q.Int(1));
  // The size needed includes the NUL, the length returned on success does not: "Path" needs
  // *nameChars of at least 5 and sets it to 4.
  if (text.size() + 1 > *nameChars) {
    *nameChars = static_cast<DWORD>(text.size() + 1);
    // Reports a short data buffer in the same answer, so one retry can enlarge both.
    if (data != nullptr && *bytes < value.size()) *bytes = static_cast<DWORD>(value.size());
    return ERROR_MORE_DATA;
  }
  // The data goes first: if its buffer is too short, name and *nameChars are left as the caller
  // passed them.
  status = Deliver(value, data, bytes);
  if (status != ERROR_SUCCESS) return status;
  std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  *nameChars = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}
