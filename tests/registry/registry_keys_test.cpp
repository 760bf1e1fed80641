/*
 * Runs the Reg* key calls against a store that belongs to one test, and checks how keys are
 * created, opened, listed and deleted. The roots HKEY_CURRENT_USER and HKEY_CLASSES_ROOT begin
 * empty in each test, so a test can compare the full list of subkeys and reuse names found
 * elsewhere. Keys are mostly set up through CreateKey, and the call under test is then made
 * directly so that its exact status can be checked. SubkeyNames turns enumeration by index into a
 * vector, which lets one comparison cover the number of keys, their order and their spelling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"

namespace {

using vantrel::UniqueHkey;
using vantrel::testing::CreateKey;
using vantrel::testing::KeyExists;
using vantrel::testing::SetString;

class RegistryKeys : public ::testing::Test {
 protected:
  // Handles held by a test body are locals, so they are destroyed before this fixture member and
  // close while their store is still in place.
  vantrel::testing::PrivateRegistry registry_;
};

// Asks for index 0, 1, 2 and so on until ERROR_NO_MORE_ITEMS. Another error is recorded as a test
// failure and also ends the loop, which has no other bound.
std::vector<std::u16string> SubkeyNames(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    // A name of 256 characters is refused at creation, so the longest name and its terminator fit
    // here.
    char16_t name[256];
    // The call overwrites this with the length found, so it has to start at the full capacity on
    // each pass.
    DWORD chars = 256;
    const LSTATUS status = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(status, ERROR_SUCCESS);
    if (status != ERROR_SUCCESS) break;
    // On success chars leaves out the terminator, so the string gets the name alone.
    names.emplace_back(name, chars);
  }
  return names;
}

TEST_F(RegistryKeys, CreateMakesEveryMissingKeyAndSaysWhetherItWasNew) {
  UniqueHkey key;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Vantrel\\Watch", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            key.put(), &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // The path named three missing levels in one call; this is the middle one, made on the way to
  // Watch.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Vantrel"));
  // Other case and one trailing backslash still lead to the same key. Two trailing backslashes are
  // refused, as MalformedPathsAreRefused shows.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\vantrel\\watch\\", 0, nullptr, 0, KEY_READ, nullptr,
                            key.put(), &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
}

TEST_F(RegistryKeys, NamesCompareWithoutCaseAndKeepTheCaseFirstWritten) {
  CreateKey(HKEY_CLASSES_ROOT, u"Tessaly.Control\\CLSID");
  // Matches the existing key at both levels, so it adds no sibling and does not change the
  // spelling.
  CreateKey(HKEY_CLASSES_ROOT, u"TESSALY.CONTROL\\clsid");
  UniqueHkey key = CreateKey(HKEY_CLASSES_ROOT, u"tessaly.control");
  EXPECT_EQ(SubkeyNames(key.get()), std::vector<std::u16string>{u"CLSID"});
  EXPECT_EQ(SubkeyNames(HKEY_CLASSES_ROOT), std::vector<std::u16string>{u"Tessaly.Control"});
}

TEST_F(RegistryKeys, SubkeysEnumerateInUpperCaseOrder) {
  UniqueHkey parent = CreateKey(HKEY_CURRENT_USER, u"Order");
  // Created out of order, so a list in order of creation would fail. '_' is 0x5F, between 'Z'
  // (0x5A) and 'a' (0x61): folding to lower case would put it first, not last.
  for (const char16_t* name : {u"gamma", u"_under", u"Beta", u"alpha"}) CreateKey(parent.get(), name);
  // Folding to upper case puts '_' after the letters, as Windows lists keys.
  EXPECT_EQ(SubkeyNames(parent.get()), (std::vector<std::u16string>{u"alpha", u"Beta", u"gamma", u"_under"}));
}

TEST_F(RegistryKeys, EnumerationWithAShortBufferGivesTheSizeNeeded) {
  UniqueHkey parent = CreateKey(HKEY_CURRENT_USER, u"Short");
  CreateKey(parent.get(), u"Eleven.Char");
  char16_t name[4];
  DWORD chars = 4;
  EXPECT_EQ(RegEnumKeyExW(parent.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // The 11 characters of the name plus a terminator. After success the count leaves the terminator
  // out, after ERROR_MORE_DATA it includes it.
  EXPECT_EQ(chars, 12u);
  // The failed call left 12 here, which is more than name can hold.
  chars = 4;
  // Index 1 is past the only subkey, and the end of the list is reported even though the buffer is
  // short.
  EXPECT_EQ(RegEnumKeyExW(parent.get(), 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryKeys, MalformedPathsAreRefused) {
  const std::u16string longName(256, u'k');
  std::u16string deep;
  // Each part is short and a single trailing backslash is accepted, so the depth of 513 is what
  // gets this path refused.
  for (int i = 0; i < 513; ++i) deep += u"d\\";
  // A high surrogate with no low one after it is not valid UTF-16. The escape ends at 'n' because
  // that is no hex digit; a letter from a to f there would become part of the number.
  const std::u16string surrogate = u"bad\xD800name";
  for (const std::u16string& path : {std::u16string(u"\\Leading"), std::u16string(u"Double\\\\Slash"),
                                     std::u16string(u"Trailing\\\\"), longName, deep, surrogate}) {
    // New for each path, so a null result below belongs to this call and not to an earlier one.
    UniqueHkey key;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                              nullptr),
              ERROR_INVALID_PARAMETER)
        << path.size();
    EXPECT_EQ(key.get(), nullptr);
  }
  // A refused path leaves no part of itself behind: the bad double backslash must be noticed
  // before the key Double is made.
  EXPECT_TRUE(SubkeyNames(HKEY_CURRENT_USER).empty());
}

TEST_F(RegistryKeys, OpeningAMissingKeyFailsAndLeavesTheResultNull) {
  // Starts as something other than null, so that the null below proves the failing call cleared
  // it.
  HKEY key = reinterpret_cast<HKEY>(0x1234);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // 0x77 is neither a root nor an open handle, and the handle is checked even when the path is
  // empty.
  EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x77), u"", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKeys, HivesAreSeparate) {
  CreateKey(HKEY_CURRENT_USER, u"OnlyHere");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"OnlyHere"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"OnlyHere"));
}

TEST_F(RegistryKeys, DeleteKeyRefusesAKeyWithSubkeysAndDeleteTreeTakesAll) {
  UniqueHkey leaf = CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{X}\\InprocServer32");
  ASSERT_EQ(SetString(leaf.get(), nullptr, u"/lib/x.so"), ERROR_SUCCESS);
  // InprocServer32 still stands below {X}. Once it is deleted on its own, ProgID is added so that
  // the tree call has a child to remove.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{X}"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{X}\\InprocServer32"), ERROR_SUCCESS);
  CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{X}\\ProgID");
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"clsid\\{x}"), ERROR_SUCCESS);
  // The named key goes with what is below it, but its parent stays.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID\\{X}"));
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{X}"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u""), ERROR_ACCESS_DENIED);  // a hive stays
}

TEST_F(RegistryKeys, DeleteTreeWithoutSubkeyEmptiesTheKeyItself) {
  UniqueHkey key = CreateKey(HKEY_CURRENT_USER, u"Emptied");
  CreateKey(key.get(), u"Child\\Grandchild");
  ASSERT_EQ(SetString(key.get(), u"value", u"x"), ERROR_SUCCESS);
  // With a null name the key itself survives and its handle still works, as the query below shows.
  ASSERT_EQ(RegDeleteTreeW(key.get(), nullptr), ERROR_SUCCESS);
  // Both start at 9, so the zeros below must come from the call.
  DWORD subkeys = 9, values = 9;
  ASSERT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 0u);
  EXPECT_EQ(values, 0u);
}

TEST_F(RegistryKeys, AHandleToADeletedKeyReportsItAndStillCloses) {
  UniqueHkey key = CreateKey(HKEY_CURRENT_USER, u"Doomed");
  // Deletes the key by path while the handle above is still open.
  ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Doomed"), ERROR_SUCCESS);
  EXPECT_EQ(SetString(key.get(), u"v", u"x"), static_cast<LSTATUS>(ERROR_KEY_DELETED));
  UniqueHkey child;
  EXPECT_EQ(RegCreateKeyExW(key.get(), u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, child.put(), nullptr),
            static_cast<LSTATUS>(ERROR_KEY_DELETED));
  // A key made again with the same name is another key.
  CreateKey(HKEY_CURRENT_USER, u"Doomed");
  EXPECT_EQ(SetString(key.get(), u"v", u"x"), static_cast<LSTATUS>(ERROR_KEY_DELETED));
  // Takes the handle away from UniqueHkey, which would otherwise close it once more at the end of
  // the test.
  HKEY raw = key.release();
  EXPECT_EQ(RegCloseKey(raw), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(raw), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKeys, AHandleAllowsOnlyWhatItWasOpenedFor) {
  CreateKey(HKEY_CURRENT_USER, u"Guarded");
  UniqueHkey reader;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Guarded", 0, KEY_READ, reader.put()), ERROR_SUCCESS);
  EXPECT_EQ(SetString(reader.get(), u"v", u"x"), ERROR_ACCESS_DENIED);
  UniqueHkey writer;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Guarded", 0, KEY_WRITE, writer.put()), ERROR_SUCCESS);
  EXPECT_EQ(SetString(writer.get(), u"v", u"x"), ERROR_SUCCESS);
  DWORD bytes = 0;
  // KEY_WRITE does not include reading, even for a value written through this same handle. A null
  // buffer asks only for the size.
  EXPECT_EQ(RegQueryValueExW(writer.get(), u"v", nullptr, nullptr, nullptr, &bytes), ERROR_ACCESS_DENIED);
  // The reader was opened before the value existed and still finds it: a handle stands for the
  // key, not for a copy of its contents.
  EXPECT_EQ(RegQueryValueExW(reader.get(), u"v", nullptr, nullptr, nullptr, &bytes), ERROR_SUCCESS);
}

TEST_F(RegistryKeys, AHandleOpenedOnAnotherStoreIsRefused) {
  UniqueHkey key = CreateKey(HKEY_CURRENT_USER, u"FirstStore");
  // From here on the calls go to this second store, while key still belongs to the first one.
  vantrel::testing::PrivateRegistry second;
  EXPECT_EQ(SetString(key.get(), u"v", u"x"), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"FirstStore"));
}

}  // namespace
