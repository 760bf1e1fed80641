// LoadString over the test program's string table (host.rc: 0, 7, 15 and 16).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/base/errors.h"
#include "platform/res/resources.h"

namespace {

// Checks LoadString in its wide and narrow forms against the program's string table: copying with
// truncation, missing IDs, invalid arguments, and the wide form's size zero, which returns a
// pointer instead of a copy. Strings are stored in blocks of 16, with ID n in block n / 16 + 1, so
// the IDs are picked around block edges.
constexpr DWORD kNameNotFound = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND

// The size includes the terminator: size 10 just holds the nine characters of "Host text", size 5
// cuts it to "Host", and size 1 leaves only the terminator and returns 0.
TEST(LoadString, CopiesTheStringCutToTheBuffer) {
  const struct {
    UINT id;
    int size;
    std::u16string text;
  } cases[] = {
      {0, 16, u"Zero"},   {7, 16, u"Host text"}, {15, 16, u"Fifteen"}, {16, 16, u"Sixteen"},
      {7, 10, u"Host text"}, {7, 5, u"Host"},    {7, 1, u""},
  };
  for (const auto& c : cases) {
    // One element more than the largest size used, so buffer[c.size] exists even for 16.
    WCHAR buffer[17];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(nullptr, c.id, buffer, c.size), static_cast<int>(c.text.size())) << c.id << "/" << c.size;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.id << "/" << c.size;
    EXPECT_EQ(buffer[c.size], u'#') << "nothing is written past the buffer";
  }
}

TEST(LoadString, AMissingStringGivesZeroAndAnEmptyText) {
  // 8 and 14 lie in a block that exists, 17 in the next one, 40 in none; 0x10000 in no table.
  for (const UINT id : {8u, 14u, 17u, 40u, 0x10000u}) {
    // Filled beforehand, so an empty result shows that the call wrote the terminator. An ID of
    // 0x10000 cut to 16 bits would be 0 and wrongly find "Zero".
    WCHAR wide[8] = u"x";
    char narrow[8] = "x";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(nullptr, id, wide, 8), 0) << id;
    EXPECT_EQ(wide[0], 0) << id;
    EXPECT_EQ(GetLastError(), kNameNotFound) << id;
    EXPECT_EQ(LoadStringA(nullptr, id, narrow, 8), 0) << id;
    EXPECT_EQ(narrow[0], 0) << id;
  }
}

TEST(LoadString, SizeZeroHandsOutThePointerIntoTheResource) {
  const HRSRC block = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_STRING);
  ASSERT_NE(block, nullptr);
  const auto* first = static_cast<const char*>(LockResource(LoadResource(nullptr, block)));
  const char* last = first + SizeofResource(nullptr, block);

  LPCWSTR text = nullptr;
  // With size 0 the buffer argument is really the address of a pointer. The returned length is
  // needed because text in a string block is counted, not terminated.
  ASSERT_EQ(LoadStringW(nullptr, 7, reinterpret_cast<LPWSTR>(&text), 0), 9);
  EXPECT_EQ(std::u16string_view(text, 9), u"Host text");
  EXPECT_TRUE(reinterpret_cast<const char*>(text) > first && reinterpret_cast<const char*>(text) < last);

  EXPECT_EQ(LoadStringW(nullptr, 8, reinterpret_cast<LPWSTR>(&text), 0), 0);
  ASSERT_NE(text, nullptr);
  // The pointer still held "Host text" from the call before, so a zero here shows that it was
  // replaced.
  EXPECT_EQ(text[0], 0);
}

TEST(LoadString, NarrowCopiesCutToTheBufferToo) {
  char buffer[8];
  EXPECT_EQ(LoadStringA(nullptr, 7, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "Host te");
  SetLastError(0);
  // The narrow form has no size-zero mode, since the stored text is UTF-16 and there is no narrow
  // text to point to.
  EXPECT_EQ(LoadStringA(nullptr, 7, buffer, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(LoadString, RefusesANullBufferOrANegativeSize) {
  WCHAR buffer[4];
  SetLastError(0);
  EXPECT_EQ(LoadStringW(nullptr, 7, nullptr, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_EQ(LoadStringW(nullptr, 7, buffer, -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
