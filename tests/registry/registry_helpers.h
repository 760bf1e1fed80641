// Short forms of the registry calls for tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/registry/registry.h"

namespace vantrel::testing {

// A failure is recorded as a test failure but does not stop the test, which then goes on with an
// empty handle.
inline UniqueHkey CreateKey(HKEY root, const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
  UniqueHkey key;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, key.put(), nullptr), ERROR_SUCCESS) << "create";
  return key;
}

inline LSTATUS SetString(HKEY key, const char16_t* name, const std::u16string& text, DWORD type = REG_SZ) {
  // The size is in bytes and includes the closing NUL: "ab" is stored as 6 bytes.
  return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

inline LSTATUS SetDword(HKEY key, const char16_t* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The string value root\path\name through RegGetValueW; nullopt when it cannot be read.
inline std::optional<std::u16string> ReadString(HKEY root, const char16_t* path, const char16_t* name) {
  // Room for 1023 units and the NUL; a longer value gives nullopt.
  char16_t buffer[1024];
  DWORD bytes = sizeof buffer;
  // The flag admits REG_SZ only, so a value of another type reads as nullopt too.
  if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) return std::nullopt;
  return std::u16string(buffer);
}

// Gives nullopt for a missing value or one of another type, which keeps a stored 0 distinct from
// no value.
inline std::optional<DWORD> ReadDword(HKEY root, const char16_t* path, const char16_t* name) {
  DWORD value = 0;
  DWORD bytes = sizeof value;
  if (RegGetValueW(root, path, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// Any failure to open for reading counts as absent, not only a missing key. The handle closes on
// return.
inline bool KeyExists(HKEY root, const char16_t* path) {
  UniqueHkey key;
  return RegOpenKeyExW(root, path, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

}  // namespace vantrel::testing
