// FindResource and the calls on its handle, over the test program's own resources (host.rc).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/debugout.h"
#include "platform/base/errors.h"
#include "platform/res/resources.h"
#include "tests/res/rc_test_support.h"
#include "tools/rc/blob_writer.h"

namespace {

// Checks resource lookup by module, type and name, the calls that turn a found handle into bytes,
// and the registration of a module's resource set. Lookups go to the test program's own resources
// and are compared with the source data files, or with the expected error code. The registration
// test builds its blobs in memory, damages copies of a valid one, and confirms that refused blobs
// leave the existing state as it was.
constexpr DWORD kNameNotFound = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND

// A failed lookup ends as an empty string: LoadResource and LockResource pass the null on, and the
// size is not asked for.
std::string DataOf(HMODULE module, HRSRC found) {
  const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  return data == nullptr ? std::string() : std::string(data, SizeofResource(module, found));
}

TEST(FindResource, NullModuleIsTheProgram) {
  const HRSRC found = FindResourceW(nullptr, u"Settings", RT_RCDATA);
  ASSERT_NE(found, nullptr);
  // The handles themselves must be equal, not just the data behind them.
  EXPECT_EQ(FindResourceW(vantrel::res::MainModule(), u"Settings", RT_RCDATA), found);
  EXPECT_EQ(DataOf(nullptr, found), rc_test::ReadFile(RES_TEST_DATA "/alpha.rgs"));
  EXPECT_EQ(DataOf(vantrel::res::ThisModule(), found), DataOf(nullptr, found));
}

// Names and types match without regard to case, and "#" followed by digits means an ordinal. So
// "#10" is the same type as RT_RCDATA, and "#00001" is the same name as 1.
TEST(FindResource, NamesAndTypesInEveryForm) {
  const std::string settings = rc_test::ReadFile(RES_TEST_DATA "/alpha.rgs");
  const std::string plain = rc_test::ReadFile(RES_TEST_DATA "/beta.rgs");
  const struct {
    LPCWSTR name;
    LPCWSTR type;
    const std::string& data;
  } wide[] = {
      {u"Settings", RT_RCDATA, settings},
      {u"SETTINGS", u"#10", settings},
      {u"settings", MAKEINTRESOURCEW(10), settings},
      {MAKEINTRESOURCEW(1), u"Plain Data", plain},
      {u"#1", u"plain data", plain},
      {u"#00001", u"PLAIN DATA", plain},
  };
  for (const auto& c : wide) EXPECT_EQ(DataOf(nullptr, FindResourceW(nullptr, c.name, c.type)), c.data);
  const struct {
    LPCSTR name;
    LPCSTR type;
    const std::string& data;
  } narrow[] = {
      {"Settings", RT_RCDATA, settings},
      {"sEtTiNgS", "#10", settings},
      {MAKEINTRESOURCEA(1), "Plain Data", plain},
      {"#1", "PLAIN data", plain},
  };
  for (const auto& c : narrow) EXPECT_EQ(DataOf(nullptr, FindResourceA(nullptr, c.name, c.type)), c.data);
}

// The error tells how far the search got: no resources for the module, then no such type, then no
// such name. The type "Plain" is there because it is a prefix of "Plain Data" and must still not
// match.
TEST(FindResource, FailuresSayWhatIsMissing) {
  int local = 0;
  const struct {
    const char* what;
    HMODULE module;
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  } cases[] = {
      {"a module without resources", vantrel::res::ModuleOf(reinterpret_cast<const void*>(&FindResourceW)),
       MAKEINTRESOURCEW(1), RT_RCDATA, ERROR_RESOURCE_DATA_NOT_FOUND},
      {"no module at all", reinterpret_cast<HMODULE>(&local), MAKEINTRESOURCEW(1), RT_RCDATA,
       ERROR_RESOURCE_DATA_NOT_FOUND},
      {"a type the module lacks", nullptr, MAKEINTRESOURCEW(1), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"a named type the module lacks", nullptr, MAKEINTRESOURCEW(1), u"Plain", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"a name the type lacks", nullptr, MAKEINTRESOURCEW(2), u"Plain Data", kNameNotFound},
      {"an ordinal given as text", nullptr, u"#2", RT_RCDATA, kNameNotFound},
      {"an ordinal where the name is text", nullptr, MAKEINTRESOURCEW(1), RT_RCDATA, kNameNotFound},
  };
  for (const auto& c : cases) {
    // Cleared so that a code left by the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST(FindResource, HandlesThatAreNoResourceAreRefused) {
  const HRSRC found = FindResourceW(nullptr, u"Settings", RT_RCDATA);
  ASSERT_NE(found, nullptr);
  // The second handle is one byte past a real one, so being close to a valid entry is not enough
  // to be accepted.
  const HRSRC bogus[] = {nullptr, reinterpret_cast<HRSRC>(reinterpret_cast<char*>(found) + 1)};
  for (const HRSRC handle : bogus) {
    SetLastError(0);
    EXPECT_EQ(LoadResource(nullptr, handle), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SizeofResource(nullptr, handle), 0u);
  }
  EXPECT_EQ(LockResource(nullptr), nullptr);
  // FreeResource reports success with FALSE, the reverse of most Win32 calls.
  EXPECT_EQ(FreeResource(LoadResource(nullptr, found)), FALSE);
}

TEST(ModuleRegistration, RefusesMalformedResourcesAndASecondSetForOneModule) {
  rc_test::RegisteredResources first(rc_test::CompileText("STRINGTABLE { 1 \"first\" }"));
  ASSERT_TRUE(first.registered());
  std::string why;
  const std::vector<std::uint8_t> valid =
      vantrel::rc::WriteBlob(rc_test::CompileText("STRINGTABLE { 1 \"second\" }").resources, why).value();
  std::vector<std::uint8_t> wrongVersion = valid, dataOutside = valid;
  // Each damaged copy differs from the valid blob in one respect, so a refusal can be put down to
  // that check.
  wrongVersion[4] = 2;
  // An offset eight bytes beyond the blob's size is out of range whatever length goes with it.
  const auto beyond = static_cast<std::uint32_t>(valid.size() + 8);
  std::memcpy(dataOutside.data() + 16 + 8, &beyond, 4);  // the first entry's data offset
  // With the array aligned to 8, the address one byte in is certainly misaligned, while the bytes
  // copied there stay valid.
  alignas(8) std::uint8_t shifted[256] = {};
  std::copy(valid.begin(), valid.end(), shifted + 1);
  int local = 0;
  const HINSTANCE other = reinterpret_cast<HINSTANCE>(&local);
  const struct {
    const char* what;
    const void* blob;
    std::size_t size;
  } malformed[] = {
      {"cut short", valid.data(), valid.size() - 8},
      {"another version", wrongVersion.data(), wrongVersion.size()},
      {"data outside", dataOutside.data(), dataOutside.size()},
      {"misaligned", shifted + 1, valid.size()},
  };
  vantrel::DebugOutputCapture output;
  ASSERT_LE(valid.size(), sizeof shifted - 1);
  for (const auto& m : malformed) EXPECT_FALSE(vantrel::res::RegisterModuleResources(other, m.blob, m.size)) << m.what;
  // This blob is well formed. It is refused because the module already has a set.
  EXPECT_FALSE(vantrel::res::RegisterModuleResources(first.module(), valid.data(), valid.size()));
  // Four malformed blobs and one second registration make five lines.
  EXPECT_EQ(output.Lines().size(), 5u) << "each refusal is reported";
  SetLastError(0);
  // None of the refused blobs may have left anything registered for this handle.
  EXPECT_EQ(FindResourceW(other, MAKEINTRESOURCEW(1), RT_STRING), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  WCHAR buffer[16];
  // The first set must still be the one in use: "first" has five characters, "second" would give
  // six.
  EXPECT_EQ(LoadStringW(first.module(), 1, buffer, 16), 5);
  EXPECT_EQ(std::u16string(buffer), u"first");
}

}  // namespace
