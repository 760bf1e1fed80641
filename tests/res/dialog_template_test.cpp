// The template reader on templates built by hand in the documented layout, so that it is
// checked against the layout and not against our compiler.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/res/dialog_template.h"

namespace {

using vantrel::res::NameOrOrdinal;
using vantrel::res::ParseDialogTemplate;

// Assembles dialog templates byte by byte in little-endian order and checks what
// ParseDialogTemplate reads back from them. Calls on the builder chain, each appending to one byte
// vector, so the order of calls is the order of fields in the template. Two functions use it to
// make one template in the classic layout and one in the extended layout. The tests parse both
// whole, then cut at each shorter length, then the extended one with an item count that its bytes
// cannot satisfy.
class Builder {
 public:
  Builder& W(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  Builder& D(std::uint32_t v) { return W(static_cast<std::uint16_t>(v)).W(static_cast<std::uint16_t>(v >> 16)); }
  Builder& B(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // The terminating zero word is written even for empty text, so S(u"K") takes four bytes and
  // S(u"") would take two.
  Builder& S(std::u16string_view text) {
    for (char16_t c : text) W(c);
    return W(0);
  }
  // Coordinates are signed but stored as their 16-bit pattern: -2 goes in as 0xFFFE and must come
  // back as -2.
  Builder& Rect(std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
    return W(static_cast<std::uint16_t>(x)).W(static_cast<std::uint16_t>(y)).W(static_cast<std::uint16_t>(cx)).W(
        static_cast<std::uint16_t>(cy));
  }
  // Each item starts on a 4-byte boundary counted from the start of the template, so this must
  // come before an item's first field. It adds nothing when the size is already a multiple of
  // four.
  Builder& Align() {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    return *this;
  }
  std::vector<std::uint8_t> bytes;
};

// DLGTEMPLATE: a menu by ordinal, a class by name, a font, and two items, the first with
// creation data (whose length counts its own length word).
std::vector<std::uint8_t> ClassicTemplate() {
  Builder t;
  t.D(0x80000040).D(0).W(2).Rect(1, 2, 30, 40).W(0xFFFF).W(7).S(u"K").S(u"T").W(8).S(u"F");
  // The header ends at byte 36, so Align adds nothing here. This item ends at byte 66, and the
  // next Align pads to 68.
  t.Align().D(0x50000000).D(0).Rect(1, 1, 1, 1).W(9).W(0xFFFF).W(0x80).S(u"B").W(4).B(0xAA).B(0xBB);
  t.Align().D(0x50000001).D(0).Rect(-2, 2, 2, 2).W(10).W(0xFFFF).W(0x82).W(0xFFFF).W(100).W(0);
  return t.bytes;
}

// DLGTEMPLATEEX without a font, an item with three bytes of creation data, then one more item.
std::vector<std::uint8_t> ExtendedTemplate() {
  Builder t;
  t.W(1).W(0xFFFF).D(5).D(0x8).D(0x80000000).W(2).Rect(0, 0, 50, 60).W(0).W(0).W(0);
  // Unlike in the classic layout, the length word 3 counts only the data bytes. They end at byte
  // 67, so one byte of padding precedes the next item.
  t.Align().D(6).D(0x200).D(0x50000000).Rect(1, 2, 3, 4).D(0x12345).S(u"E").W(0).W(3).B(1).B(2).B(3);
  t.Align().D(0).D(0).D(1).Rect(5, 6, 7, 8).D(7).W(0xFFFF).W(0x85).S(u"x").W(0);
  return t.bytes;
}

TEST(DialogTemplateReader, ReadsADlgTemplate) {
  const std::vector<std::uint8_t> bytes = ClassicTemplate();
  const auto dialog = ParseDialogTemplate(bytes.data(), bytes.size());
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->extended);
  EXPECT_EQ(dialog->style, 0x80000040u);
  EXPECT_EQ(dialog->cy, 40);
  EXPECT_EQ(dialog->menu, (NameOrOrdinal{true, 7, {}}));
  EXPECT_EQ(dialog->windowClass, (NameOrOrdinal{false, 0, u"K"}));
  EXPECT_EQ(dialog->title, u"T");
  ASSERT_TRUE(dialog->font);
  EXPECT_EQ(dialog->font->pointSize, 8);
  EXPECT_EQ(dialog->font->face, u"F");
  ASSERT_EQ(dialog->items.size(), 2u);
  EXPECT_EQ(dialog->items[0].id, 9u);
  EXPECT_EQ(dialog->items[0].title, (NameOrOrdinal{false, 0, u"B"}));
  EXPECT_EQ(dialog->items[0].creationData, (std::vector<BYTE>{0xAA, 0xBB}));
  EXPECT_EQ(dialog->items[1].x, -2);
  EXPECT_EQ(dialog->items[1].windowClass, (NameOrOrdinal{true, 0x82, {}}));
  EXPECT_EQ(dialog->items[1].title, (NameOrOrdinal{true, 100, {}}));
}

TEST(DialogTemplateReader, ReadsADlgTemplateEx) {
  const std::vector<std::uint8_t> bytes = ExtendedTemplate();
  const auto dialog = ParseDialogTemplate(bytes.data(), bytes.size());
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->extended);
  EXPECT_EQ(dialog->helpId, 5u);
  EXPECT_EQ(dialog->exStyle, 0x8u);
  EXPECT_FALSE(dialog->font);
  ASSERT_EQ(dialog->items.size(), 2u);
  EXPECT_EQ(dialog->items[0].helpId, 6u);
  EXPECT_EQ(dialog->items[0].exStyle, 0x200u);
  EXPECT_EQ(dialog->items[0].id, 0x12345u);
  EXPECT_EQ(dialog->items[0].windowClass, (NameOrOrdinal{false, 0, u"E"}));
  EXPECT_EQ(dialog->items[0].creationData, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(dialog->items[1].id, 7u);
  EXPECT_EQ(dialog->items[1].cy, 8);
  EXPECT_EQ(dialog->items[1].title, (NameOrOrdinal{false, 0, u"x"}));
}

TEST(DialogTemplateReader, RefusesEveryTemplateCutShort) {
  for (const std::vector<std::uint8_t>& bytes : {ClassicTemplate(), ExtendedTemplate()}) {
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      // The copy keeps the missing tail from lying in memory right behind the cut.
      const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
      EXPECT_FALSE(ParseDialogTemplate(cut.data(), cut.size())) << size << " of " << bytes.size();
    }
  }
  EXPECT_FALSE(ParseDialogTemplate(nullptr, 100));
}

TEST(DialogTemplateReader, RefusesAnItemCountTheBytesDoNotHold) {
  std::vector<std::uint8_t> bytes = ExtendedTemplate();
  // Offset 16 follows two words and three double words (4 + 12 bytes). The count rises from 2 to
  // 3, but the bytes end after the second item.
  bytes[16] = 3;  // cDlgItems
  EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size()));
}

}  // namespace
