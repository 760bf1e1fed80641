/*
 * Checks the conversion of GUIDs to and from their braced text and their comparison. A constant
 * built by GuidLiteral at compile time is the reference that the run-time functions are held
 * against. Failed parses must also clear the output, so that a caller who ignores the result does
 * not go on with an old GUID.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/comerrors.h"
#include "platform/com/taskmem.h"
#include "platform/com/unknown.h"

namespace {

constexpr GUID kPlugin = vantrel::GuidLiteral("{020E665D-53D9-428F-8735-B4B6CC72DC43}");

TEST(Guid, TextFormIsBracedUpperCaseAndThirtyEightCharacters) {
  OLECHAR text[CHARS_IN_GUID];
  // The returned count includes the NUL: 38 + 1 = 39.
  ASSERT_EQ(StringFromGUID2(kPlugin, text, CHARS_IN_GUID), 39);
  EXPECT_EQ(std::u16string(text), u"{020E665D-53D9-428F-8735-B4B6CC72DC43}");
  EXPECT_EQ(StringFromGUID2(IID_IUnknown, text, CHARS_IN_GUID), 39);
  EXPECT_EQ(std::u16string(text), u"{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(kPlugin.Data1, 0x020E665Du);
  // Data4 keeps the last eight bytes in text order, from 87 35 to DC 43.
  EXPECT_EQ(kPlugin.Data4[0], 0x87);
  EXPECT_EQ(kPlugin.Data4[7], 0x43);
}

TEST(Guid, ShortBufferGetsNothing) {
  OLECHAR text[CHARS_IN_GUID] = u"untouched";
  // Only the NUL lacks room, yet nothing is written, not even a shortened text.
  EXPECT_EQ(StringFromGUID2(kPlugin, text, CHARS_IN_GUID - 1), 0);
  EXPECT_EQ(std::u16string(text), u"untouched");
}

TEST(Guid, ReadsBackEitherCase) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromString(u"{020e665d-53d9-428f-8735-b4b6cc72dc43}", &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, kPlugin));
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(clsid, &text), S_OK);
  IID iid{};
  ASSERT_EQ(IIDFromString(text, &iid), S_OK);
  CoTaskMemFree(text);
  EXPECT_EQ(iid, kPlugin);
}

// Most rows are one step away from valid. The shifted hyphen keeps the length at 38, so a length
// check alone would miss it, and the space and plus sign are characters that a general number
// parser would accept.
TEST(Guid, MalformedTextIsRefusedAndGivesTheNullGuid) {
  const char16_t* cases[] = {
      u"",
      u"020E665D-53D9-428F-8735-B4B6CC72DC43",
      u"{020E665D-53D9-428F-8735-B4B6CC72DC43",
      u"{020E665D-53D9-428F-8735-B4B6CC72DC43}x",
      u"{020E665D-53D9-428F-8735-B4B6CC72DC4}",
      u"{020E665D_53D9-428F-8735-B4B6CC72DC43}",
      u"{020E665D-53D9-428F-87-35B4B6CC72DC43}",
      u"{020E665G-53D9-428F-8735-B4B6CC72DC43}",
      u"{ 20E665D-53D9-428F-8735-B4B6CC72DC43}",
      u"{+20E665D-53D9-428F-8735-B4B6CC72DC43}",
      u"(020E665D-53D9-428F-8735-B4B6CC72DC43)",
      u"HalvernVantrel.Plugin.1",
  };
  for (const char16_t* text : cases) {
    CLSID clsid = kPlugin;
    EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING) << std::u16string(text).size();
    EXPECT_EQ(clsid, CLSID_NULL);
    IID iid = kPlugin;
    // The same text gives a different error code here than from CLSIDFromString.
    EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG);
    EXPECT_EQ(iid, IID_NULL);
  }
}

TEST(Guid, NullTextReadsAsTheNullGuid) {
  CLSID clsid = kPlugin;
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_NULL);
  EXPECT_EQ(CLSIDFromString(u"{00000000-0000-0000-0000-000000000000}", nullptr), E_INVALIDARG);
}

TEST(Guid, EqualityComparesEveryByte) {
  GUID other = kPlugin;
  EXPECT_TRUE(IsEqualGUID(other, kPlugin));
  // Changes 0x43 to 0x42 in the last byte, so a comparison that stops early would fail the next
  // check.
  other.Data4[7] ^= 1;
  EXPECT_FALSE(IsEqualGUID(other, kPlugin));
  EXPECT_FALSE(IsEqualIID(IID_IUnknown, IID_IClassFactory));
}

}  // namespace
