#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

namespace {

using vantrel::gdi::testing::Canvas;
using vantrel::UniqueGdi;
using vantrel::gdi::testing::MakeFont;

TEXTMETRICW MetricsOf(HFONT font) {
  Canvas canvas(1, 1);
  SelectObject(canvas.dc(), font);
  TEXTMETRICW tm{};
  EXPECT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  return tm;
}

// "MS Shell Dlg" at 8 points is lfHeight -11 at 96 dpi: an 11-pixel em in a cell a few pixels
// taller, as the dialogs of the system were laid out for.
TEST(DialogFont, MetricsArePlausible) {
  const UniqueGdi<HFONT> font = MakeFont(u"MS Shell Dlg", -11);
  TEXTMETRICW tm = MetricsOf(font.get());
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
  EXPECT_GE(tm.tmHeight, 12);
  EXPECT_LE(tm.tmHeight, 15);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAscent, 2 * tm.tmDescent);
  EXPECT_GE(tm.tmDescent, 2);
  // The letter-frequency average of the face (904 of 2048 units), not the mean of all its glyphs.
  EXPECT_EQ(tm.tmAveCharWidth, 5);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_EQ(tm.tmDigitizedAspectX, 96);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set means variable pitch
}

// The names the system uses are all one metric-compatible face, and asking twice gives the
// same answer.
TEST(DialogFont, MetricsAreStableAcrossNamesAndCreations) {
  const UniqueGdi<HFONT> reference = MakeFont(u"MS Shell Dlg", -11);
  const TEXTMETRICW expected = MetricsOf(reference.get());
  for (const char16_t* face : {u"MS Shell Dlg", u"Arial", u"MS Sans Serif", u"ms shell dlg"}) {
    SCOPED_TRACE(std::string(face, face + std::char_traits<char16_t>::length(face)));
    const UniqueGdi<HFONT> font = MakeFont(face, -11);
    TEXTMETRICW tm = MetricsOf(font.get());
    EXPECT_EQ(std::memcmp(&tm, &expected, sizeof tm), 0);
  }
  TEXTMETRICW stock = MetricsOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  EXPECT_EQ(stock.tmHeight, expected.tmHeight);
}

TEST(FontHeight, NegativeIsTheEmAndPositiveTheCell) {
  for (LONG em : {8, 11, 13, 16, 24, 40}) {
    SCOPED_TRACE(em);
    const UniqueGdi<HFONT> font = MakeFont(u"Arial", -em);
    TEXTMETRICW tm = MetricsOf(font.get());
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, em);
  }
  for (LONG cell : {12, 13, 16, 20, 32}) {
    SCOPED_TRACE(cell);
    const UniqueGdi<HFONT> font = MakeFont(u"Arial", cell);
    TEXTMETRICW tm = MetricsOf(font.get());
    EXPECT_NEAR(tm.tmHeight, cell, 1);
    // A font made from the cell height it reports is the same font: what a link label does with
    // its dialog font.
    const UniqueGdi<HFONT> again = MakeFont(u"Arial", tm.tmHeight);
    EXPECT_EQ(MetricsOf(again.get()).tmHeight, tm.tmHeight);
  }
  const UniqueGdi<HFONT> fallback = MakeFont(u"Arial", 0);
  EXPECT_NEAR(MetricsOf(fallback.get()).tmHeight, 16, 1);
}

TEST(FontWeight, BoldIsWiderAndReportsItsWeight) {
  Canvas canvas(1, 1);
  const UniqueGdi<HFONT> regular = MakeFont(u"Arial", -13);
  const UniqueGdi<HFONT> bold = MakeFont(u"Arial", -13, FW_BOLD);
  SIZE r{}, b{};
  SelectObject(canvas.dc(), regular.get());
  GetTextExtentPoint32W(canvas.dc(), u"Quotes", 6, &r);
  SelectObject(canvas.dc(), bold.get());
  GetTextExtentPoint32W(canvas.dc(), u"Quotes", 6, &b);
  EXPECT_GT(b.cx, r.cx);
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc(), &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST(GetTextExtentPoint32, AddsAdvancesAndReportsTheCellHeight) {
  Canvas canvas(1, 1);
  const UniqueGdi<HFONT> font = MakeFont(u"Arial", -11);
  SelectObject(canvas.dc(), font.get());
  SIZE a{}, b{}, ab{}, none{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"W", 1, &a));
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"i", 1, &b));
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"Wi", 2, &ab));
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"", 0, &none));
  EXPECT_GT(a.cx, b.cx);
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  EXPECT_EQ(none.cx, 0);
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc(), &tm);
  EXPECT_EQ(ab.cy, tm.tmHeight);
  SIZE ansi{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "Caf\xE9", 4, &ansi));
  SIZE wide{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"Caf\u00E9", 4, &wide));
  EXPECT_EQ(ansi.cx, wide.cx);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST(GetTextFace, ReportsTheNameAskedFor) {
  Canvas canvas(1, 1);
  const UniqueGdi<HFONT> font = MakeFont(u"MS Shell Dlg", -11);
  SelectObject(canvas.dc(), font.get());
  char16_t wide[LF_FACESIZE] = {};
  EXPECT_EQ(GetTextFaceW(canvas.dc(), LF_FACESIZE, wide), 12);
  EXPECT_EQ(std::u16string(wide), u"MS Shell Dlg");
  EXPECT_EQ(GetTextFaceW(canvas.dc(), 0, nullptr), 13);
  char shortBuffer[4] = {};
  EXPECT_EQ(GetTextFaceA(canvas.dc(), 4, shortBuffer), 3);
  EXPECT_STREQ(shortBuffer, "MS ");
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

// A link label builds its underlined font from the dialog font's metrics and face, through the
// ANSI calls; the result must be the same size in the same face.
TEST(CreateFontIndirectA, RebuildsAFontFromItsMetricsAndFace) {
  Canvas canvas(1, 1);
  const UniqueGdi<HFONT> dialog = MakeFont(u"Arial", -11);
  SelectObject(canvas.dc(), dialog.get());
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  LOGFONTA lf{};
  lf.lfHeight = tm.tmHeight;
  lf.lfWeight = tm.tmWeight;
  lf.lfItalic = tm.tmItalic;
  lf.lfUnderline = 1;
  lf.lfCharSet = tm.tmCharSet;
  lf.lfPitchAndFamily = tm.tmPitchAndFamily;
  ASSERT_GT(GetTextFaceA(canvas.dc(), LF_FACESIZE, lf.lfFaceName), 0);
  const UniqueGdi<HFONT> link(CreateFontIndirectA(&lf));
  SelectObject(canvas.dc(), link.get());
  TEXTMETRICA again{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &again));
  EXPECT_EQ(again.tmHeight, tm.tmHeight);
  EXPECT_EQ(again.tmAscent, tm.tmAscent);
  EXPECT_EQ(again.tmUnderlined, 1);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(canvas.dc(), LF_FACESIZE, face);
  EXPECT_STREQ(face, "Arial");
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

}  // namespace
