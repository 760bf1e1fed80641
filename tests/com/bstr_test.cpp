/*
 * Checks the BSTR functions and UniqueBstr, the owner that frees a string when it goes out of
 * scope. The length is stored with the string rather than found by scanning, which is why embedded
 * NULs and odd byte counts survive.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vantrel::UniqueBstr;

TEST(Bstr, HoldsItsByteCountBeforeTheTextAndANulAfter) {
  UniqueBstr s(SysAllocString(u"NRVL:US"));
  ASSERT_NE(s.get(), nullptr);
  DWORD prefix = 0;
  // The prefix counts bytes without the terminator: 7 units of 2 bytes are 14.
  std::memcpy(&prefix, reinterpret_cast<const BYTE*>(s.get()) - 4, 4);
  EXPECT_EQ(prefix, 14u);
  EXPECT_EQ(SysStringLen(s.get()), 7u);
  EXPECT_EQ(SysStringByteLen(s.get()), 14u);
  EXPECT_EQ(s.get()[7], u'\0');
}

TEST(Bstr, KeepsEmbeddedNulsAndCountsThem) {
  const OLECHAR text[] = {u'a', u'\0', u'b'};
  UniqueBstr s(SysAllocStringLen(text, 3));
  EXPECT_EQ(s.view(), std::u16string_view(text, 3));
  // Without source text the units are zeroed.
  UniqueBstr zeroed(SysAllocStringLen(nullptr, 2));
  EXPECT_EQ(zeroed.view(), std::u16string_view(u"\0\0", 2));
}

TEST(Bstr, ByteLengthFormKeepsAnOddByteCount) {
  UniqueBstr s(SysAllocStringByteLen("abc", 3));
  EXPECT_EQ(SysStringByteLen(s.get()), 3u);
  EXPECT_EQ(SysStringLen(s.get()), 1u);
  // Five bytes are compared: the three given and a two-byte terminator. The unit count rounds
  // down, 3 / 2 = 1.
  EXPECT_EQ(std::memcmp(s.get(), "abc\0", 5), 0);
}

TEST(Bstr, NullCountsAsEmpty) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  EXPECT_TRUE(vantrel::BstrView(nullptr).empty());
  SysFreeString(nullptr);
}

TEST(Bstr, ReallocationReplacesTheStringEvenFromItsOwnText) {
  BSTR s = SysAllocString(u"NRVL:US,NVC500:IND");
  // The source lies inside the string being replaced: "NRVL:US," takes 8 units and the 10 after it
  // are kept. The old string may be freed only after they are copied.
  ASSERT_TRUE(SysReAllocStringLen(&s, s + 8, 10));
  EXPECT_EQ(vantrel::BstrView(s), u"NVC500:IND");
  ASSERT_TRUE(SysReAllocString(&s, u"longer than before"));
  EXPECT_EQ(vantrel::BstrView(s), u"longer than before");
  ASSERT_TRUE(SysReAllocString(&s, nullptr));
  EXPECT_EQ(s, nullptr);
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

TEST(Bstr, TooLongARequestFailsAndLeavesTheOldString) {
  EXPECT_EQ(SysAllocStringLen(nullptr, vantrel::kMaxBstrBytes / 2 + 1), nullptr);
  EXPECT_EQ(SysAllocStringByteLen(nullptr, vantrel::kMaxBstrBytes + 1), nullptr);
  UniqueBstr s(SysAllocString(u"kept"));
  // A second pointer to the string s owns. Had the failed call freed it, s would free it again.
  BSTR raw = s.get();
  EXPECT_FALSE(SysReAllocStringLen(&raw, nullptr, 0xFFFFFFF0u));
  EXPECT_EQ(raw, s.get());
  EXPECT_EQ(s.view(), u"kept");
}

TEST(Bstr, OwnerFreesBeforeReuseAsOutParameter) {
  UniqueBstr s(SysAllocString(u"first"));
  BSTR* out = s.put();
  EXPECT_EQ(*out, nullptr);
  *out = SysAllocString(u"second");
  EXPECT_EQ(s.view(), u"second");
}

}  // namespace
