// The "Button" class: clicks by mouse, Space and BM_CLICK counted once each, the pushed,
// default, focused and disabled looks, the parent's colours, check boxes.
#include <algorithm>

#include "tests/user/controls_test_support.h"

namespace vantrel::user::test {
namespace {

using gdi::DrawOp;

// A button at (20, 20) 80 x 24 in the parent, id 5.
class ButtonControl : public ControlTest {
 protected:
  // The rectangle's right and bottom are exclusive, so the last pixel of the button is (99, 43).
  // The handle and the id 5 are what Clicks() checks each notification against.
  HWND MakeButton(DWORD style = BS_PUSHBUTTON, const char16_t* text = u"&Add") {
    button_ = Make(WC_BUTTONW, text, style, {20, 20, 100, 44}, 5);
    return button_;
  }
  // Feeds the event to the parent at a point in the parent's coordinates, so finding the button
  // under it, or the window holding the capture, is part of what is tested. A failed ASSERT_TRUE
  // leaves only this helper; the test itself goes on.
  void Mouse(POINT p, MouseEvent event) {
    ASSERT_TRUE(FeedMouse(parent_, p, event));
    Pump();
  }
  // The key enters through the parent as well and ends at the window that has the focus, so tests
  // call SetFocus(button_) first when the button is to get it.
  void Key(UINT key, bool down) {
    ASSERT_TRUE(FeedKey(parent_, key, down));
    Pump();
  }
  // Counts the recorded commands and also fails the test for one that is not BN_CLICKED from id 5
  // with this button's handle, so a stray notification cannot pass as a click.
  int Clicks() {
    int n = 0;
    for (const Received& r : Commands()) {
      EXPECT_EQ(r.wParam, MAKEWPARAM(5, BN_CLICKED));
      EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(button_));
      ++n;
    }
    return n;
  }

  // (50, 30) lies within columns 20 to 99 and rows 20 to 43; (150, 80) is past both the right and
  // the bottom edge.
  static constexpr POINT kInside{50, 30};
  static constexpr POINT kOutside{150, 80};
  HWND button_ = nullptr;
};

TEST_F(ButtonControl, TheClassIsFoundWhateverTheCaseOfItsName) { ExpectFoundWhateverTheCase(u"Button", BS_PUSHBUTTON); }

// A click needs both the press and the release over the button; where the mouse went in between
// does not matter. The second press of a double click arrives as its own event and has to count
// like an ordinary press, giving two clicks.
TEST_F(ButtonControl, AMouseClickReleasedInsideClicksOnce) {
  struct Case {
    const char* name;
    std::vector<std::pair<POINT, MouseEvent>> events;
    int clicks;
  };
  const Case cases[] = {
      {"down and up inside", {{kInside, MouseEvent::LeftDown}, {kInside, MouseEvent::LeftUp}}, 1},
      {"released outside", {{kInside, MouseEvent::LeftDown}, {kOutside, MouseEvent::Move}, {kOutside, MouseEvent::LeftUp}}, 0},
      {"out and back in",
       {{kInside, MouseEvent::LeftDown}, {kOutside, MouseEvent::Move}, {kInside, MouseEvent::Move}, {kInside, MouseEvent::LeftUp}},
       1},
      {"pressed elsewhere", {{kOutside, MouseEvent::LeftDown}, {kInside, MouseEvent::Move}, {kInside, MouseEvent::LeftUp}}, 0},
      {"two clicks",
       {{kInside, MouseEvent::LeftDown}, {kInside, MouseEvent::LeftUp}, {kInside, MouseEvent::LeftDown}, {kInside, MouseEvent::LeftUp}},
       2},
      {"double click",
       {{kInside, MouseEvent::LeftDown}, {kInside, MouseEvent::LeftUp}, {kInside, MouseEvent::LeftDoubleClick}, {kInside, MouseEvent::LeftUp}},
       2},
  };
  for (const Case& c : cases) {
    MakeButton();
    for (const auto& [p, event] : c.events) Mouse(p, event);
    EXPECT_EQ(Clicks(), c.clicks) << c.name;
    // The capture and the pushed state must be gone however the case ended, the release outside
    // included, or the button would go on taking mouse input that is not meant for it.
    EXPECT_EQ(GetCapture(), nullptr) << c.name;
    EXPECT_EQ(SendMessageW(button_, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << c.name;
    DestroyWindow(button_);
  }
}

// Follows two corner pixels: raised, the top left is highlight and the bottom right dark shadow;
// pushed, both are plain shadow.
TEST_F(ButtonControl, LooksPushedWhilePressedOverIt) {
  MakeButton();
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(Pixel(20, 20), highlight);
  EXPECT_EQ(Pixel(99, 43), GetSysColor(COLOR_3DDKSHADOW));
  Mouse(kInside, MouseEvent::LeftDown);
  EXPECT_EQ(GetCapture(), button_);
  EXPECT_NE(SendMessageW(button_, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  EXPECT_EQ(Pixel(20, 20), shadow);
  EXPECT_EQ(Pixel(99, 43), shadow);
  // Leaving with the button held raises the face but does not end the press: the capture keeps the
  // moves coming, and returning sinks it again.
  Mouse(kOutside, MouseEvent::Move);
  EXPECT_EQ(Pixel(20, 20), highlight);
  Mouse(kInside, MouseEvent::Move);
  EXPECT_EQ(Pixel(20, 20), shadow);
  Mouse(kInside, MouseEvent::LeftUp);
  EXPECT_EQ(Pixel(20, 20), highlight);
  // BM_SETSTATE gives the same look without a click.
  SendMessageW(button_, BM_SETSTATE, TRUE, 0);
  Pump();
  EXPECT_EQ(Pixel(20, 20), shadow);
  SendMessageW(button_, BM_SETSTATE, FALSE, 0);
  Pump();
  EXPECT_EQ(Pixel(20, 20), highlight);
  // The one click is the real press and release; setting the state on and off by message adds
  // none.
  EXPECT_EQ(Clicks(), 1);
}

// The label moves one pixel down and right as the face sinks.
TEST_F(ButtonControl, ThePushedLabelSinks) {
  MakeButton();
  Repaint(button_);
  const RECT up = log_->Calls(DrawOp::DrawText).at(0).rect;
  // Cleared so that entry 0 below is the pushed paint and not the raised one already measured.
  log_->Clear();
  Mouse(kInside, MouseEvent::LeftDown);
  const RECT down = log_->Calls(DrawOp::DrawText).at(0).rect;
  EXPECT_EQ(down.left, up.left + 1);
  EXPECT_EQ(down.top, up.top + 1);
}

TEST_F(ButtonControl, SpaceDownThenUpClicksWhileFocused) {
  MakeButton();
  Key(VK_SPACE, true);  // no focus yet: the key goes to the parent
  Key(VK_SPACE, false);
  EXPECT_EQ(Clicks(), 0);
  SetFocus(button_);
  Key(VK_SPACE, true);
  // Key down only pushes the button; the click belongs to the key up, just as it belongs to the
  // mouse release.
  EXPECT_EQ(Clicks(), 0);
  EXPECT_NE(SendMessageW(button_, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  Key(VK_SPACE, false);
  EXPECT_EQ(Clicks(), 1);
  // A key up with no key down before it (Space pressed elsewhere) is no click.
  Log().clear();
  Key(VK_SPACE, false);
  // Enter is no click for the button itself, even with the focus.
  Key(VK_RETURN, true);
  Key(VK_RETURN, false);
  EXPECT_EQ(Clicks(), 0);
}

// Losing the focus forgets the pressed key, so the later key up finds nothing to complete although
// the button has the focus again by then.
TEST_F(ButtonControl, LosingTheFocusWithSpaceDownCancelsTheClick) {
  MakeButton();
  SetFocus(button_);
  Key(VK_SPACE, true);
  SetFocus(parent_);
  SetFocus(button_);
  Key(VK_SPACE, false);
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonControl, BmClickClicksOnce) {
  MakeButton();
  SendMessageW(button_, BM_CLICK, 0, 0);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonControl, ADisabledButtonIsGreyAndNeverClicks) {
  MakeButton();
  // Given the focus before it is disabled, so that the Space keys below are tried on a button that
  // had been ready to take them.
  SetFocus(button_);
  EnableWindow(button_, FALSE);
  Pump();
  Repaint(button_);
  const auto texts = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_GRAYTEXT));
  // The log shows the colour the text was asked for, the pixels what really landed: no normal text
  // colour left and more than a few grey pixels.
  EXPECT_EQ(Count({20, 20, 100, 44}, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(Count({20, 20, 100, 44}, GetSysColor(COLOR_GRAYTEXT)), 5);

  Mouse(kInside, MouseEvent::LeftDown);
  Mouse(kInside, MouseEvent::LeftUp);
  Key(VK_SPACE, true);
  Key(VK_SPACE, false);
  // BM_CLICK goes straight to the button, past the input routing that holds back mouse and keys,
  // so the control has to check for being disabled on this path as well.
  SendMessageW(button_, BM_CLICK, 0, 0);
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonControl, DisablingWhilePressedReleasesTheMouse) {
  MakeButton();
  Mouse(kInside, MouseEvent::LeftDown);
  EnableWindow(button_, FALSE);
  // Checked with no Pump() in between: the capture has to be released by the time EnableWindow
  // returns.
  EXPECT_EQ(GetCapture(), nullptr);
  Mouse(kInside, MouseEvent::LeftUp);
  EXPECT_EQ(Clicks(), 0);
}

// The parent closes the window that holds the button when told of the click.
TEST_F(ButtonControl, AParentMayDestroyTheButtonInItsClickHandler) {
  // The window is destroyed while the button is still inside its own click handling, so after
  // sending the notification the control may no longer rely on its window or state. Returning
  // nullopt leaves the message to the normal handling.
  CurrentHandler() = [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) DestroyWindow(reinterpret_cast<HWND>(lParam));
    return std::nullopt;
  };
  const std::function<void()> mouse = [this] {
    Mouse(kInside, MouseEvent::LeftDown);
    Mouse(kInside, MouseEvent::LeftUp);
  };
  const std::function<void()> space = [this] {
    SetFocus(button_);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
  };
  const std::function<void()> message = [this] { SendMessageW(button_, BM_CLICK, 0, 0); };
  // Mouse, Space and BM_CLICK reach the notification by different routes, and an automatic check
  // box also changes its check on the way, so each pair is tried by itself.
  const std::pair<DWORD, std::function<void()>> clicks[] = {
      {BS_PUSHBUTTON, mouse}, {BS_PUSHBUTTON, space}, {BS_PUSHBUTTON, message},
      {BS_AUTOCHECKBOX, mouse}, {BS_AUTOCHECKBOX, space},
  };
  for (const auto& [style, click] : clicks) {
    MakeButton(style);
    click();
    // The window is gone, but button_ still holds its old handle value, which is what Clicks()
    // compares with the recorded lParam.
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FALSE(IsWindow(button_));
    EXPECT_EQ(GetCapture(), nullptr);
    Pump();
    // Emptied so that the next pass counts its own click only.
    Log().clear();
  }
}

TEST_F(ButtonControl, TheDefaultButtonHasTheDarkFrameAndSaysSo) {
  struct Case {
    DWORD style;
    COLORREF corner;
    // A default button has a one-pixel frame around it, which moves the raised edge from column 20
    // to 21.
    int edge;  // where the white of the raised edge starts
    LRESULT code;
  };
  const Case cases[] = {
      {BS_PUSHBUTTON, GetSysColor(COLOR_BTNHIGHLIGHT), 20, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, GetSysColor(COLOR_WINDOWFRAME), 21, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
  };
  // If the system colours made both corners equal, the comparisons below would prove nothing.
  ASSERT_NE(cases[0].corner, cases[1].corner);
  for (const Case& c : cases) {
    MakeButton(c.style);
    EXPECT_EQ(Pixel(20, 20), c.corner) << c.style;
    // Probed five rows below the start of the edge, on its left side and clear of the corner: (20,
    // 25) for the plain button, (21, 26) for the default one.
    EXPECT_EQ(Pixel(c.edge, c.edge + 5), GetSysColor(COLOR_BTNHIGHLIGHT)) << c.style;
    EXPECT_EQ(SendMessageW(button_, WM_GETDLGCODE, 0, 0), c.code);
    // BM_SETSTYLE turns one into the other and repaints when asked.
    const Case& other = &c == &cases[0] ? cases[1] : cases[0];
    SendMessageW(button_, BM_SETSTYLE, other.style, TRUE);
    Pump();
    EXPECT_EQ(Pixel(20, 20), other.corner);
    EXPECT_EQ(SendMessageW(button_, WM_GETDLGCODE, 0, 0), other.code);
    // Only the type bits may be replaced; WS_CHILD on the next line stands for the rest of the
    // style, which has to survive.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(button_, GWL_STYLE)) & BS_TYPEMASK, other.style);
    EXPECT_NE(GetWindowLongPtrW(button_, GWL_STYLE) & WS_CHILD, 0);
    DestroyWindow(button_);
  }
}

// "&Add" draws as "Add" with the A underlined: the only difference is a bar under the text,
// as wide as the A and not as the word.
TEST_F(ButtonControl, TheMnemonicIsUnderlined) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The button shrunk by three pixels on each side, which keeps its edges out of the comparison.
  const RECT inside{23, 23, 97, 41};
  MakeButton(BS_PUSHBUTTON, u"Add");
  const auto plain = Grid(inside, face);
  DestroyWindow(button_);
  Pump();
  MakeButton(BS_PUSHBUTTON, u"&Add");
  Repaint(button_);
  EXPECT_EQ(log_->Calls(DrawOp::DrawText).at(0).ShownUtf8(), "Add");
  const auto marked = Grid(inside, face);
  ASSERT_EQ(plain.size(), marked.size());
  // wordLeft starts at npos, the largest value, so the first row with ink replaces it. After the
  // loop the three hold the word's first and last ink columns and its lowest ink row, measured on
  // the label without a mnemonic.
  std::size_t wordLeft = std::string::npos, wordRight = 0, lastInk = 0;
  for (std::size_t y = 0; y < plain.size(); ++y) {
    const auto first = plain[y].find('#');
    if (first == std::string::npos) continue;
    wordLeft = std::min(wordLeft, first);
    wordRight = std::max(wordRight, plain[y].rfind('#'));
    lastInk = y;
  }
  int barRows = 0;
  for (std::size_t y = 0; y < plain.size(); ++y) {
    // The two labels draw the same letters, so a row that differs can only be part of the bar.
    if (plain[y] == marked[y]) continue;
    ++barRows;
    EXPECT_GT(y, lastInk) << "the bar is below the text";
    const std::string& row = marked[y];
    const auto first = row.find('#'), last = row.rfind('#');
    // No face pixel between the first and last ink means an unbroken line.
    EXPECT_EQ(row.substr(first, last - first + 1).find('.'), std::string::npos) << row;
    EXPECT_EQ(first, wordLeft) << row;
    // The bar must end in the left half of the word: with ink from column 20 to 40 it has to stop
    // before 30, which a bar under the A does and one under all of "Add" does not.
    EXPECT_LT(last, wordLeft + (wordRight - wordLeft) / 2) << row;
  }
  EXPECT_GE(barRows, 1);
  EXPECT_LE(barRows, 2);
}

TEST_F(ButtonControl, TheFocusRectangleShowsWhileFocused) {
  MakeButton();
  EXPECT_EQ(Pixel(24, 24), GetSysColor(COLOR_BTNFACE));
  SetFocus(button_);
  Pump();
  EXPECT_NE(SendMessageW(button_, BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
  const auto dots = log_->Calls(DrawOp::SetPixel);
  ASSERT_FALSE(dots.empty());
  // Dotted, three pixels inside the edge: every other pixel of its top row.
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  // Column and row 23 are the button's 20 plus three; along the row the pixels alternate text,
  // face, text.
  EXPECT_EQ(Pixel(23, 23), text);
  EXPECT_EQ(Pixel(24, 23), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Pixel(25, 23), text);
  SetFocus(parent_);
  // Cleared after the focus has moved but before the pump, so the log holds just the repaint that
  // the loss of focus brings.
  log_->Clear();
  Pump();
  EXPECT_FALSE(log_->Calls(DrawOp::DrawText).empty()) << "repainted";
  // The first paint with the focus logged SetPixel calls and this one logs none, so they came from
  // the dotted rectangle alone.
  EXPECT_TRUE(log_->Calls(DrawOp::SetPixel).empty());
  EXPECT_EQ(Pixel(23, 23), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ButtonControl, TheParentIsAskedForItsColours) {
  const UniqueGdi<HBRUSH> green(CreateSolidBrush(RGB(0, 200, 0)));
  CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The brush returned here is the background the button has to paint with; other messages keep
    // their normal handling.
    if (message == WM_CTLCOLORBTN) return reinterpret_cast<LRESULT>(green.get());
    return std::nullopt;
  };
  MakeButton();
  Repaint(button_);
  const auto asked = Only({WM_CTLCOLORBTN});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].lParam, reinterpret_cast<LPARAM>(button_));
  const auto fills = log_->Calls(DrawOp::FillRect);
  ASSERT_FALSE(fills.empty());
  // The first fill is the background, covering the whole button in its own coordinates, 80 x 24,
  // before anything is drawn on top.
  EXPECT_EQ(fills[0].brushColor, RGB(0, 200, 0));
  EXPECT_EQ(fills[0].rect.right, 80);
  EXPECT_EQ(fills[0].rect.bottom, 24);
}

TEST_F(ButtonControl, TextAndFontChangesRepaint) {
  MakeButton();
  SetWindowTextW(button_, u"&Remove");
  Pump();
  auto texts = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].ShownUtf8(), "Remove");
  LOGFONTW lf{};
  // A negative height asks for a character height of 9 rather than a cell height, and the log
  // reports it with its sign.
  lf.lfHeight = -9;
  const UniqueGdi<HFONT> font(CreateFontIndirectW(&lf));
  log_->Clear();
  // TRUE in lParam asks for the repaint that the text count below relies on. The font stays the
  // test's own, and the button hands back the same handle.
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  EXPECT_EQ(SendMessageW(button_, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font.get()));
  Pump();
  texts = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].fontHeight, -9);
}

TEST_F(ButtonControl, AnAutomaticCheckBoxTurnsOverOnEachClick) {
  MakeButton(BS_AUTOCHECKBOX, u"Show");
  // Without the push button flags a dialog does not treat it as a candidate for the default
  // button.
  EXPECT_EQ(SendMessageW(button_, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
  std::vector<LRESULT> seenByParent;
  CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    // Asks for the check from inside the notification, which shows that the box has turned over
    // before the parent is told.
    if (message == WM_COMMAND) seenByParent.push_back(SendMessageW(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0));
    return std::nullopt;
  };
  EXPECT_EQ(SendMessageW(button_, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // (24 - 13) / 2 is 5 in whole numbers, so the box starts at row 20 + 5 = 25.
  const RECT box{20, 25, 33, 38};  // 13 x 13, centred in the 24 rows
  const COLORREF tick = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_EQ(Count(box, tick), 0);
  Mouse(kInside, MouseEvent::LeftDown);
  Mouse(kInside, MouseEvent::LeftUp);
  // The exact number of pixels in the tick, so a change to its shape has to change this number
  // too.
  EXPECT_EQ(Count(box, tick), 21);
  SendMessageW(button_, BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(Count(box, tick), 0);
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(seenByParent, (std::vector<LRESULT>{BST_CHECKED, BST_UNCHECKED}));
}

// A plain check box reports the click but leaves its check alone; changing it is up to the parent,
// through BM_SETCHECK.
TEST_F(ButtonControl, APlainCheckBoxChangesOnlyWhenSet) {
  MakeButton(BS_CHECKBOX, u"Show");
  SendMessageW(button_, BM_CLICK, 0, 0);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(SendMessageW(button_, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(button_, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(button_, BM_GETCHECK, 0, 0), BST_CHECKED);
  // An invalid state is ignored rather than stored or taken as unchecked, so the earlier check
  // stays.
  SendMessageW(button_, BM_SETCHECK, 7, 0);  // not a check state
  EXPECT_EQ(SendMessageW(button_, BM_GETCHECK, 0, 0), BST_CHECKED);
  // A push button has no check to set.
  HWND push = Make(WC_BUTTONW, u"x", BS_PUSHBUTTON, {0, 60, 40, 80}, 6);
  SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

}  // namespace
}  // namespace vantrel::user::test
