// The A forms: names and string data converted from and to the ANSI code page.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "platform/registry/operations.h"
#include "platform/registry/registry.h"

using namespace vantrel::registry;  // NOLINT(google-build-using-namespace)

namespace {

// Null and "" both become an empty string. Where a null subkey has its own meaning, the callers
// below test for it before the difference is lost here.
std::u16string Wide(LPCSTR text) { return text == nullptr ? std::u16string() : vantrel::AnsiToWide(text); }

// Only these types hold text and are converted; data of other types passes through byte for byte.
bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

extern "C" LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR /*keyClass*/, DWORD options,
                                   REGSAM access, SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
  // Tested before converting, because Wide would turn null into an empty path, and an empty path
  // opens the key itself instead of failing.
  if (subKey == nullptr) {
    if (result != nullptr) *result = nullptr;
    return ERROR_INVALID_PARAMETER;
  }
  const std::u16string wide = Wide(subKey);
  return RegCreateKeyExW(key, wide.c_str(), reserved, nullptr, options, access, security, result, disposition);
}

extern "C" LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  const std::u16string wide = Wide(subKey);
  // Passes null on as null, though the wide form treats null and an empty path alike: both open
  // the key itself again.
  return RegOpenKeyExW(key, subKey == nullptr ? nullptr : wide.c_str(), options, access, result);
}

extern "C" LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD bytes) {
  // The limit is applied to the caller's ANSI byte count, before any of the data is read or
  // converted.
  if (reserved != 0 || (data == nullptr && bytes != 0) || bytes > vantrel::kMaxValueBytes) return ERROR_INVALID_PARAMETER;
  if (!IsStringType(type) || data == nullptr) return SetValue(key, Wide(name), type, data, bytes);
  // Takes the length from bytes, not from a terminator, so the embedded NULs of REG_MULTI_SZ and a
  // final NUL are converted too. "ab" with its NUL is 3 bytes here and 6 bytes of UTF-16 in the
  // store.
  const std::u16string text = vantrel::AnsiToWide(std::string_view(reinterpret_cast<const char*>(data), bytes));
  return SetValue(key, Wide(name), type, reinterpret_cast<const BYTE*>(text.data()),
                  static_cast<DWORD>(text.size() * sizeof(char16_t)));
}

extern "C" LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD bytes) {
  if (reserved != nullptr || (data != nullptr && bytes == nullptr)) return ERROR_INVALID_PARAMETER;
  StoredValue value;
  const LSTATUS status = ReadValue(key, Wide(name), value);
  if (status != ERROR_SUCCESS) return status;
  if (type != nullptr) *type = value.type;
  if (IsStringType(value.type)) {
    // The stored bytes are copied into real UTF-16 units before converting. Dividing by 2 drops an
    // odd last byte: 5 stored bytes give 2 units.
    std::u16string text(value.data.size() / 2, u'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * 2);
    const std::string ansi = vantrel::WideToAnsi(text);
    value.data.assign(ansi.begin(), ansi.end());
  }
  // Measured after the conversion, so callers see ANSI sizes: a stored "ab" with its NUL is 6
  // bytes but is reported as 3.
  const DWORD size = static_cast<DWORD>(value.data.size());
  if (data == nullptr) {
    if (bytes != nullptr) *bytes = size;
    return ERROR_SUCCESS;
  }
  // A buffer that is too small stays untouched; *bytes gets the needed size and *type has already
  // been set.
  if (*bytes < size) {
    *bytes = size;
    return ERROR_MORE_DATA;
  }
  if (size > 0) std::memcpy(data, value.data.data(), size);
  *bytes = size;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegDeleteValueA(HKEY key, LPCSTR name) { return DeleteValue(key, Wide(name)); }

extern "C" LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  return DeleteKeyPath(key, Wide(subKey), false);
}

extern "C" LSTATUS RegDeleteTreeA(HKEY key, LPCSTR subKey) {
  // Null and "" differ: null empties the key but keeps it, while "" reaches DeleteKeyPath as an
  // empty path and deletes the key itself.
  if (subKey == nullptr) return EmptyKey(key);
  return DeleteKeyPath(key, Wide(subKey), true);
}
