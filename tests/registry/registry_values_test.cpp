/*
 * Stores values of different types under one key and checks what the query, get, enumerate and
 * delete calls give back, including sizes, types and error codes. Byte counts are in/out
 * parameters: they go in as the room available and come back as the size used or needed, so tests
 * set them again before a buffer is reused. Text is stored as two-byte units, usually with a
 * terminator that counts towards the size. The RegQueryValueExW tests expect bytes as they were
 * stored, while RegGetValueW also filters by type, adds a missing terminator and expands
 * environment names.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"

namespace {

using vantrel::UniqueHkey;
using vantrel::testing::CreateKey;
using vantrel::testing::SetDword;
using vantrel::testing::SetString;
using Bytes = std::vector<BYTE>;

class RegistryValues : public ::testing::Test {
 protected:
  // Must stay ahead of key_: members are built in this order, so the store exists before the key
  // is created, and are destroyed in reverse, so the key closes first.
  vantrel::testing::PrivateRegistry registry_;
  UniqueHkey key_ = CreateKey(HKEY_CURRENT_USER, u"Software\\Vantrel");
};

// Gives the bytes of the text in two-byte units: "abc" takes 8 with the terminator and 6 without.
// The buffer starts as zeros and the copy leaves out the last unit, which becomes the terminator.
Bytes WideBytes(std::u16string_view text, bool nul = true) {
  Bytes b((text.size() + (nul ? 1 : 0)) * 2, 0);
  std::memcpy(b.data(), text.data(), text.size() * 2);
  return b;
}

TEST_F(RegistryValues, EveryTypeComesBackAsStored) {
  struct Case {
    DWORD type;
    Bytes data;
  };
  // Includes a string without a terminator, binary data with zeros inside and a value of no bytes.
  // The REG_MULTI_SZ text is given its length, 6, because a view made from the pointer alone would
  // stop after "a"; with the unit WideBytes adds it takes 14 bytes.
  const Case cases[] = {
      {REG_SZ, WideBytes(u"Tarvane Rovad Vadudaz")},
      {REG_SZ, WideBytes(u"no terminator", false)},
      {REG_EXPAND_SZ, WideBytes(u"%HOME%/x")},
      {REG_DWORD, {0x2A, 0, 0, 0}},
      {REG_BINARY, {0, 0xFF, 0, 0x7F, 0}},
      {REG_BINARY, {}},
      {REG_MULTI_SZ, WideBytes(std::u16string_view(u"a\0bc\0", 6))},
      {REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    // Each case writes to the same name, so this also covers replacing a value with one of another
    // type and size.
    ASSERT_EQ(RegSetValueExW(key_.get(), u"v", 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD bytes = 0;
    ASSERT_EQ(RegQueryValueExW(key_.get(), u"v", nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
    // The extra byte gives even the empty value a real buffer, as a null one would only ask for
    // the size. The 0xEE filler shows up in the comparison if the call reports more bytes than it
    // writes.
    Bytes back(bytes + 1, 0xEE);
    ASSERT_EQ(RegQueryValueExW(key_.get(), u"v", nullptr, &type, back.data(), &bytes), ERROR_SUCCESS);
    back.resize(bytes);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(back, c.data) << "type " << c.type;
  }
}

TEST_F(RegistryValues, AShortBufferGetsMoreDataAndTheSizeNeeded) {
  ASSERT_EQ(SetString(key_.get(), u"name", u"hello"), ERROR_SUCCESS);
  BYTE small[4] = {1, 2, 3, 4};
  DWORD bytes = sizeof small;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExW(key_.get(), u"name", nullptr, &type, small, &bytes), ERROR_MORE_DATA);
  // "hello" and its terminator are 6 units of 2 bytes. The type is reported too, although the data
  // did not fit.
  EXPECT_EQ(bytes, 12u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Exactly 12 bytes, which shows that RegGetValueW needs no spare room when the terminator is
  // already stored.
  char16_t exact[6];
  bytes = sizeof exact;
  EXPECT_EQ(RegGetValueW(key_.get(), nullptr, u"name", RRF_RT_REG_SZ, nullptr, exact, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(exact), u"hello");
  // A buffer without a size pointer is refused, since the call could not know how much room there
  // is.
  EXPECT_EQ(RegQueryValueExW(key_.get(), u"name", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryValues, TheDefaultValueHasTheEmptyName) {
  ASSERT_EQ(SetString(key_.get(), nullptr, u"default"), ERROR_SUCCESS);
  EXPECT_EQ(vantrel::testing::ReadString(key_.get(), nullptr, u""), u"default");
  // A null name and an empty one mean the same value: it was written with null, is deleted with
  // "", and is then missing under null.
  ASSERT_EQ(RegDeleteValueW(key_.get(), u""), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key_.get(), nullptr), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, ValueNamesCompareWithoutCaseAndKeepTheirFirstCase) {
  ASSERT_EQ(SetDword(key_.get(), u"ThreadingModel", 1), ERROR_SUCCESS);
  // Replaces the data, but the name keeps the spelling of the first write.
  ASSERT_EQ(SetDword(key_.get(), u"THREADINGMODEL", 2), ERROR_SUCCESS);
  char16_t name[32];
  DWORD chars = 32;
  DWORD value = 0;
  DWORD bytes = sizeof value;
  ASSERT_EQ(RegEnumValueW(key_.get(), 0, name, &chars, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, chars), u"ThreadingModel");
  EXPECT_EQ(value, 2u);
  chars = 32;
  // Index 1 is already past the end, so the second write did not add a second value.
  EXPECT_EQ(RegEnumValueW(key_.get(), 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryValues, EnumerationReportsShortNameAndDataBuffers) {
  ASSERT_EQ(SetString(key_.get(), u"LongerName", u"some text"), ERROR_SUCCESS);
  char16_t name[4];
  DWORD chars = 4;
  EXPECT_EQ(RegEnumValueW(key_.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // 10 characters and a terminator.
  EXPECT_EQ(chars, 11u);
  char16_t roomy[16];
  chars = 16;
  BYTE data[4];
  DWORD bytes = sizeof data;
  // The name now fits, so only the data can be too short: 9 characters and a terminator, at 2
  // bytes each, need 20.
  EXPECT_EQ(RegEnumValueW(key_.get(), 0, roomy, &chars, nullptr, nullptr, data, &bytes), ERROR_MORE_DATA);
  EXPECT_EQ(bytes, 20u);
}

TEST_F(RegistryValues, GetValueFiltersByType) {
  ASSERT_EQ(SetDword(key_.get(), u"count", 7), ERROR_SUCCESS);
  // Filled beforehand, so that the empty string below can only come from RRF_ZEROONFAILURE.
  char16_t text[8] = u"unread";
  DWORD bytes = sizeof text;
  EXPECT_EQ(RegGetValueW(key_.get(), nullptr, u"count", RRF_RT_REG_SZ | RRF_ZEROONFAILURE, nullptr, text, &bytes),
            static_cast<LSTATUS>(ERROR_UNSUPPORTED_TYPE));
  EXPECT_EQ(text[0], u'\0');
  EXPECT_EQ(vantrel::testing::ReadDword(key_.get(), nullptr, u"count"), 7u);
  DWORD type = 0;
  DWORD value = 0;
  bytes = sizeof value;
  EXPECT_EQ(RegGetValueW(key_.get(), nullptr, u"count", RRF_RT_ANY, &type, &value, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // Flags of 0 accept no type at all, so the call is refused as malformed rather than as a
  // mismatch.
  EXPECT_EQ(RegGetValueW(key_.get(), nullptr, u"count", 0, nullptr, &value, &bytes), ERROR_INVALID_PARAMETER);
  // REG_EXPAND_SZ may only be asked for together with RRF_NOEXPAND, because an expanded string is
  // returned as REG_SZ.
  EXPECT_EQ(RegGetValueW(key_.get(), nullptr, u"count", RRF_RT_REG_EXPAND_SZ, nullptr, &value, &bytes),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryValues, GetValueTerminatesStringsStoredWithoutANul) {
  const Bytes raw = WideBytes(u"abc", false);
  ASSERT_EQ(RegSetValueExW(key_.get(), u"raw", 0, REG_SZ, raw.data(), static_cast<DWORD>(raw.size())), ERROR_SUCCESS);
  DWORD bytes = 0;
  ASSERT_EQ(RegGetValueW(key_.get(), nullptr, u"raw", RRF_RT_REG_SZ, nullptr, nullptr, &bytes), ERROR_SUCCESS);
  // 6 bytes are stored, but the size query already counts the 2 for the terminator that will be
  // added, so a buffer of this size is enough.
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(vantrel::testing::ReadString(key_.get(), nullptr, u"raw"), u"abc");
}

TEST_F(RegistryValues, GetValueExpandsEnvironmentStringsUnlessAskedNotTo) {
  ::setenv("VANTREL_TEST_FOLDER", "/opt/vantrel", 1);
  ASSERT_EQ(SetString(key_.get(), u"path", u"%VANTREL_TEST_FOLDER%/lib.so %VANTREL_UNSET_NAME%", REG_EXPAND_SZ),
            ERROR_SUCCESS);
  char16_t text[128];
  DWORD bytes = sizeof text;
  DWORD type = 0;
  // The stored REG_EXPAND_SZ passes the REG_SZ filter because it is expanded first, and REG_SZ is
  // the type reported. A name that is not set stays in the text as written.
  ASSERT_EQ(RegGetValueW(key_.get(), nullptr, u"path", RRF_RT_REG_SZ, &type, text, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"/opt/vantrel/lib.so %VANTREL_UNSET_NAME%");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Holds the size of the first result by now, which is shorter than the unexpanded text read
  // next.
  bytes = sizeof text;
  ASSERT_EQ(RegGetValueW(key_.get(), nullptr, u"path", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, text, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"%VANTREL_TEST_FOLDER%/lib.so %VANTREL_UNSET_NAME%");
  EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  ::unsetenv("VANTREL_TEST_FOLDER");
}

TEST_F(RegistryValues, GetValueReadsASubkeyAndReportsWhatIsMissing) {
  UniqueHkey sub = CreateKey(key_.get(), u"Sub");
  ASSERT_EQ(SetString(sub.get(), nullptr, u"inside"), ERROR_SUCCESS);
  EXPECT_EQ(vantrel::testing::ReadString(HKEY_CURRENT_USER, u"Software\\Vantrel\\Sub", nullptr), u"inside");
  DWORD bytes = 0;
  // A missing subkey and a missing value give the same error, so a caller cannot tell the two
  // apart by status.
  EXPECT_EQ(RegGetValueW(key_.get(), u"Missing", nullptr, RRF_RT_ANY, nullptr, nullptr, &bytes), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegGetValueW(key_.get(), u"Sub", u"missing", RRF_RT_ANY, nullptr, nullptr, &bytes), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, OversizedValuesAndNamesAreRefused) {
  // One byte over the limit; the last call of this test stores exactly the limit under the same
  // name, so the boundary is checked from both sides.
  const Bytes big(vantrel::kMaxValueBytes + 1, 0x55);
  EXPECT_EQ(RegSetValueExW(key_.get(), u"big", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())),
            ERROR_INVALID_PARAMETER);
  const std::u16string longName(vantrel::kMaxValueNameChars + 1, u'n');
  EXPECT_EQ(SetDword(key_.get(), longName.c_str(), 1), ERROR_INVALID_PARAMETER);
  // A null pointer is refused when the length says there are 4 bytes to read.
  EXPECT_EQ(RegSetValueExW(key_.get(), u"null", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  const Bytes largest(vantrel::kMaxValueBytes, 0x55);
  EXPECT_EQ(RegSetValueExW(key_.get(), u"big", 0, REG_BINARY, largest.data(), static_cast<DWORD>(largest.size())),
            ERROR_SUCCESS);
}

TEST_F(RegistryValues, AnsiFormsConvertStringsButNotOtherTypes) {
  UniqueHkey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Ansi\\Caf\xE9", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_TRUE(vantrel::testing::KeyExists(HKEY_CURRENT_USER, u"Ansi\\Caf\u00E9"));
  // Split in two because 'c' and 'e' are hex digits and would otherwise be read as part of the
  // escape.
  const char text[] = "pr\xEF" "ce";
  ASSERT_EQ(RegSetValueExA(key.get(), "label", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  EXPECT_EQ(vantrel::testing::ReadString(key.get(), nullptr, u"label"), u"pr\u00EFce");
  char back[16];
  DWORD bytes = sizeof back;
  ASSERT_EQ(RegQueryValueExA(key.get(), "LABEL", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &bytes),
            ERROR_SUCCESS);
  // Five letters and a terminator at one byte each give 6, not the 12 bytes of the wide form.
  EXPECT_EQ(bytes, sizeof text);
  EXPECT_STREQ(back, text);
  // 0xE9 is a letter in the strings above, but as REG_BINARY it must not be converted, so the wide
  // query still finds 2 bytes.
  const BYTE binary[] = {0xE9, 0x00};
  ASSERT_EQ(RegSetValueExA(key.get(), "bin", 0, REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);
  bytes = 0;
  ASSERT_EQ(RegQueryValueExW(key.get(), u"bin", nullptr, nullptr, nullptr, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, 2u);
  EXPECT_EQ(RegDeleteValueA(key.get(), "label"), ERROR_SUCCESS);
  // The value "bin" is still in the key and a handle to it is open, yet neither prevents the
  // deletion.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Ansi\\Caf\xE9"), ERROR_SUCCESS);
}

TEST_F(RegistryValues, QueryInfoCountsSubkeysAndValues) {
  CreateKey(key_.get(), u"One");
  CreateKey(key_.get(), u"Second");
  ASSERT_EQ(SetString(key_.get(), u"Name", u"12345"), ERROR_SUCCESS);
  DWORD subkeys = 0, longestKey = 0, values = 0, longestName = 0, largest = 0;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyW(key_.get(), nullptr, nullptr, nullptr, &subkeys, &longestKey, nullptr, &values,
                             &longestName, &largest, nullptr, &written),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 2u);
  // The longest names are counted in characters without a terminator, "Second" giving 6 and "Name"
  // 4. The largest data is in bytes with it: "12345" takes 6 units, so 12.
  EXPECT_EQ(longestKey, 6u);
  EXPECT_EQ(values, 1u);
  EXPECT_EQ(longestName, 4u);
  EXPECT_EQ(largest, 12u);
  // FILETIME counts steps of 100 ns from 1601, and its high half grows by one about every 7
  // minutes, so a zero there would mean that no time was filled in.
  EXPECT_NE(written.dwHighDateTime, 0u);
}

}  // namespace
