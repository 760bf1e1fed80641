// The property map's other member types and its page entries, on a plain struct.
#include <gtest/gtest.h>

#include "platform/comkit/comkit.h"
#include "tests/comkit/stream_support.h"
#include "tests/comkit/test_interfaces.h"

namespace comkit_test {
namespace {

namespace comkit = vantrel::comkit;

// Used as an identifier to compare; the tests here create no page from it.
constexpr CLSID kSecondPage = vantrel::GuidLiteral("{6F3E2A10-5B4C-4D8E-9F01-23456789ABCD}");

// The pages stand before and after the properties in the map, yet they add nothing to the stored
// bytes: the two lists are read separately.
struct Settings {
  static constexpr auto Properties() {
    return comkit::PropertyMap<Settings>()
        .Page(CLSID_TestPage)
        .Property(u"offset", 1, VT_I2, &Settings::offset)
        .Property(u"count", 2, VT_I4, &Settings::count)
        .Property(u"colour", 3, VT_UI4, &Settings::colour)
        .Property(u"title", 4, VT_BSTR, &Settings::title)
        .Page(kSecondPage);
  }
  SHORT offset = 0;
  LONG count = 0;
  ULONG colour = 0;
  vantrel::UniqueBstr title;
};

// 22 bytes with no padding between fields: 4 for the version, then 2, 4 and 4 for the numbers, and
// 4 + 4 for the title. The title's count is in bytes and takes in the terminator, so one character
// gives (1 + 1) * 2 = 4.
const Bytes kStored = {0x10, 0x07, 0x00, 0x00,  // version
                       0xFE, 0xFF,              // offset -2
                       0x78, 0x56, 0x34, 0x12,  // count 0x12345678
                       0x80, 0x00, 0xFF, 0x00,  // colour 0x00FF0080
                       0x04, 0x00, 0x00, 0x00, 'Z', 0, 0, 0};

TEST(PropertyMapTest, EachTypeIsStoredLittleEndianInMapOrder) {
  Settings s;
  s.offset = -2;
  s.count = 0x12345678;
  s.colour = 0x00FF0080;
  s.title = vantrel::UniqueBstr(std::u16string_view(u"Z"));
  const auto stream = StreamOf({});
  ASSERT_EQ(comkit::SaveProperties(s, stream.Get()), S_OK);
  EXPECT_EQ(BytesOf(stream.Get()), kStored);
  EXPECT_EQ(comkit::PropertiesSize(s), kStored.size());

  // A fresh object starts from zeros and a null title, so the values below can have come only from
  // the stream.
  Settings loaded;
  ASSERT_EQ(comkit::LoadProperties(loaded, StreamOf(kStored).Get()), S_OK);
  EXPECT_EQ(loaded.offset, -2);
  EXPECT_EQ(loaded.count, 0x12345678);
  EXPECT_EQ(loaded.colour, 0x00FF0080u);
  EXPECT_EQ(loaded.title.view(), u"Z");
}

TEST(PropertyMapTest, PagesAreListedInMapOrder) {
  // The list comes from the type alone, at compile time, without an instance.
  constexpr auto pages = comkit::PropertyPages<Settings>();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], CLSID_TestPage);
  EXPECT_EQ(pages[1], kSecondPage);
}

}  // namespace
}  // namespace comkit_test
