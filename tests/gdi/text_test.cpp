/*
 * Draws text on a small white canvas and checks it in two ways: by the draw log, which records the
 * text shown, its box and its colours, and by the pixels that changed. The fixture selects the
 * font and turns the log on before a test body runs. Expected positions are mostly computed from
 * text widths and font metrics measured on the same DC, so they follow the font in use instead of
 * fixed numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gdi/draw_log.h"
#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

namespace {

using vantrel::gdi::DrawCall;
using vantrel::gdi::DrawOp;
using vantrel::gdi::testing::Canvas;
using vantrel::UniqueGdi;
using vantrel::gdi::testing::MakeFont;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A 200 x 40 white canvas with the dialog font, transparent text and a call log.
class DrawTextTest : public ::testing::Test {
 protected:
  // The metrics are read after the font is selected, since GetTextMetricsW describes the DC's
  // current font. tm_ keeps describing this font even when a test selects another one.
  DrawTextTest() : canvas_(200, 40), font_(MakeFont(u"MS Shell Dlg", -11)), selection_(dc(), font_.get()) {
    SetBkMode(dc(), TRANSPARENT);
    log_ = vantrel::gdi::EnableDrawLog(dc());
    GetTextMetricsW(dc(), &tm_);
  }
  HDC dc() const { return canvas_.dc(); }
  // Measures in the font selected at the time of the call, so a test that switches fonts gets
  // widths in the new one.
  int Width(std::u16string_view text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  // Draws once and returns the log entry for it. Clearing the log first is what lets the count be
  // exactly one, however much a test drew before. If nothing was logged the test fails here but
  // goes on with an empty DrawCall, as a function that returns a value cannot use ASSERT. The
  // rectangle is a copy, so the caller's stays as it was.
  DrawCall Draw(std::u16string_view text, RECT rect, UINT flags) {
    log_->Clear();
    DrawTextW(dc(), text.data(), static_cast<int>(text.size()), &rect, flags);
    auto calls = log_->Calls(DrawOp::DrawText);
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? DrawCall{} : calls.back();
  }

  // The order of these members matters: the selection is built from the canvas and the font, and
  // is destroyed before them, so the font is out of the DC by the time it is deleted.
  Canvas canvas_;
  UniqueGdi<HFONT> font_;
  vantrel::ObjectSelection selection_;  // the dialog font, and the canvas's own back at the end
  std::shared_ptr<vantrel::gdi::DrawLog> log_;
  TEXTMETRICW tm_{};
};

struct Placement {
  const char* name;
  UINT flags;
};

class DrawTextPlacement : public DrawTextTest, public ::testing::WithParamInterface<Placement> {};

// The text lands where its alignment says, in the log and in the pixels.
TEST_P(DrawTextPlacement, PutsTheTextWhereTheFlagsSay) {
  // The rectangle is 140 wide and 30 high, the numbers the centring sums below start from.
  const RECT rect{10, 5, 150, 35};
  const std::u16string text = u"84.12";
  const UINT flags = GetParam().flags | DT_SINGLELINE;
  SetTextColor(dc(), kRed);
  const DrawCall call = Draw(text, rect, flags);
  const int w = Width(text);
  const RECT box = call.textBox;
  EXPECT_EQ(box.right - box.left, w);
  EXPECT_EQ(box.bottom - box.top, tm_.tmHeight);
  if (flags & DT_CENTER) {
    // The division rounds down, so an odd pixel left over goes to the right: a text 31 wide has
    // 109 to share and starts at 10 + 54 = 64.
    EXPECT_EQ(box.left, 10 + (140 - w) / 2);
  } else if (flags & DT_RIGHT) {
    EXPECT_EQ(box.right, 150);
  } else {
    EXPECT_EQ(box.left, 10);
  }
  if (flags & DT_VCENTER) {
    EXPECT_EQ(box.top, 5 + (30 - tm_.tmHeight) / 2);
  } else if (flags & DT_BOTTOM) {
    EXPECT_EQ(box.bottom, 35);
  } else {
    EXPECT_EQ(box.top, 5);
  }
  EXPECT_EQ(call.shown, text);
  EXPECT_EQ(call.textColor, kRed);

  // The glyphs sit inside the text's box, close to its edges.
  const RECT ink = canvas_.InkBox(kWhite);
  // The two pixels of slack allow for the blank space a font leaves at the sides of its glyphs.
  EXPECT_GE(ink.left, box.left);
  EXPECT_LE(ink.left, box.left + 2);
  EXPECT_LE(ink.right, box.right);
  EXPECT_GE(ink.right, box.right - 2);
  EXPECT_GE(ink.top, box.top);
  EXPECT_LE(ink.bottom, box.top + tm_.tmAscent + 1);  // digits stand on the baseline
}

// DT_LEFT and DT_TOP are both zero, so the first case checks the defaults and reaches the final
// else branches above. The last argument turns each name into the test's suffix, which must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Flags, DrawTextPlacement,
                         ::testing::Values(Placement{"LeftTop", DT_LEFT | DT_TOP}, Placement{"Center", DT_CENTER},
                                           Placement{"Right", DT_RIGHT}, Placement{"LeftVCenter", DT_VCENTER},
                                           Placement{"CenterVCenter", DT_CENTER | DT_VCENTER},
                                           Placement{"RightVCenter", DT_RIGHT | DT_VCENTER},
                                           Placement{"RightBottom", DT_RIGHT | DT_BOTTOM}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DrawTextTest, EndEllipsisKeepsAsMuchAsFitsAndNoInkLeavesTheRectangle) {
  const RECT rect{0, 0, 60, 20};
  const std::u16string text = u"NRVL:US retrieving data...";
  for (UINT align : {DT_LEFT, DT_RIGHT}) {
    SCOPED_TRACE(align);
    RECT clear{0, 0, 200, 40};
    // The previous pass left its text on the canvas; without this fill its ink would be counted in
    // the pixel checks of the next one.
    FillRect(dc(), &clear, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const DrawCall call = Draw(text, rect, DT_END_ELLIPSIS | DT_SINGLELINE | align);
    const std::u16string& shown = call.shown;
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    // What is left before the dots must be an unchanged start of the text, with no character lost
    // in the middle.
    const std::u16string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(text.substr(0, kept.size()), kept);
    EXPECT_LE(Width(shown), 60);
    EXPECT_GT(Width(text.substr(0, kept.size() + 1) + u"..."), 60);  // one more character would not fit
    EXPECT_EQ(call.textBox.right - call.textBox.left, Width(shown));
    if (align == DT_RIGHT) {
      EXPECT_EQ(call.textBox.right, 60);
    }
    // The text is far wider than 60 pixels, so any ink from there on would be a part that was not
    // cut off.
    EXPECT_EQ(canvas_.CountOther(RECT{60, 0, 200, 40}, kWhite), 0);
    EXPECT_GT(canvas_.CountOther(rect, kWhite), 0);
  }
}

TEST_F(DrawTextTest, TextThatFitsIsNotEllipsised) {
  EXPECT_EQ(Draw(u"NRVL", RECT{0, 0, 60, 20}, DT_END_ELLIPSIS | DT_SINGLELINE).shown, u"NRVL");
}

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  const std::u16string text = u"A rather long row of text";
  // The clipped draw has to come first: the second one leaves ink to the right of 30, which would
  // spoil the count of zero.
  Draw(text, RECT{0, 0, 30, 20}, DT_SINGLELINE);
  EXPECT_EQ(canvas_.CountOther(RECT{30, 0, 200, 40}, kWhite), 0);
  Draw(text, RECT{0, 0, 30, 20}, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(canvas_.CountOther(RECT{30, 0, 200, 40}, kWhite), 0);
}

TEST_F(DrawTextTest, CalcRectMeasuresWithoutDrawing) {
  RECT rect{5, 5, 300, 300};
  // A length of -1 means the text ends at its null. The rectangle starts out much larger than the
  // text, and the call pulls its right and bottom edges in to fit while the top left corner stays
  // at 5, 5.
  const int height = DrawTextW(dc(), u"Day's Range:", -1, &rect, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(height, tm_.tmHeight);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.right, 5 + Width(u"Day's Range:"));
  EXPECT_EQ(rect.bottom, 5 + tm_.tmHeight);
  EXPECT_EQ(canvas_.CountOther(RECT{0, 0, 200, 40}, kWhite), 0);
}

TEST_F(DrawTextTest, WordBreakWrapsBetweenWordsAndCalcRectCountsTheLines) {
  // One pixel more than the longer expected line gives room for "one two" but not for all three
  // words, whatever the font's widths are.
  const int widest = std::max(Width(u"one two"), Width(u"three"));
  EXPECT_EQ(Draw(u"one two three", RECT{0, 0, widest + 1, 100}, DT_WORDBREAK).shown, u"one two\nthree");
  RECT rect{0, 0, widest + 1, 100};
  // Measuring has to break the lines just as drawing does. It returns the height of both lines
  // together and narrows the rectangle to the longer line, one pixel less than it was given.
  EXPECT_EQ(DrawTextW(dc(), u"one two three", -1, &rect, DT_WORDBREAK | DT_CALCRECT), 2 * tm_.tmHeight);
  EXPECT_EQ(rect.bottom, 2 * tm_.tmHeight);
  EXPECT_EQ(rect.right, widest);
  // A word wider than the rectangle keeps a line of its own, whole.
  EXPECT_EQ(Draw(u"a verylongword b", RECT{0, 0, Width(u"a") + 2, 100}, DT_WORDBREAK).shown, u"a\nverylongword\nb");
}

TEST_F(DrawTextTest, LineBreaksSplitLinesUnlessSingleLine) {
  // A carriage return with a line feed is one break, and either of them alone is one too, so three
  // breaks make four lines. The log writes each break as \n.
  EXPECT_EQ(Draw(u"one\r\ntwo\nthree\rfour", RECT{0, 0, 200, 200}, 0).shown, u"one\ntwo\nthree\nfour");
  const DrawCall single = Draw(u"one\ntwo", RECT{0, 0, 200, 200}, DT_SINGLELINE);
  EXPECT_EQ(single.shown, u"one\ntwo");
  EXPECT_EQ(single.textBox.bottom - single.textBox.top, tm_.tmHeight);
}

TEST_F(DrawTextTest, PrefixesUnderlineTheNextCharacter) {
  struct Case {
    std::u16string text;
    UINT flags;
    std::u16string shown;
    bool underline;
  };
  // One & is dropped and underlines the next character, while && shows a single & and no line.
  // DT_NOPREFIX leaves the & in the text; DT_HIDEPREFIX removes it but draws no underline.
  for (const Case& c : {Case{u"&File", 0, u"File", true}, Case{u"A&&B", 0, u"A&B", false},
                        Case{u"&File", DT_NOPREFIX, u"&File", false}, Case{u"&File", DT_HIDEPREFIX, u"File", false}}) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    RECT clear{0, 0, 200, 40};
    // An underline from an earlier case would otherwise still be there when the next case looks
    // below the baseline.
    FillRect(dc(), &clear, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const DrawCall call = Draw(c.text, RECT{0, 0, 200, 40}, DT_SINGLELINE | c.flags);
    EXPECT_EQ(call.shown, c.shown);
    // Below the baseline only an underline leaves ink ("File" has no descenders).
    const RECT below{0, tm_.tmAscent + 1, 200, tm_.tmHeight};
    EXPECT_EQ(canvas_.CountOther(below, kWhite) > 0, c.underline);
  }
}

TEST_F(DrawTextTest, TabsExpandToStops) {
  // The "a" is narrower than a stop, so "b" starts exactly at the first one, and the box is as
  // wide as that stop plus the "b".
  const DrawCall eight = Draw(u"a\tb", RECT{0, 0, 200, 40}, DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_EQ(eight.textBox.right - eight.textBox.left, 8 * tm_.tmAveCharWidth + Width(u"b"));
  // With DT_TABSTOP the second byte of the flags holds the distance between stops in average
  // characters, so 4 << 8 asks for a stop every four.
  const DrawCall four = Draw(u"a\tb", RECT{0, 0, 200, 40}, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  EXPECT_EQ(four.textBox.right - four.textBox.left, 4 * tm_.tmAveCharWidth + Width(u"b"));
}

TEST_F(DrawTextTest, OpaqueModeFillsBehindTheTextOnly) {
  SetBkMode(dc(), OPAQUE);
  SetBkColor(dc(), RGB(0, 0, 255));
  const DrawCall call = Draw(u"i", RECT{0, 0, 200, 40}, DT_SINGLELINE);
  EXPECT_EQ(canvas_.Pixel(call.textBox.left, call.textBox.top), RGB(0, 0, 255));
  // The rectangle goes on to 200, so a white pixel just past the box shows that the fill follows
  // the text and not the rectangle.
  EXPECT_EQ(canvas_.Pixel(call.textBox.right + 1, call.textBox.top), kWhite);
  EXPECT_EQ(call.bkMode, OPAQUE);
}

TEST_F(DrawTextTest, GlyphsBlendTheTextColourOverTheBackground) {
  const UniqueGdi<HFONT> big = MakeFont(u"Arial", -24);
  SelectObject(dc(), big.get());
  SetTextColor(dc(), kRed);
  Draw(u"Il", RECT{0, 0, 200, 40}, DT_SINGLELINE);
  int solid = 0, partial = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      COLORREF p = canvas_.Pixel(x, y);
      if (p == kWhite) continue;
      // Between white and red, red stays full while green and blue fade together.
      EXPECT_EQ(GetRValue(p), 255);
      // Equal green and blue mean that one coverage value applies to the whole pixel; smoothing by
      // separate colour channels would make them differ.
      EXPECT_EQ(GetGValue(p), GetBValue(p));
      (p == kRed ? solid : partial)++;
    }
  EXPECT_GT(solid, 20);  // the stems
  EXPECT_GT(partial, 0);  // anti-aliased edges
  // The fixture's font goes back in before the local one is destroyed at the end of the test, so
  // the DC is not left with a deleted font.
  SelectObject(dc(), font_.get());
}

TEST_F(DrawTextTest, AnsiTextDrawsAsItsWideEquivalent) {
  RECT rect{0, 0, 200, 40};
  log_->Clear();
  DrawTextA(dc(), "Caf\xE9 &Menu", -1, &rect, DT_SINGLELINE);
  auto calls = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(calls.size(), 1u);
  // The byte E9 becomes U+00E9, which is C3 A9 in UTF-8. The logged text keeps its & while the
  // shown text has it removed.
  EXPECT_EQ(calls[0].text, u"Caf\u00E9 &Menu");
  EXPECT_EQ(calls[0].shown, u"Caf\u00E9 Menu");
  EXPECT_EQ(calls[0].ShownUtf8(), "Caf\xC3\xA9 Menu");
  EXPECT_EQ(calls[0].FontFaceUtf8(), "MS Shell Dlg");
  EXPECT_EQ(calls[0].fontHeight, -11);
}

TEST_F(DrawTextTest, TextOutPlacesByTheTextAlignment) {
  TextOutW(dc(), 20, 10, u"abc", 3);
  // The point now names the right end of the baseline instead of the top left corner, so the box
  // ends at 150 and its top lies one ascent above 30.
  SetTextAlign(dc(), TA_RIGHT | TA_BASELINE);
  TextOutW(dc(), 150, 30, u"abc", 3);
  auto calls = log_->Calls(DrawOp::TextOut);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].textBox.left, 20);
  EXPECT_EQ(calls[0].textBox.top, 10);
  EXPECT_EQ(calls[0].textBox.right, 20 + Width(u"abc"));
  EXPECT_EQ(calls[1].textBox.right, 150);
  EXPECT_EQ(calls[1].textBox.top, 30 - tm_.tmAscent);
  SetTextAlign(dc(), TA_LEFT | TA_TOP);
}

TEST_F(DrawTextTest, AnUnderlinedFontDrawsALineUnderTheText) {
  const UniqueGdi<HFONT> underlined = MakeFont(u"Arial", -11, FW_NORMAL, false, true);
  SelectObject(dc(), underlined.get());
  const DrawCall call = Draw(u"ooo", RECT{0, 0, 200, 40}, DT_SINGLELINE);
  const RECT below{0, tm_.tmAscent + 1, 200, tm_.tmHeight};
  // The letters have no descenders, so ink down here belongs to the underline, and this much of it
  // means the line runs along the whole text. Width measures in the underlined font, which is
  // still selected.
  EXPECT_GE(canvas_.CountOther(below, kWhite), Width(u"ooo") - 1);
  EXPECT_TRUE(call.fontUnderline);
  SelectObject(dc(), font_.get());
}

}  // namespace
