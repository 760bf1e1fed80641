// The "Static" class: how each style lays its text out, the parent's colours, transparency to
// the mouse and to the parent's background, text and font changes.
#include "tests/user/controls_test_support.h"

namespace vantrel::user::test {
namespace {

using gdi::DrawCall;
using gdi::DrawOp;

// Adds to ControlTest a way to get at a label's text drawing. The tests check two things side by
// side: the calls in log_, which tell how the control asked for its drawing, and the pixels, which
// tell what came of it.
class StaticControl : public ControlTest {
 protected:
  // The one DrawText call of a repaint.
  DrawCall PaintedText(HWND hwnd) {
    // The count of one relies on the log holding just this repaint's calls, not those of earlier
    // ones.
    Repaint(hwnd);
    const auto texts = log_->Calls(DrawOp::DrawText);
    EXPECT_EQ(texts.size(), 1u);
    // With no call logged an empty DrawCall goes back, so the caller's checks fail in the normal
    // way instead of reading past the end.
    return texts.empty() ? DrawCall{} : texts[0];
  }
};

TEST_F(StaticControl, TheClassIsFoundWhateverTheCaseOfItsName) { ExpectFoundWhateverTheCase(u"Static", SS_LEFT); }

TEST_F(StaticControl, ByDefaultFillsWithTheFaceAndWritesInWindowTextWithTheSystemFont) {
  // The label is 100 by 30, placed at (10, 10) in the parent. The logged fill is in the label's
  // own coordinates, so it ends at (100, 30), while Pixel and Count take the parent's.
  HWND hwnd = Make(WC_STATICW, u"Name:", SS_LEFT, {10, 10, 110, 40});
  Repaint(hwnd);
  const auto fills = log_->Calls(DrawOp::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].brushColor, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(fills[0].rect.right, 100);
  EXPECT_EQ(fills[0].rect.bottom, 30);
  const auto texts = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].TextUtf8(), "Name:");
  EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_WINDOWTEXT));

  LOGFONTW system{};
  // The expected face name is read from the stock font, so the test depends on no particular font.
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system);
  EXPECT_EQ(texts[0].fontFace, std::u16string(system.lfFaceName));
  // The label's corner has the face colour, its text is ink, and the parent around it is untouched.
  EXPECT_EQ(Pixel(10, 10), GetSysColor(COLOR_BTNFACE));
  // Right and bottom edges are exclusive: (109, 39) is the label's last pixel, and (110, 40)
  // already belongs to the parent.
  EXPECT_EQ(Pixel(109, 39), GetSysColor(COLOR_BTNFACE));
  // A lower bound, since the exact number of ink pixels depends on the font's glyphs.
  EXPECT_GT(Count({10, 10, 110, 40}, GetSysColor(COLOR_WINDOWTEXT)), 10);
  EXPECT_EQ(Pixel(9, 9), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Pixel(110, 40), GetSysColor(COLOR_WINDOW));
}

TEST_F(StaticControl, StylesChooseTheTextFormat) {
  struct Case {
    DWORD style;
    UINT format;
  };
  // Tabs expand in all cases. Word wrap is the rule for left, centred and right text, and is
  // dropped by SS_LEFTNOWORDWRAP, SS_SIMPLE and SS_ENDELLIPSIS. SS_NOTIFY concerns the mouse and
  // must leave the format alone. DT_LEFT is 0 and so does not show in the table.
  const Case cases[] = {
      {SS_LEFT, DT_EXPANDTABS | DT_WORDBREAK},
      {SS_CENTER, DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK},
      {SS_RIGHT, DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK},
      {SS_LEFTNOWORDWRAP, DT_EXPANDTABS},
      {SS_SIMPLE, DT_EXPANDTABS | DT_SINGLELINE},
      {SS_LEFT | SS_NOPREFIX, DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX},
      {SS_LEFT | SS_ENDELLIPSIS, DT_EXPANDTABS | DT_END_ELLIPSIS},
      {SS_LEFT | SS_NOTIFY, DT_EXPANDTABS | DT_WORDBREAK},
  };
  for (const Case& c : cases) {
    HWND hwnd = Make(WC_STATICW, u"a\tb", c.style, {0, 0, 100, 20});
    EXPECT_EQ(PaintedText(hwnd).flags, c.format) << std::hex << c.style;
    // The next case uses the same rectangle, so this label has to be gone before it is made.
    DestroyWindow(hwnd);
  }
}

TEST_F(StaticControl, AmpersandMarksAMnemonicUnlessNoPrefix) {
  HWND marked = Make(WC_STATICW, u"&Name", SS_LEFT, {0, 0, 100, 20});
  // ShownUtf8 is the text as drawn, with the prefix character taken out, unlike the text passed
  // in.
  EXPECT_EQ(PaintedText(marked).ShownUtf8(), "Name");
  HWND plain = Make(WC_STATICW, u"&Name", SS_LEFT | SS_NOPREFIX, {0, 30, 100, 50}, 8);
  EXPECT_EQ(PaintedText(plain).ShownUtf8(), "&Name");
}

TEST_F(StaticControl, LeftWrapsAtWordsWhereNoWordWrapAndEllipsisKeepOneLine) {
  const char16_t* text = u"several words that cannot fit on one line";
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  HWND wrapped = Make(WC_STATICW, text, SS_LEFT, {0, 0, 80, 60});
  Repaint(wrapped);
  // The two labels stand side by side without overlapping, so the rows with ink can be counted for
  // each after both are painted.
  HWND oneLine = Make(WC_STATICW, text, SS_LEFTNOWORDWRAP, {100, 0, 180, 60}, 8);
  Repaint(oneLine);
  const int wrappedRows = RowsWith({0, 0, 80, 60}, ink);
  const int oneLineRows = RowsWith({100, 0, 180, 60}, ink);
  EXPECT_GT(oneLineRows, 0);
  // Compares the labels with each other and not with a fixed height. If one line had ink in 9
  // rows, the wrapped text would need more than 18, that is, clearly more than two lines' worth of
  // ink.
  EXPECT_GT(wrappedRows, oneLineRows * 2);

  HWND ellipsis = Make(WC_STATICW, text, SS_LEFT | SS_ENDELLIPSIS, {0, 70, 80, 90}, 9);
  const std::string shown = PaintedText(ellipsis).ShownUtf8();
  EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
  // Needed before the substr below: with fewer than three characters, size() - 3 would wrap round
  // to a huge position.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

TEST_F(StaticControl, TabsExpand) {
  HWND hwnd = Make(WC_STATICW, u"a\tb", SS_LEFT, {0, 0, 200, 20});
  Repaint(hwnd);
  // Copied out before the second label is painted, because that repaint replaces the logged calls.
  const RECT box = log_->Calls(DrawOp::DrawText)[0].textBox;
  HWND spaced = Make(WC_STATICW, u"a b", SS_LEFT, {0, 30, 200, 50}, 8);
  Repaint(spaced);
  const RECT spacedBox = log_->Calls(DrawOp::DrawText)[0].textBox;
  // The margin of 10 pixels makes sure that the tab moved the "b" to a tab stop and was not drawn
  // as something about as wide as a space.
  EXPECT_GT(box.right - box.left, (spacedBox.right - spacedBox.left) + 10);
}

// A link label: the parent answers with a brush, blue text and a transparent background.
TEST_F(StaticControl, UsesTheParentsColoursAskedOnEveryPaint) {
  // The handler gives out the raw brush handle and the test keeps the ownership, so the brush has
  // to live as long as the label may be painted.
  const UniqueGdi<HBRUSH> yellow(CreateSolidBrush(RGB(255, 255, 0)));
  CurrentHandler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_CTLCOLORSTATIC) return std::nullopt;
    const auto dc = reinterpret_cast<HDC>(wParam);
    // The parent answers in two ways: text colour and background mode are set on the label's DC,
    // and the brush for the fill is the return value.
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(yellow.get());
  };
  HWND hwnd = Make(WC_STATICW, u"Get quotes", SS_LEFT | SS_NOTIFY, {10, 10, 110, 30});
  Repaint(hwnd);
  Repaint(hwnd);
  const auto asked = Only({WM_CTLCOLORSTATIC});
  // Two repaints, two questions: the answer must not be kept from one paint to the next, as the
  // parent may change its mind. The log below still shows one DrawText, that of the last repaint.
  ASSERT_EQ(asked.size(), 2u);
  // lParam names the label that asks, so that a parent with several can tell them apart; wParam
  // carries its DC.
  EXPECT_EQ(asked[0].lParam, reinterpret_cast<LPARAM>(hwnd));
  EXPECT_NE(asked[0].wParam, 0u);

  const auto texts = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].textColor, RGB(0, 0, 255));
  EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
  EXPECT_EQ(log_->Calls(DrawOp::FillRect).at(0).brushColor, RGB(255, 255, 0));
  EXPECT_EQ(Pixel(10, 10), RGB(255, 255, 0));
  EXPECT_GT(Count({10, 10, 110, 30}, RGB(0, 0, 255)), 10);
  // Neither the default colours nor an opaque band behind the text.
  EXPECT_EQ(Count({10, 10, 110, 30}, GetSysColor(COLOR_BTNFACE)), 0);
  EXPECT_EQ(Count({10, 10, 110, 30}, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

// The parent reads the label's font from the DC and may put its own in its place.
TEST_F(StaticControl, TheParentSeesTheLabelsFontAndMayReplaceIt) {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  const UniqueGdi<HFONT> labelFont(CreateFontIndirectW(&lf));
  // The second font differs from the first in the underline alone, so that flag shows which one
  // was used.
  lf.lfUnderline = 1;
  const UniqueGdi<HFONT> linkFont(CreateFontIndirectW(&lf));
  std::vector<HGDIOBJ> seen;
  CurrentHandler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_CTLCOLORSTATIC) return std::nullopt;
    // Read before the SelectObject below, which puts the other font in its place.
    seen.push_back(GetCurrentObject(reinterpret_cast<HDC>(wParam), OBJ_FONT));
    SelectObject(reinterpret_cast<HDC>(wParam), linkFont.get());
    // Returning no brush leaves the rest to the default handling; the font selected into the DC
    // must hold all the same.
    return std::nullopt;
  };
  HWND hwnd = Make(WC_STATICW, u"Recent news for", SS_LEFT, {10, 10, 110, 30}, 7, WS_EX_TRANSPARENT);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont.get()), FALSE);
  // Forgets paints from before the label had its font, so that exactly one entry is expected after
  // the repaint.
  seen.clear();
  const DrawCall text = PaintedText(hwnd);
  EXPECT_EQ(seen, std::vector<HGDIOBJ>{labelFont.get()});
  // The underline proves that linkFont was drawn with. The height is the same in both fonts and
  // shows that the rest of it came along.
  EXPECT_TRUE(text.fontUnderline);
  EXPECT_EQ(text.fontHeight, -12);
}

TEST_F(StaticControl, TransparentLeavesTheParentsBackground) {
  HWND hwnd = Make(WC_STATICW, u"over", SS_LEFT, {10, 10, 110, 30}, 7, WS_EX_TRANSPARENT);
  Repaint(hwnd);
  // With WS_EX_TRANSPARENT the label skips its own fill, so the parent's COLOR_WINDOW shows
  // wherever there is no ink.
  EXPECT_TRUE(log_->Calls(DrawOp::FillRect).empty());
  EXPECT_EQ(log_->Calls(DrawOp::DrawText).size(), 1u);
  EXPECT_EQ(Pixel(10, 10), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Count({10, 10, 110, 30}, GetSysColor(COLOR_BTNFACE)), 0);
}

TEST_F(StaticControl, DisabledTextIsGrey) {
  HWND hwnd = Make(WC_STATICW, u"off", SS_LEFT, {0, 0, 100, 20});
  EnableWindow(hwnd, FALSE);
  EXPECT_EQ(PaintedText(hwnd).textColor, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_GT(Count({0, 0, 100, 20}, GetSysColor(COLOR_GRAYTEXT)), 5);
  // The grey must replace the normal colour entirely, with no second drawing in COLOR_WINDOWTEXT
  // beneath it.
  EXPECT_EQ(Count({0, 0, 100, 20}, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

TEST_F(StaticControl, NewTextAndFontRepaint) {
  HWND hwnd = Make(WC_STATICW, u"old", SS_LEFT, {0, 0, 100, 20});
  SetWindowTextW(hwnd, u"new");
  // Pump, not Repaint: the change of text has to make the label due for painting by itself.
  Pump();
  auto texts = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].TextUtf8(), "new");

  // 0 means that no font was set and the label draws with the system font.
  EXPECT_EQ(SendMessageW(hwnd, WM_GETFONT, 0, 0), 0);
  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfWeight = 700;
  const UniqueGdi<HFONT> font(CreateFontIndirectW(&lf));
  // Cleared so that the one DrawText counted below is the paint that WM_SETFONT asked for with its
  // TRUE.
  log_->Clear();
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  // The new font can be read back at once, before the paint has taken place.
  EXPECT_EQ(SendMessageW(hwnd, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font.get()));
  Pump();
  texts = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].fontHeight, -20);
  EXPECT_EQ(texts[0].fontWeight, 700);
  // Without the redraw flag nothing is painted until asked.
  log_->Clear();
  // A null font takes the label back to the system font, so it no longer holds the test's font
  // when that is deleted at the end.
  SendMessageW(hwnd, WM_SETFONT, 0, FALSE);
  Pump();
  EXPECT_TRUE(log_->Calls().empty());
}

TEST_F(StaticControl, NotifyLabelsReportClicksOthersLetTheMouseThrough) {
  HWND link = Make(WC_STATICW, u"link", SS_LEFT | SS_NOTIFY, {10, 10, 60, 30}, 21);
  HWND label = Make(WC_STATICW, u"label", SS_LEFT, {10, 40, 60, 60}, 22);
  EXPECT_EQ(SendMessageW(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // The first point lies in the notifying label, the second in the plain one. Both get a full
  // click, but one command in all is expected.
  for (const POINT p : {POINT{20, 20}, POINT{20, 50}}) {
    ASSERT_TRUE(FeedMouse(parent_, p, MouseEvent::LeftDown));
    ASSERT_TRUE(FeedMouse(parent_, p, MouseEvent::LeftUp));
    Pump();
  }
  const auto commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  // The low word of wParam is the control's id and the high word the notification code; lParam is
  // the control's handle.
  EXPECT_EQ(commands[0], (Received{parent_, WM_COMMAND, MAKEWPARAM(21, STN_CLICKED), reinterpret_cast<LPARAM>(link)}));
  // A second click soon after is a double click.
  Log().clear();
  // In a double click the second press arrives as LeftDoubleClick in place of another LeftDown.
  // The first press has already reported STN_CLICKED, so the parent gets both codes, in this
  // order.
  for (const MouseEvent event : {MouseEvent::LeftDown, MouseEvent::LeftUp, MouseEvent::LeftDoubleClick, MouseEvent::LeftUp}) {
    ASSERT_TRUE(FeedMouse(parent_, {20, 20}, event));
  }
  Pump();
  std::vector<WPARAM> codes;
  for (const Received& r : Commands()) codes.push_back(r.wParam);
  EXPECT_EQ(codes, (std::vector<WPARAM>{MAKEWPARAM(21, STN_CLICKED), MAKEWPARAM(21, STN_DBLCLK)}));
  Log().clear();
  for (const MouseEvent event : {MouseEvent::LeftDown, MouseEvent::LeftUp}) ASSERT_TRUE(FeedMouse(parent_, {20, 50}, event));
  Pump();
  // The click on the plain label reached the parent itself, at the parent's point.
  const auto downs = Only({WM_LBUTTONDOWN});
  ASSERT_EQ(downs.size(), 1u);
  // Had the label taken the press, the point would count from its own corner at (10, 40) and read
  // (10, 10).
  EXPECT_EQ(downs[0].lParam, MAKELPARAM(20, 50));
}

}  // namespace
}  // namespace vantrel::user::test
