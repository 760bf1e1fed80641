/*
 * Gives each test a registry file in a temporary folder and turns registry content into text that
 * tests compare as strings. SetUp makes the folder and sets VANTREL_REGISTRY before the test body
 * runs, and TearDown deletes the folder. A dump starts in DumpKey, which opens the key and hands
 * it to DumpTree; that writes the path, lets DumpValues add the values and calls itself for each
 * subkey, with everything appended to one string. A failed ASSERT in these helpers ends just the
 * helper it is in, so the text may then be incomplete.
 */
#include "tests/registrar/private_registry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/wstring.h"

namespace vantrel::testing {

void PrivateRegistry::SetUp() {
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / "registrar-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
  // real folder name afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  // The last argument, 1, lets the setting replace the one left by an earlier test in the same
  // process.
  ASSERT_EQ(setenv("VANTREL_REGISTRY", (folder_ / "registry.sqlite3").c_str(), 1), 0);
}

void PrivateRegistry::TearDown() {
  // With an error_code, remove_all reports a failure there instead of throwing out of TearDown.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

namespace {

std::string Hex(const BYTE* data, std::size_t bytes) {
  std::string text;
  char pair[3];
  for (std::size_t i = 0; i < bytes; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", data[i]);
    text += pair;
  }
  return text;
}

std::string ShowValue(DWORD type, const std::vector<BYTE>& data) {
  const std::size_t units = data.size() / 2;
  // Text is shown as a string when it has whole UTF-16 units and its one NUL is the last. The
  // bytes 61 00 00 00 show as "a", but 61 00 alone falls through to the type and hex form, so a
  // wrong terminator is visible in a dump.
  if (type == REG_SZ && data.size() % 2 == 0 && units > 0) {
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), data.data(), data.size());
    if (text.back() == u'\0' && text.find(u'\0') == units - 1) {
      text.pop_back();
      return "\"" + WideToUtf8(text) + "\"";
    }
  }
  if (type == REG_DWORD && data.size() == 4) {
    char number[16];
    // The number is stored with its lowest byte first: 2a 00 00 00 is printed as 0x0000002a.
    std::snprintf(number, sizeof number, "0x%02x%02x%02x%02x", data[3], data[2], data[1], data[0]);
    return std::string("dword:") + number;
  }
  if (type == REG_BINARY) return "hex:" + Hex(data.data(), data.size());
  return "type " + std::to_string(type) + ":" + Hex(data.data(), data.size());
}

void DumpValues(HKEY key, std::string& out) {
  for (DWORD index = 0;; ++index) {
    std::vector<char16_t> name(vantrel::kMaxValueNameChars + 1);
    // The call takes the buffer's size here and returns the name's length without its NUL, so it
    // must be set again for each value.
    DWORD nameChars = static_cast<DWORD>(name.size());
    if (RegEnumValueW(key, index, name.data(), &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      return;
    }
    DWORD type = 0;
    DWORD bytes = 0;
    // The first query passes no buffer and learns the size; the second fetches that many bytes.
    ASSERT_EQ(RegQueryValueExW(key, name.data(), nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
    std::vector<BYTE> data(bytes);
    ASSERT_EQ(RegQueryValueExW(key, name.data(), nullptr, &type, data.data(), &bytes), ERROR_SUCCESS);
    const std::u16string shownName(name.data(), nameChars);
    out += "  " + (shownName.empty() ? std::string("@") : WideToUtf8(shownName)) + " = " + ShowValue(type, data) +
           "\n";
  }
}

// Subkeys come right after their parent's values and before its next sibling, in the order of
// enumeration, so equal trees give equal text.
void DumpTree(HKEY key, const std::string& shownPath, std::string& out) {
  out += shownPath + "\n";
  DumpValues(key, out);
  for (DWORD index = 0;; ++index) {
    char16_t name[vantrel::kMaxKeyNameChars + 1];
    DWORD nameChars = vantrel::kMaxKeyNameChars + 1;
    if (RegEnumKeyExW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return;
    UniqueHkey child;
    ASSERT_EQ(RegOpenKeyExW(key, name, 0, KEY_READ, child.put()), ERROR_SUCCESS);
    DumpTree(child.get(), shownPath + "\\" + WideToUtf8(std::u16string_view(name, nameChars)), out);
  }
}

}  // namespace

std::string DumpKey(HKEY root, std::u16string_view path) {
  std::string out;
  UniqueHkey key;
  // A string_view need not end in a NUL, which the Reg* call requires, hence the copy.
  const std::u16string subKey(path);
  // A missing key is an ordinary result with its own text, so a test can compare it without
  // failing here.
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return "(missing)\n";
  std::string shown = root == HKEY_CLASSES_ROOT ? "HKCR" : "HKCU";
  if (!path.empty()) shown += "\\" + WideToUtf8(path);
  DumpTree(key.get(), shown, out);
  return out;
}

std::string DumpRegistry() { return DumpKey(HKEY_CLASSES_ROOT) + DumpKey(HKEY_CURRENT_USER); }

void CreateKey(HKEY root, std::u16string_view path, const char16_t* text) {
  UniqueHkey key;
  const std::u16string subKey(path);
  ASSERT_EQ(RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  if (text != nullptr) {
    // The size is in bytes and includes the terminating NUL: "ab" gives (2 + 1) * 2 = 6. ShowValue
    // relies on that NUL to print the value as text.
    const DWORD bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
    ASSERT_EQ(RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes),
              ERROR_SUCCESS);
  }
}

bool KeyExists(HKEY root, std::u16string_view path) {
  UniqueHkey key;
  const std::u16string subKey(path);
  return RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

}  // namespace vantrel::testing
