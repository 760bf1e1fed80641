// The single-line edit control, driven as a user drives it: keys and characters fed through the
// input layer, clicks and drags, and the messages a dialog sends it.
#include <map>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

// Passed as the child's menu handle at creation. It comes back in the low word of the edit's
// WM_COMMAND notifications.
constexpr int kEditId = 209;

// Reads through GetWindowTextW and takes the length from its return value. The buffer holds up to
// 255 characters and the terminator, more than these tests use.
std::u16string TextOf(HWND edit) {
  WCHAR buffer[256] = {};
  const int n = GetWindowTextW(edit, buffer, 256);
  return std::u16string(buffer, static_cast<std::size_t>(n));
}

std::pair<DWORD, DWORD> SelOf(HWND edit) {
  // Neither variable starts at a value that the tests expect, so a message that leaves them unset
  // shows up as 99.
  DWORD start = 99;
  DWORD end = 99;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// The surface's 0xRRGGBB for a system colour.
std::uint32_t Rgb(int sysColor) {
  // A COLORREF keeps red in the lowest byte and the surface keeps it in the highest. RGB(255, 0,
  // 0) is 0x0000FF as a COLORREF and 0xFF0000 here.
  const COLORREF c = GetSysColor(sysColor);
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// A top-level window at (0, 0), 120 x 40, with the edit box at (10, 10).
class EditControl : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    top_ = TopLevel({0, 0, 120, 40});
    Pump();
  }
  void TearDown() override {
    // A test that stops early may leave Shift or Control held. They are released while the base
    // fixture is still set up, since feeding keys needs the window.
    ReleaseKeys();
    UserTest::TearDown();
  }

  // Creates the edit box, stores it in `edit_` for the other helpers and empties the log, so that
  // counts begin after creation. By default it covers 10 to 89 across and 10 to 29 down in the
  // parent.
  HWND MakeEdit(DWORD style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, int width = 80, int height = 20,
                const char16_t* cls = u"Edit", const char16_t* text = u"") {
    edit_ = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, top_,
                            reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kEditId)), nullptr, nullptr);
    Pump();
    Log().clear();
    return edit_;
  }
  // Gives the edit the focus and then drops the EN_SETFOCUS and painting messages this causes.
  // Counts in a test therefore start from here.
  HWND Focused() {
    SetFocus(edit_);
    Pump();
    Log().clear();
    return edit_;
  }

  // A failed ASSERT leaves this helper but not the calling test, which goes on to its own checks.
  void Key(UINT vk) {
    ASSERT_TRUE(FeedKey(top_, vk, true));
    ASSERT_TRUE(FeedKey(top_, vk, false));
    Pump();
  }
  // Changes one modifier and leaves it so. Each call with true needs a later one with false, or
  // the following keys are read with the modifier still down.
  void Hold(UINT vk, bool down) {
    ASSERT_TRUE(FeedKey(top_, vk, down));
    Pump();
  }
  // The results are ignored, since the keys are often up already and this is just tidying.
  void ReleaseKeys() {
    FeedKey(top_, VK_SHIFT, false);
    FeedKey(top_, VK_CONTROL, false);
    Pump();
  }
  // Feeds characters and not keys, so keyboard layout and Shift have no part in what is typed.
  void Type(std::u16string_view chars) {
    for (char16_t c : chars) ASSERT_TRUE(FeedChar(top_, c));
    Pump();
  }
  // The x is measured from the edit's left edge, frame included. The y is fixed at 20, the middle
  // of a 20-pixel edit that starts at 10.
  void Mouse(int x, MouseEvent event) {
    ASSERT_TRUE(FeedMouse(top_, {10 + x, 20}, event));
    Pump();
  }

  // The notifications the parent got from the edit with this code.
  int Count(WORD code) const {
    int n = 0;
    for (const Received& r : Only({WM_COMMAND})) {
      // Id, code and handle must all match, so another notification or another control's command
      // is not counted. The count covers the log since it was last cleared.
      if (r.hwnd == top_ && r.wParam == MAKEWPARAM(kEditId, code) && r.lParam == reinterpret_cast<LPARAM>(edit_)) {
        ++n;
      }
    }
    return n;
  }

  // The width of text in the edit's font (the system font unless WM_SETFONT gave another).
  int Width(std::u16string_view text) const {
    // A null window gives a DC for the screen, enough for measuring without touching the edit's
    // own.
    const UniqueWindowDc dc(HWND{nullptr});
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(edit_, WM_GETFONT, 0, 0));
    // The width depends on the selected font, so it must be the one the edit draws with.
    // WM_GETFONT answers 0 for the system font, which is then selected by name.
    const ObjectSelection selected(dc.get(), font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  // One pixel row of the top-level window, x0 to x1 (exclusive), each pixel as the legend's
  // letter for its colour, '?' for any other.
  std::string Row(int y, int x0, int x1, const std::map<std::uint32_t, char>& legend) const {
    // Reads what has been painted so far, so a test has to pump after a change before it calls
    // this.
    const auto surface = WindowSurface(top_);
    std::string out;
    for (int x = x0; x < x1; ++x) {
      // The top byte of a pixel is no part of its colour and is masked off before the lookup.
      const auto it = legend.find(surface->at(x, y) & 0xFFFFFFu);
      out += it == legend.end() ? '?' : it->second;
    }
    return out;
  }
  // How many pixels of the edit's inside are of a colour.
  int PixelsOf(std::uint32_t rgb) const {
    const auto surface = WindowSurface(top_);
    int n = 0;
    // These bounds fit the default 80 x 20 edit with a one-pixel border: 78 x 18, or 1404 pixels.
    // An edit of another size would be counted wrongly.
    for (int y = 11; y < 29; ++y) {
      for (int x = 11; x < 89; ++x) n += (surface->at(x, y) & 0xFFFFFFu) == rgb ? 1 : 0;
    }
    return n;
  }

  HWND top_ = nullptr;
  HWND edit_ = nullptr;
};

// Creation must ignore the case of the class name, while the name reported back is spelled as
// registered and not as asked for.
TEST_F(EditControl, TheClassIsFoundWhateverTheCaseOfItsName) {
  for (const char16_t* name : {u"Edit", u"EDIT", u"edit"}) {
    const Window edit(MakeEdit(WS_BORDER, 80, 20, name, u"IBM"));
    ASSERT_NE(edit.get(), nullptr);
    WCHAR cls[16] = {};
    GetClassNameW(edit, cls, 16);
    EXPECT_EQ(std::u16string(cls), u"Edit");
    EXPECT_EQ(TextOf(edit), u"IBM");  // the window name is the starting text
  }
  // Registering again must be harmless and give the same answer as before.
  EXPECT_EQ(vantrel::user::controls::RegisterEditClass(), vantrel::user::controls::RegisterEditClass());
}

TEST_F(EditControl, AnswersTheDialogManagerAndKeepsItsFont) {
  MakeEdit();
  // The edit asks for characters and arrows but not for Tab or all keys, so Tab, Enter and Escape
  // stay with the dialog. DLGC_HASSETSEL says that it understands EM_SETSEL.
  EXPECT_EQ(SendMessageW(edit_, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  EXPECT_EQ(SendMessageW(edit_, WM_GETFONT, 0, 0), 0);  // the system font
  const HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(SendMessageW(edit_, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
}

// One row gives the state before, one key or character, and the state after. The resulting range
// is reported lower end first, even when the caret lies before the anchor.
struct EditCase {
  const char* name;
  const char16_t* text;
  int selStart;  // EM_SETSEL's wParam: the anchor
  int selEnd;    // its lParam: where the caret goes
  bool shift;
  UINT key;      // a virtual key, or 0 to type `typed`
  char16_t typed;
  const char16_t* result;
  DWORD resultStart;
  DWORD resultEnd;
};

// Shift moves the caret and leaves the anchor. With anchor 3 and caret 1, Shift+Right puts the
// caret at 2, so the range reads 2 to 3. With anchor 1 and caret 2, Shift+Left brings them
// together at 1 and the selection is empty. Shift+Home from anchor 1 and caret 3 gives 0 to 1.
TEST_F(EditControl, KeysAndCharactersEditTheTextAndSelection) {
  const EditCase cases[] = {
      {"type at the caret", u"abc", 1, 1, false, 0, u'X', u"aXbc", 2, 2},
      {"type over the selection", u"abcd", 1, 3, false, 0, u'X', u"aXd", 2, 2},
      {"type into empty", u"", 0, 0, false, 0, u'q', u"q", 1, 1},
      {"control characters are not text", u"abc", 1, 1, false, 0, u'\x01', u"abc", 1, 1},
      {"backspace", u"abc", 2, 2, false, VK_BACK, 0, u"ac", 1, 1},
      {"backspace at the start", u"abc", 0, 0, false, VK_BACK, 0, u"abc", 0, 0},
      {"backspace deletes the selection", u"abcd", 3, 1, false, VK_BACK, 0, u"ad", 1, 1},
      {"delete", u"abc", 1, 1, false, VK_DELETE, 0, u"ac", 1, 1},
      {"delete at the end", u"abc", 3, 3, false, VK_DELETE, 0, u"abc", 3, 3},
      {"delete the selection", u"abcd", 0, 2, false, VK_DELETE, 0, u"cd", 0, 0},
      {"home", u"abc", 2, 2, false, VK_HOME, 0, u"abc", 0, 0},
      {"end", u"abc", 1, 1, false, VK_END, 0, u"abc", 3, 3},
      {"left", u"abc", 2, 2, false, VK_LEFT, 0, u"abc", 1, 1},
      {"left at the start", u"abc", 0, 0, false, VK_LEFT, 0, u"abc", 0, 0},
      {"right", u"abc", 2, 2, false, VK_RIGHT, 0, u"abc", 3, 3},
      {"right at the end", u"abc", 3, 3, false, VK_RIGHT, 0, u"abc", 3, 3},
      {"left collapses to the start", u"abcd", 1, 3, false, VK_LEFT, 0, u"abcd", 1, 1},
      {"right collapses to the end", u"abcd", 3, 1, false, VK_RIGHT, 0, u"abcd", 3, 3},
      {"shift+left extends", u"abcd", 2, 2, true, VK_LEFT, 0, u"abcd", 1, 2},
      {"shift+right extends", u"abcd", 2, 2, true, VK_RIGHT, 0, u"abcd", 2, 3},
      {"shift+right shrinks a backward selection", u"abcd", 3, 1, true, VK_RIGHT, 0, u"abcd", 2, 3},
      {"shift+left crosses the anchor", u"abcd", 1, 2, true, VK_LEFT, 0, u"abcd", 1, 1},
      {"shift+home", u"abcd", 1, 3, true, VK_HOME, 0, u"abcd", 0, 1},
      {"shift+end", u"abcd", 2, 2, true, VK_END, 0, u"abcd", 2, 4},
  };
  MakeEdit();
  Focused();
  for (const EditCase& c : cases) {
    // The text goes in before the selection, because positions past the end of the text are cut
    // back to it.
    SetWindowTextW(edit_, c.text);
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
    if (c.shift) Hold(VK_SHIFT, true);
    if (c.key != 0) {
      Key(c.key);
    } else {
      Type(std::u16string(1, c.typed));
    }
    // Shift is let go before the checks, so a mismatch in one case does not leave it held for the
    // next.
    if (c.shift) Hold(VK_SHIFT, false);
    EXPECT_EQ(TextOf(edit_), c.result) << c.name;
    EXPECT_EQ(SelOf(edit_), std::make_pair(c.resultStart, c.resultEnd)) << c.name;
  }
}

// With Control held, the A key also produces the control character 0x01. The key selects the text,
// and the character must not then replace it.
TEST_F(EditControl, ControlASelectsEverything) {
  MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 80, 20, u"Edit", u"hello");
  Focused();
  Hold(VK_CONTROL, true);
  Key('A');
  Hold(VK_CONTROL, false);
  EXPECT_EQ(TextOf(edit_), u"hello");  // Ctrl+A's character is not typed
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{0}, DWORD{5}));
}

TEST_F(EditControl, SetSelFollowsTheDocumentedSpecialValues) {
  struct Case {
    const char* name;
    WPARAM start;
    LPARAM end;
    DWORD wantStart;
    DWORD wantEnd;
  };
  // The text has five characters, so 100 and 9 are cut to 5. A start of -1 keeps the caret and
  // drops the range: from the caret at 3 it leaves 3 to 3.
  const Case cases[] = {
      {"a range", 1, 3, 1, 3},
      {"start after end", 3, 1, 1, 3},
      {"0, -1 selects everything", 0, -1, 0, 5},
      {"-1 drops the selection at the caret", static_cast<WPARAM>(-1), 0, 3, 3},
      {"past the end stops at it", 2, 100, 2, 5},
      {"both past the end", 9, 9, 5, 5},
  };
  MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 80, 20, u"Edit", u"hello");
  for (const Case& c : cases) {
    SendMessageW(edit_, EM_SETSEL, 1, 3);  // every case starts from the caret at 3
    SendMessageW(edit_, EM_SETSEL, c.start, c.end);
    EXPECT_EQ(SelOf(edit_), std::make_pair(c.wantStart, c.wantEnd)) << c.name;
    // EM_GETSEL accepts null pointers and still returns both ends, start in the low word and end
    // in the high word.
    EXPECT_EQ(SendMessageW(edit_, EM_GETSEL, 0, 0), MAKELRESULT(static_cast<WORD>(c.wantStart), static_cast<WORD>(c.wantEnd))) << c.name;
  }
  // The caret is the end given: Shift+Right after (3, 1) moves the start, not the end.
  Focused();
  // The anchor is 3 and the caret 1, so Shift+Right leads to 2 and the range 2 to 3. With the ends
  // sorted and the caret at 3, the same key would give 1 to 4.
  SendMessageW(edit_, EM_SETSEL, 3, 1);
  Hold(VK_SHIFT, true);
  Key(VK_RIGHT);
  Hold(VK_SHIFT, false);
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{2}, DWORD{3}));
}

TEST_F(EditControl, ReplaceSelAndTextMessages) {
  MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 80, 20, u"Edit", u"IBM:US");
  SendMessageW(edit_, EM_SETSEL, 0, 3);
  // The inserted text replaces the selection and the caret lands behind it: start 0 plus three
  // characters is 3, with nothing selected.
  SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"SPX"));
  EXPECT_EQ(TextOf(edit_), u"SPX:US");
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{3}, DWORD{3}));
  EXPECT_EQ(SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0), 6);
  WCHAR small[4] = {u'#', u'#', u'#', u'#'};
  // The size counts the terminator, so a buffer of 4 takes three characters and the result is 3.
  // The '#' filling makes a missing terminator visible.
  EXPECT_EQ(SendMessageW(edit_, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_EQ(std::u16string(small), u"SPX");
  // With size 0 there is no room even for the terminator, so nothing is copied.
  EXPECT_EQ(SendMessageW(edit_, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_TRUE(SetWindowTextW(edit_, u""));
  EXPECT_EQ(TextOf(edit_), u"");
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{0}, DWORD{0}));
}

// The counts add up over the whole test, as the log is last cleared by Focused.
TEST_F(EditControl, ChangeIsSentForEveryChangeAndNoOther) {
  MakeEdit();
  Focused();
  Type(u"ibm");
  EXPECT_EQ(Count(EN_CHANGE), 3);
  Key(VK_LEFT);
  Key(VK_HOME);
  Key(VK_BACK);  // nothing before the caret
  EXPECT_EQ(Count(EN_CHANGE), 3);
  // The caret is at the start with "ibm" behind it, so Delete has a character to remove, unlike
  // the Backspace before it.
  Key(VK_DELETE);
  EXPECT_EQ(Count(EN_CHANGE), 4);
  SetWindowTextW(edit_, u"x");
  EXPECT_EQ(Count(EN_CHANGE), 5);
  SendMessageW(edit_, EM_SETSEL, 0, -1);
  // Replacing a selection removes one text and inserts another but counts as a single change.
  SendMessageW(edit_, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"y"));
  EXPECT_EQ(Count(EN_CHANGE), 6);
  EXPECT_EQ(Count(EN_MAXTEXT), 0);
}

TEST_F(EditControl, TheLimitStopsTypingAndPastingWithMaxText) {
  MakeEdit();
  EXPECT_EQ(SendMessageW(edit_, EM_GETLIMITTEXT, 0, 0), 30000);
  // A limit of 0 does not mean no text: it stands for the largest limit, as the next line reads
  // back.
  SendMessageW(edit_, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit_, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  SendMessageW(edit_, EM_SETLIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageW(edit_, EM_GETLIMITTEXT, 0, 0), 5);

  Focused();
  // Seven characters against a limit of five: five are entered with a change each, and the last
  // two are refused with EN_MAXTEXT each.
  Type(u"abcdefg");
  EXPECT_EQ(TextOf(edit_), u"abcde");
  EXPECT_EQ(Count(EN_CHANGE), 5);
  EXPECT_EQ(Count(EN_MAXTEXT), 2);

  // A paste keeps what fits; replacing a selection makes room for as much as it held.
  Log().clear();
  SendMessageW(edit_, EM_SETSEL, 2, 5);
  // Removing the three selected characters leaves "ab" and room for 5 - 2 = 3, so "123" goes in
  // and "456" is dropped. The cut is reported once for the whole insertion and not once per lost
  // character.
  SendMessageW(edit_, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"123456"));
  EXPECT_EQ(TextOf(edit_), u"ab123");
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{5}, DWORD{5}));
  EXPECT_EQ(Count(EN_CHANGE), 1);
  EXPECT_EQ(Count(EN_MAXTEXT), 1);

  // WM_SETTEXT is not limited; typing over a longer text still stops.
  Log().clear();
  SetWindowTextW(edit_, u"longer than five");
  EXPECT_EQ(TextOf(edit_), u"longer than five");
  SendMessageW(edit_, EM_SETSEL, 16, 16);
  // The text has 16 characters and the limit is 5, so the room left is below zero and must count
  // as none.
  Type(u"!");
  EXPECT_EQ(TextOf(edit_), u"longer than five");
  EXPECT_EQ(Count(EN_MAXTEXT), 1);
}

TEST_F(EditControl, FocusNotificationsAndDisabledInput) {
  MakeEdit();
  SetFocus(edit_);
  Pump();
  EXPECT_EQ(Count(EN_SETFOCUS), 1);
  // Moving the focus to the parent and not to nothing keeps a window that can receive the
  // notification and log it.
  SetFocus(top_);
  Pump();
  EXPECT_EQ(Count(EN_KILLFOCUS), 1);

  EnableWindow(edit_, FALSE);
  // The messages are sent straight to the control, past the input layer, so it is the edit itself
  // that has to ignore them while disabled.
  SendMessageW(edit_, WM_CHAR, u'x', 0);
  SendMessageW(edit_, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(TextOf(edit_), u"");
  EnableWindow(edit_, TRUE);
  SendMessageW(edit_, WM_CHAR, u'x', 0);
  EXPECT_EQ(TextOf(edit_), u"x");
}

// Navigation still works in a read-only edit: the selection ends at 0 because of Home. Delete then
// has a character in front of it and must leave it alone.
TEST_F(EditControl, AReadOnlyEditMovesTheCaretButKeepsItsTextAndAsksAsStaticText) {
  MakeEdit(WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, 80, 20, u"Edit", u"IBM");
  Focused();
  Type(u"x");
  Key(VK_BACK);
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(TextOf(edit_), u"IBM");
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{0}, DWORD{0}));
  EXPECT_EQ(Count(EN_CHANGE), 0);
  // Emptied so that the colour requests counted below belong to the one repaint that follows.
  Log().clear();
  InvalidateRect(edit_, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Only({WM_CTLCOLORSTATIC}).size(), 1u);
  EXPECT_TRUE(Only({WM_CTLCOLOREDIT}).empty());
  // The face colour must fill more than 600 of the 1404 inner pixels. That leaves ample room for
  // the letters without depending on their shapes.
  EXPECT_GT(PixelsOf(Rgb(COLOR_3DFACE)), 60 * 10);
}

TEST_F(EditControl, AMouseDragSelects) {
  MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 80, 20, u"Edit", u"abcdef");
  const int left = 1 + 1;  // the frame and the margin
  // The point lies on the boundary behind "a", so the caret goes to 1 and the anchor with it.
  Mouse(left + Width(u"a"), MouseEvent::LeftDown);
  EXPECT_EQ(GetFocus(), edit_);  // a click focuses the edit
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{1}, DWORD{1}));
  // One pixel beyond the boundary behind "abcd" is still nearest to position 4, so the range
  // becomes 1 to 4.
  Mouse(left + Width(u"abcd") + 1, MouseEvent::Move);
  Mouse(left + Width(u"abcd") + 1, MouseEvent::LeftUp);
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{1}, DWORD{4}));
  // The button-up ends the drag, and the mouse must be given back to the other windows.
  EXPECT_EQ(GetCapture(), nullptr);
  // Moving without the button does not select; dragging back past the anchor reverses.
  Mouse(left + Width(u"abcdef"), MouseEvent::Move);
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{1}, DWORD{4}));
  Mouse(left + Width(u"abc"), MouseEvent::LeftDown);
  // The press at "abc" set the anchor to 3. An x of 0 is on the frame, left of all text, so the
  // caret stops at 0 and the range reads 0 to 3.
  Mouse(0, MouseEvent::Move);
  Mouse(0, MouseEvent::LeftUp);
  EXPECT_EQ(SelOf(edit_), std::make_pair(DWORD{0}, DWORD{3}));
}

// Pixels: spaces draw no glyphs, so a row through the text shows only the frame, the background,
// the selection band and the caret.
TEST_F(EditControl, TheCaretAndSelectionShowInThePixels) {
  // The frame (COLOR_WINDOWFRAME) and the caret (the window colour inverted) are both black.
  ASSERT_EQ(Rgb(COLOR_WINDOWFRAME), 0xFFFFFFu & ~Rgb(COLOR_WINDOW));
  const std::map<std::uint32_t, char> legend{{Rgb(COLOR_WINDOWFRAME), '#'}, {Rgb(COLOR_WINDOW), '.'},
                                             {Rgb(COLOR_HIGHLIGHT), 'H'}};
  MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 20, 20);
  // The row is 20 pixels wide: one of frame on either side and 18 of background between them.
  EXPECT_EQ(Row(20, 10, 30, legend), "#..................#");  // no caret without the focus
  EXPECT_EQ(Row(10, 10, 30, legend), "####################");
  Focused();
  // The caret stands in the third column, behind one pixel of frame and one of margin.
  EXPECT_EQ(Row(20, 10, 30, legend), "#.#................#");

  SetWindowTextW(edit_, u"  ");
  SendMessageW(edit_, EM_SETSEL, 0, 1);
  Pump();
  const int space = Width(u" ");
  ASSERT_GT(space, 0);
  // Frame and margins take 4 of the 20 pixels and leave 16 for text. Both spaces must fit, or the
  // edit would scroll and the expected row would not hold.
  ASSERT_LT(2 * space, 16);
  // One space is selected and the caret stands behind it. With a space 4 pixels wide the row is
  // "#.", four 'H', the caret, 12 dots and the frame, 20 in all.
  const std::string expected = "#." + std::string(static_cast<std::size_t>(space), 'H') + "#" +
                               std::string(static_cast<std::size_t>(16 - space), '.') + "#";
  EXPECT_EQ(Row(20, 10, 30, legend), expected);

  // Without the focus the selection is hidden.
  SetFocus(top_);
  Pump();
  EXPECT_EQ(Row(20, 10, 30, legend), "#..................#");
}

TEST_F(EditControl, AClientEdgeIsTwoSunkenLinesAndNoHideSelKeepsTheSelection) {
  // The window colour and COLOR_3DHIGHLIGHT are both white ('.'); the caret inverts it.
  const std::map<std::uint32_t, char> legend{{Rgb(COLOR_3DSHADOW), 'S'}, {Rgb(COLOR_3DDKSHADOW), '#'},
                                             {Rgb(COLOR_3DLIGHT), 'L'}, {Rgb(COLOR_WINDOW), '.'},
                                             {Rgb(COLOR_HIGHLIGHT), 'H'}, {0xFFFFFFu & ~Rgb(COLOR_WINDOW), '|'}};
  // Created directly because MakeEdit passes no extended style. Storing the handle in `edit_` lets
  // Focused and Width work on it.
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, u"Edit", u"  ", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NOHIDESEL, 10,
                          10, 20, 20, top_, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kEditId)), nullptr, nullptr);
  Pump();
  // The outer line is dark along the top and left and light along the bottom and right. The inner
  // line, seen in the next rows, repeats this with its own two colours.
  EXPECT_EQ(Row(10, 10, 30, legend), "SSSSSSSSSSSSSSSSSSS.");
  EXPECT_EQ(Row(11, 10, 30, legend), "S#################L.");
  EXPECT_EQ(Row(20, 10, 30, legend), "S#................L.");
  EXPECT_EQ(Row(28, 10, 30, legend), "SLLLLLLLLLLLLLLLLLL.");
  EXPECT_EQ(Row(29, 10, 30, legend), "....................");
  Focused();
  // The edge is two pixels wide, one more than a plain border, which moves the caret to the fourth
  // column.
  EXPECT_EQ(Row(20, 10, 30, legend), "S#.|..............L.");  // the caret after the frame and margin

  const int space = Width(u" ");
  SendMessageW(edit_, EM_SETSEL, 0, -1);
  SetFocus(top_);
  Pump();
  // Both spaces stay marked without the focus, but there is no caret. With 4-pixel spaces that is
  // "S#.", 8 'H', 7 dots and "L.", again 20 columns.
  const std::string selected = "S#." + std::string(static_cast<std::size_t>(2 * space), 'H') +
                               std::string(static_cast<std::size_t>(15 - 2 * space), '.') + "L.";
  EXPECT_EQ(Row(20, 10, 30, legend), selected);
}

TEST_F(EditControl, AutoHScrollKeepsTheCaretInsideAndWithoutItTypingStops) {
  const std::map<std::uint32_t, char> legend{{Rgb(COLOR_WINDOWFRAME), '#'}, {Rgb(COLOR_WINDOW), '.'}};
  // The first black column after the frame's.
  const auto caretAt = [&] { return Row(20, 10, 40, legend).find('#', 1); };
  const std::u16string many(40, u' ');
  {
    const Window edit(MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 30, 20));
    Focused();
    Type(many);
    EXPECT_EQ(TextOf(edit), many);
    EXPECT_EQ(Count(EN_MAXTEXT), 0);
    // The caret sits at the last whole space that fits the 26 pixels inside frame and margins,
    // with room for its own column.
    const int space = Width(u" ");
    ASSERT_GT(space, 0);
    // 30 pixels less frame and margins leave 26, and the caret needs one, so 25 are left for whole
    // spaces. With 4-pixel spaces that is 6 of them, or 24 pixels, and the caret is at 2 + 24 =
    // 26.
    const std::size_t end = static_cast<std::size_t>(2 + (25 / space) * space);
    EXPECT_EQ(caretAt(), end) << Row(20, 10, 40, legend);
    EXPECT_EQ(Row(20, 10, 40, legend).substr(end + 1), std::string(28 - end, '.') + "#");
    Key(VK_HOME);
    // Home has to scroll the text back as well as move the caret, so the caret returns to the
    // first text column.
    EXPECT_EQ(caretAt(), 2u);
    Key(VK_END);
    EXPECT_EQ(caretAt(), end);
  }
  {
    const Window edit(MakeEdit(WS_BORDER, 30, 20));
    Focused();
    Type(many);
    const auto length = TextOf(edit).size();
    // Without ES_AUTOHSCROLL the visible width is the limit. With 4-pixel spaces 6 characters get
    // in, and the other 34 of the 40 are each refused with EN_MAXTEXT.
    EXPECT_EQ(length, static_cast<std::size_t>(25 / Width(u" ")));
    EXPECT_LE(Width(TextOf(edit)), 30 - 4 - 1);  // what fits inside the frame and margins
    EXPECT_EQ(Count(EN_MAXTEXT), static_cast<int>(many.size() - length));
  }
}

TEST_F(EditControl, ColoursComeFromTheParentAndDisabledTextIsGrey) {
  MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 80, 20, u"Edit", u"WWW");
  EXPECT_GT(PixelsOf(Rgb(COLOR_WINDOWTEXT)), 0);
  EXPECT_EQ(PixelsOf(Rgb(COLOR_GRAYTEXT)), 0);

  // The edit paints with this brush but does not own it, so the brush has to live for as long as
  // the handler can return it.
  const UniqueGdi<HBRUSH> red(CreateSolidBrush(RGB(255, 0, 0)));
  // The parent gets the edit's DC in wParam and its handle in lParam. It sets the text colour on
  // the DC and returns the brush for the background.
  CurrentHandler() = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_CTLCOLOREDIT || reinterpret_cast<HWND>(lParam) != edit_) return std::nullopt;
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
    return reinterpret_cast<LRESULT>(red.get());
  };
  InvalidateRect(edit_, nullptr, TRUE);
  Pump();
  EXPECT_GT(PixelsOf(0xFF0000u), 60 * 10);  // the parent's brush fills the background
  EXPECT_GT(PixelsOf(0x0000FFu), 0);        // and its text colour draws the text
  // No pixel may keep the default text colour, which shows that the parent's colour replaced it
  // everywhere.
  EXPECT_EQ(PixelsOf(Rgb(COLOR_WINDOWTEXT)), 0);

  // The handler refers to the local brush, so it is removed before the brush goes. The default
  // colours then apply again.
  CurrentHandler() = nullptr;
  EnableWindow(edit_, FALSE);
  // Nothing is invalidated by hand here: disabling the edit must itself lead to a repaint in grey.
  Pump();
  EXPECT_GT(PixelsOf(Rgb(COLOR_GRAYTEXT)), 0);
  EXPECT_EQ(PixelsOf(Rgb(COLOR_WINDOWTEXT)), 0);
}

}  // namespace
}  // namespace vantrel::user::test
