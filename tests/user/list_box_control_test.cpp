// The "ListBox" class: extended and single selection by fed clicks and keys, LB_FINDSTRING's
// wrap order, LBN_SELCHANGE for the user's changes only, the scroll bar and the wheel, whole-row
// heights, the drawn rows, and a parent that destroys the list box while it is told.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/systime.h"
#include "tests/user/controls_test_support.h"

namespace vantrel::user::test {
namespace {

using gdi::DrawOp;

constexpr int kId = 9;

class ListBoxControl : public ControlTest {
 protected:
  // A test that stops early may leave a modifier down, which would change the meaning of later
  // clicks and keys. The releases are fed through parent_, so they come before the base class's
  // teardown.
  void TearDown() override {
    Release(VK_SHIFT);
    Release(VK_CONTROL);
    ControlTest::TearDown();
  }

  // A list box at rect in the parent holding rows "Row 0".."Row n-1", painted once.
  HWND MakeList(DWORD style, int rows, RECT rect = {10, 10, 110, 90}, DWORD exStyle = WS_EX_CLIENTEDGE) {
    list_ = Make(WC_LISTBOXW, u"", style, rect, kId, exStyle);
    // The text has one digit, which starts again after ten rows: row 9 is "Row 9" and row 10 is
    // "Row 0+". Each row thus starts with R, which the typing test relies on.
    for (int i = 0; i < rows; ++i) Add(u"Row " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + (i >= 10 ? u"+" : u""));
    // The first paint has to happen before the logs are cleared, or its text calls would be
    // counted with those of the test.
    Pump();
    log_->Clear();
    Log().clear();
    return list_;
  }
  LRESULT Add(const std::u16string& text) { return SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())); }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageW(list_, message, wParam, lParam); }

  // A point of the list box's client area in the parent's.
  POINT InParent(POINT p) const {
    // Mouse feeds points in the parent's client area, while the list box answers in its own, so
    // points pass through here first.
    MapWindowPoints(list_, parent_, &p, 1);
    return p;
  }
  // The rectangle is asked for at the time of the call, so the point follows the current scroll
  // position. It uses EXPECT because ASSERT can't be used in a function that returns a value.
  POINT RowPoint(int row) {
    RECT r{};
    EXPECT_NE(Send(LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)), LB_ERR);
    return InParent({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void Mouse(POINT p, MouseEvent event) {
    ASSERT_TRUE(FeedMouse(parent_, p, event));
    Pump();
  }
  void Hold(UINT key) {
    ASSERT_TRUE(FeedKey(parent_, key, true));
    Pump();
  }
  void Release(UINT key) {
    // Unlike Hold, this doesn't assert, so it can be called for a key that isn't down, as TearDown
    // does.
    FeedKey(parent_, key, false);
    Pump();
  }
  // A click on a row, or a key pressed, with modifiers held meanwhile.
  void Click(int row, std::vector<UINT> held = {}) {
    for (UINT key : held) Hold(key);
    // The point is worked out once, before the press. A parent's handler may destroy the list box
    // during the press, and then there would be no row left to ask about for the release.
    const POINT p = RowPoint(row);
    Mouse(p, MouseEvent::LeftDown);
    Mouse(p, MouseEvent::LeftUp);
    for (UINT key : held) Release(key);
  }
  // The key goes to the window with the focus, so a test first clicks the list box or calls
  // SetFocus on it.
  void Press(UINT key, std::vector<UINT> held = {}) {
    for (UINT k : held) Hold(k);
    Hold(key);
    Release(key);
    for (UINT k : held) Release(k);
  }
  std::vector<int> Selected() {
    // Room for 64 rows, more than these tests add. A single-selection list answers LB_ERR, which
    // gives an empty result here, the same as an extended list with nothing selected.
    std::vector<int> rows(64, -1);
    const LRESULT n = Send(LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
    rows.resize(n == LB_ERR ? 0 : static_cast<std::size_t>(n));
    return rows;
  }
  // The notifications of one code the parent got since the log was last cleared; clears it.
  int Notified(WORD code) {
    int n = 0;
    // Commands with other codes are checked for the right id and handle too, though they aren't
    // counted.
    for (const Received& r : Commands()) {
      EXPECT_EQ(LOWORD(r.wParam), kId);
      EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(list_));
      n += HIWORD(r.wParam) == code;
    }
    // This drops notifications of other codes as well, so a test that wants two codes from the
    // same input can't get the second with another call.
    Log().clear();
    return n;
  }
  int Top() { return static_cast<int>(Send(LB_GETTOPINDEX)); }
  int RowHeight() { return static_cast<int>(Send(LB_GETITEMHEIGHT)); }
  // The list box draws its frame inside this area, so tests take off 4 for a 2-pixel frame at top
  // and bottom before dividing by the row height.
  RECT Client() const {
    RECT r{};
    GetClientRect(list_, &r);
    return r;
  }

  // The list box made last. MakeList overwrites the handle without destroying the old window, so a
  // test that makes several calls DestroyWindow in between.
  HWND list_ = nullptr;
};

TEST_F(ListBoxControl, TheClassIsFoundWhateverTheCaseOfItsName) { ExpectFoundWhateverTheCase(u"ListBox", 0); }

TEST_F(ListBoxControl, AnswersADialogThatItWantsArrowsAndCharacters) {
  MakeList(0, 0);
  EXPECT_EQ(Send(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(ListBoxControl, RowsAreAddedInsertedAndDeletedInPlace) {
  MakeList(LBS_EXTENDEDSEL, 0);
  EXPECT_EQ(Add(u"b"), 0);
  EXPECT_EQ(Add(u"a"), 1);  // unsorted: the order added
  EXPECT_EQ(Send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"first")), 0);
  // Index -1 appends. The rows are now first, b, a, last, so the 42 below goes to b and the
  // selection to a.
  EXPECT_EQ(Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"last")), 3);
  EXPECT_EQ(Send(LB_SETITEMDATA, 1, 42), LB_OKAY);
  Send(LB_SETSEL, TRUE, 2);
  // The rows become first, mid, b, a, last: b has moved from 1 to 2 with its 42, and a from 2 to 3
  // still selected.
  EXPECT_EQ(Send(LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"mid")), 1);
  // The data and the selection move with their rows.
  EXPECT_EQ(Send(LB_GETITEMDATA, 2), 42);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  char16_t text[16] = {};
  EXPECT_EQ(Send(LB_GETTEXT, 4, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_EQ(std::u16string(text), u"last");
  EXPECT_EQ(Send(LB_GETTEXTLEN, 0), 5);
  // The answer is the number of rows left, 4 of 5. The deleted row was the selected one, and the
  // selection doesn't pass to the row that takes its index.
  EXPECT_EQ(Send(LB_DELETESTRING, 3), 4);
  EXPECT_EQ(Selected(), std::vector<int>{});
  EXPECT_EQ(Send(LB_GETCOUNT), 4);
  Send(LB_RESETCONTENT);
  EXPECT_EQ(Send(LB_GETCOUNT), 0);
}

TEST_F(ListBoxControl, BadIndexesAnswerErrorAndChangeNothing) {
  MakeList(LBS_EXTENDEDSEL, 3);
  // Row 1 is selected as a witness: the loop checks after each case that it is still the
  // selection, with the caret and the top row at 0.
  Send(LB_SETSEL, TRUE, 1);
  char16_t text[16] = {};
  RECT r{};
  const auto t = reinterpret_cast<LPARAM>(text);
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // With three rows, 3 is the first index that names no row. Inserting at 3 would append, so for
  // LB_INSERTSTRING the first bad index is 4, and -1 is good while -2 is not.
  const Case cases[] = {
      {"insert past the end", LB_INSERTSTRING, 4, reinterpret_cast<LPARAM>(u"x")},
      {"insert below -1", LB_INSERTSTRING, static_cast<WPARAM>(-2), reinterpret_cast<LPARAM>(u"x")},
      {"add a null string", LB_ADDSTRING, 0, 0},
      {"delete past the end", LB_DELETESTRING, 3, 0},
      {"delete -1", LB_DELETESTRING, static_cast<WPARAM>(-1), 0},
      {"text of a missing row", LB_GETTEXT, 3, t},
      {"text into no buffer", LB_GETTEXT, 0, 0},
      {"length of a missing row", LB_GETTEXTLEN, 7, 0},
      {"select a missing row", LB_SETSEL, TRUE, 3},
      {"is a missing row selected", LB_GETSEL, 3, 0},
      {"top past the end", LB_SETTOPINDEX, 3, 0},
      {"rectangle of a missing row", LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)},
      {"rectangle into nothing", LB_GETITEMRECT, 0, 0},
      {"data of a missing row", LB_GETITEMDATA, 3, 0},
      {"data for a missing row", LB_SETITEMDATA, 3, 5},
      {"caret past the end", LB_SETCARETINDEX, 3, 0},
      {"find from past the end", LB_FINDSTRING, 3, reinterpret_cast<LPARAM>(u"R")},
      {"find nothing", LB_FINDSTRING, static_cast<WPARAM>(-1), 0},
      {"cursel in an extended list", LB_SETCURSEL, 0, 0},
      {"selected rows into no buffer", LB_GETSELITEMS, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.message, c.wParam, c.lParam), LB_ERR) << c.name;
    EXPECT_EQ(Send(LB_GETCOUNT), 3) << c.name;
    EXPECT_EQ(Selected(), std::vector<int>{1}) << c.name;
    EXPECT_EQ(Send(LB_GETCARETINDEX), 0) << c.name;
    EXPECT_EQ(Top(), 0) << c.name;
  }
}

TEST_F(ListBoxControl, RowTextIsBounded) {
  MakeList(0, 0);
  // The limit itself is accepted and one character more is refused with LB_ERRSPACE, for adding
  // and inserting alike. The count of 1 shows that the refused rows left nothing behind.
  const std::u16string longest(static_cast<std::size_t>(controls::kListBoxTextLimit), u'x');
  EXPECT_EQ(Add(longest), 0);
  EXPECT_EQ(Add(longest + u"x"), LB_ERRSPACE);
  EXPECT_EQ(Send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>((longest + u"x").c_str())), LB_ERRSPACE);
  EXPECT_EQ(Send(LB_GETCOUNT), 1);
  EXPECT_EQ(Send(LB_GETTEXTLEN, 0), controls::kListBoxTextLimit);
}

// The search starts at the row after the one given and wraps round, so that row comes last.
TEST_F(ListBoxControl, FindStringSearchesAfterTheStartAndWrapsRound) {
  MakeList(0, 0);
  for (const char16_t* row : {u"apple", u"Apricot", u"banana", u"apex", u"cherry", u"APEX"}) Add(row);
  struct Case {
    UINT message;
    int start;
    const char16_t* text;
    LRESULT found;
  };
  // From 3, "ap" passes cherry and finds APEX at 5; from 5 it wraps to apple at 0. From 2, "b"
  // looks at 3, 4, 5, 0 and 1 before coming back to banana. An empty prefix matches the next row,
  // and "applesauce" fails because the row must start with the text, not the text with the row.
  const Case cases[] = {
      {LB_FINDSTRING, -1, u"ap", 0},       {LB_FINDSTRING, 0, u"ap", 1},
      {LB_FINDSTRING, 1, u"AP", 3},        {LB_FINDSTRING, 3, u"ap", 5},
      {LB_FINDSTRING, 5, u"ap", 0},        {LB_FINDSTRING, 2, u"b", 2},
      {LB_FINDSTRING, 4, u"", 5},          {LB_FINDSTRING, -1, u"z", LB_ERR},
      {LB_FINDSTRING, -1, u"applesauce", LB_ERR},
      {LB_FINDSTRINGEXACT, -1, u"apex", 3}, {LB_FINDSTRINGEXACT, 3, u"apex", 5},
      {LB_FINDSTRINGEXACT, -1, u"ap", LB_ERR},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found)
        << (c.message == LB_FINDSTRING ? "prefix " : "exact ") << c.start;
  }
}

// One piece of fed input with modifiers held (a click on row when key is 0, else the key), then
// the rows selected, the anchor, the caret and how many LBN_SELCHANGE the parent got.
struct Step {
  UINT key;
  // Read only when key is 0; the key steps leave it at 0.
  int row;
  std::vector<UINT> held;
  std::vector<int> selected;
  int anchor;
  int caret;
  int changes;
};

class ListBoxSteps : public ListBoxControl {
 protected:
  // The steps share one list box, so each starts from the selection, anchor and caret the one
  // before left. A wrong step can therefore make later ones fail too; the step number in the
  // message shows where it began.
  void Run(const std::vector<Step>& steps) {
    int n = 0;
    for (const Step& s : steps) {
      if (s.key == 0) {
        Click(s.row, s.held);
      } else {
        Press(s.key, s.held);
      }
      EXPECT_EQ(Selected(), s.selected) << "step " << n;
      EXPECT_EQ(Send(LB_GETANCHORINDEX), s.anchor) << "step " << n;
      EXPECT_EQ(Send(LB_GETCARETINDEX), s.caret) << "step " << n;
      EXPECT_EQ(Send(LB_GETCURSEL), s.caret) << "step " << n;  // an extended list's answer
      // Reading the count also clears the log, so the next step counts its own changes alone.
      EXPECT_EQ(Notified(LBN_SELCHANGE), s.changes) << "step " << n;
      ++n;
    }
  }
};

TEST_F(ListBoxSteps, ClicksSelectExtendedRangesAsWindowsDoes) {
  MakeList(LBS_EXTENDEDSEL | LBS_NOTIFY, 8);
  // Shift selects from the anchor and drops the rest: with the anchor at 2, Shift and row 0 give 0
  // to 2 and lose row 3. Ctrl toggles one row and moves the anchor there. Ctrl with Shift adds the
  // range 1 to 3 and keeps row 0. The last click repeats the one before, so it changes nothing and
  // sends nothing.
  Run({
      {0, 1, {}, {1}, 1, 1, 1},
      {0, 3, {VK_SHIFT}, {1, 2, 3}, 1, 3, 1},
      {0, 2, {VK_CONTROL}, {1, 3}, 2, 2, 1},
      {0, 0, {VK_SHIFT}, {0, 1, 2}, 2, 0, 1},
      {0, 1, {VK_CONTROL}, {0, 2}, 1, 1, 1},
      {0, 3, {VK_CONTROL, VK_SHIFT}, {0, 1, 2, 3}, 1, 3, 1},
      {0, 2, {}, {2}, 2, 2, 1},
      {0, 2, {}, {2}, 2, 2, 0},
  });
  EXPECT_EQ(GetFocus(), list_);
}

TEST_F(ListBoxSteps, ArrowsMoveTheCaretAndShiftExtendsFromTheAnchor) {
  MakeList(LBS_EXTENDEDSEL | LBS_NOTIFY, 10);
  // Shift with an arrow keeps the anchor at 1, so the range shrinks to {1} on the way up and then
  // grows to the other side as {0, 1}. A plain arrow takes the anchor along. After Ctrl+Down the
  // caret is at 1 and the anchor still at 0, until Ctrl+Space toggles row 1 and brings the anchor
  // to it.
  Run({
      {0, 1, {}, {1}, 1, 1, 1},
      {VK_DOWN, 0, {VK_SHIFT}, {1, 2}, 1, 2, 1},
      {VK_DOWN, 0, {VK_SHIFT}, {1, 2, 3}, 1, 3, 1},
      {VK_UP, 0, {VK_SHIFT}, {1, 2}, 1, 2, 1},
      {VK_UP, 0, {VK_SHIFT}, {1}, 1, 1, 1},
      {VK_UP, 0, {VK_SHIFT}, {0, 1}, 1, 0, 1},
      {VK_DOWN, 0, {}, {1}, 1, 1, 1},
      {VK_END, 0, {VK_SHIFT}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 9, 1},
      {VK_HOME, 0, {}, {0}, 0, 0, 1},
      {VK_UP, 0, {}, {0}, 0, 0, 0},  // already at the top: nothing changed
      {VK_DOWN, 0, {VK_CONTROL}, {0}, 0, 1, 0},  // Ctrl moves the caret alone
      {VK_SPACE, 0, {VK_CONTROL}, {0, 1}, 1, 1, 1},
      {VK_SPACE, 0, {}, {1}, 1, 1, 1},
  });
}

// Page keys move by the rows that fit less one, and the caret row is scrolled into view.
TEST_F(ListBoxControl, PageKeysMoveByAPageAndKeepTheCaretInView) {
  MakeList(LBS_EXTENDEDSEL | WS_VSCROLL, 20);
  // The 4 is the frame, 2 pixels at top and bottom. At least three rows must fit, so that a page
  // is a move of two or more and can't be mistaken for an arrow key's.
  const int fit = (Client().bottom - 4) / RowHeight();
  ASSERT_GE(fit, 3);
  // Besides selecting row 0 as the anchor, the click gives the list box the focus the keys need.
  Click(0);
  Press(VK_NEXT);
  EXPECT_EQ(Selected(), std::vector<int>{fit - 1});
  // If 5 rows fit, the first page goes from 0 to 4 and this one to 8. Row 8 becomes the last in
  // view, so the top is 8 - 5 + 1 = 4, and rows 4 to 8 are selected, five of them.
  Press(VK_NEXT, {VK_SHIFT});
  EXPECT_EQ(Send(LB_GETCARETINDEX), 2 * (fit - 1));
  EXPECT_EQ(Top(), 2 * (fit - 1) - fit + 1);
  EXPECT_EQ(Selected().size(), static_cast<std::size_t>(fit));
  Press(VK_END);
  EXPECT_EQ(Top(), 20 - fit);
  // Counted back from the last row: if 5 rows fit, the caret goes from 19 to 15.
  Press(VK_PRIOR);
  EXPECT_EQ(Send(LB_GETCARETINDEX), 19 - (fit - 1));
}

TEST_F(ListBoxControl, SingleSelectionFollowsClicksKeysAndTyping) {
  MakeList(LBS_NOTIFY, 6);
  EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
  Click(2);
  EXPECT_EQ(Send(LB_GETCURSEL), 2);
  EXPECT_EQ(Notified(LBN_SELCHANGE), 1);
  Click(2);  // the same row: nothing changed
  EXPECT_EQ(Notified(LBN_SELCHANGE), 0);
  Press(VK_DOWN, {VK_SHIFT});  // Shift means nothing here
  EXPECT_EQ(Send(LB_GETCURSEL), 3);
  EXPECT_EQ(Send(LB_GETSEL, 2), 0);
  EXPECT_EQ(Notified(LBN_SELCHANGE), 1);
  // The search begins after the current row 3, so it takes row 4 rather than starting again at 0.
  ASSERT_TRUE(FeedChar(parent_, u'r'));  // every row starts with R: the next one
  Pump();
  EXPECT_EQ(Send(LB_GETCURSEL), 4);
  // This message and the next two belong to lists with multiple selection, so a single-selection
  // list answers LB_ERR.
  EXPECT_EQ(Send(LB_GETSELCOUNT), LB_ERR);
  EXPECT_EQ(Send(LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(std::vector<int>(4).data())), LB_ERR);
  EXPECT_EQ(Send(LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(Send(LB_SETCURSEL, 1), 1);
  EXPECT_EQ(Send(LB_GETCURSEL), 1);
  // Here LB_ERR is the answer to a request that worked: -1 clears the selection, as the next line
  // shows.
  EXPECT_EQ(Send(LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
}

TEST_F(ListBoxControl, ADragMovesTheSelectionWithThePointer) {
  MakeList(LBS_EXTENDEDSEL | LBS_NOTIFY, 6);
  Mouse(RowPoint(1), MouseEvent::LeftDown);
  EXPECT_EQ(GetCapture(), list_);
  Mouse(RowPoint(3), MouseEvent::Move);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  Mouse(RowPoint(2), MouseEvent::Move);
  Mouse(RowPoint(2), MouseEvent::LeftUp);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
  EXPECT_EQ(GetCapture(), nullptr);
  // One for the press on row 1 and one for each of the two moves. The release is on the row the
  // pointer had already reached, so it adds none.
  EXPECT_EQ(Notified(LBN_SELCHANGE), 3);
}

TEST_F(ListBoxControl, ADragPastTheRowsScrollsARowAMove) {
  MakeList(LBS_EXTENDEDSEL, 20);
  const int fit = (Client().bottom - 4) / RowHeight();
  Mouse(RowPoint(1), MouseEvent::LeftDown);
  const POINT below = InParent({20, Client().bottom + 5});
  Mouse(below, MouseEvent::Move);
  // One pixel lower, so that the pointer has really moved; each of the two moves scrolls one row
  // and the top goes from 0 to 2.
  Mouse({below.x, below.y + 1}, MouseEvent::Move);
  EXPECT_EQ(Top(), 2);
  // The caret is on the last row in view. If 5 rows fit that is row 6, and the range from the
  // anchor at 1 holds 6 rows, which is fit + 1.
  EXPECT_EQ(Send(LB_GETCARETINDEX), 2 + fit - 1);
  EXPECT_EQ(Send(LB_GETSELCOUNT), fit + 1);
  const POINT above = InParent({20, -5});
  // The move above the rows scrolls back by one and puts the caret on the new top row, 1. That is
  // also the anchor, so a single row stays selected.
  Mouse(above, MouseEvent::Move);
  Mouse(above, MouseEvent::LeftUp);
  EXPECT_EQ(Top(), 1);
  EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(ListBoxControl, RowsTakeTheHeightAndFaceOfTheFontSet) {
  MakeList(LBS_NOINTEGRALHEIGHT, 3);
  LOGFONTW lf{};
  // A negative height asks for a character height of 24, without the internal leading, so the row
  // height is compared with the measured tmHeight and not with 24.
  lf.lfHeight = -24;
  const UniqueGdi<HFONT> font(CreateFontIndirectW(&lf));
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  EXPECT_EQ(Send(WM_GETFONT), reinterpret_cast<LRESULT>(font.get()));
  TEXTMETRICW tm{};
  {
    const UniqueWindowDc dc(HWND{nullptr});
    // Declared after the DC, so it goes out of scope first, while the DC is still there.
    const ObjectSelection selected(dc.get(), font.get());
    GetTextMetricsW(dc.get(), &tm);
  }
  EXPECT_EQ(RowHeight(), tm.tmHeight);
  Pump();
  // MakeList cleared the log, so these three calls, one for each row, come from the repaint that
  // WM_SETFONT's TRUE asked for.
  const auto calls = log_->Calls(DrawOp::TextOut);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].fontHeight, -24);
  EXPECT_EQ(calls[1].textBox.top - calls[0].textBox.top, tm.tmHeight);
}

TEST_F(ListBoxControl, SelChangeComesOnlyFromTheUser) {
  MakeList(LBS_EXTENDEDSEL | LBS_NOTIFY, 6);
  // Index -1 stands for every row. This and the messages after it change the selection, the caret,
  // the top row or the rows themselves, yet the parent is sent no LBN_SELCHANGE.
  Send(LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
  Send(LB_SETSEL, FALSE, 2);
  Send(LB_SETCARETINDEX, 4);
  Send(LB_SETTOPINDEX, 1);
  Send(LB_DELETESTRING, 0);
  Add(u"more");
  EXPECT_EQ(Notified(LBN_SELCHANGE), 0);
  Click(2);
  EXPECT_EQ(Notified(LBN_SELCHANGE), 1);
  // Without LBS_NOTIFY the parent hears of nothing.
  DestroyWindow(list_);
  MakeList(LBS_EXTENDEDSEL, 6);
  Click(1);
  Press(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(Notified(LBN_SELCHANGE), 0);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
}

TEST_F(ListBoxControl, TellsTheParentOfDoubleClicksAndFocus) {
  MakeList(LBS_NOTIFY, 4);
  const POINT p = RowPoint(1);
  Mouse(p, MouseEvent::LeftDown);
  // Counted before the release because the focus is taken on the press. The call also clears the
  // log for the double click.
  EXPECT_EQ(Notified(LBN_SETFOCUS), 1);
  Mouse(p, MouseEvent::LeftUp);
  Mouse(p, MouseEvent::LeftDoubleClick);
  Mouse(p, MouseEvent::LeftUp);
  EXPECT_EQ(Notified(LBN_DBLCLK), 1);
  SetFocus(parent_);
  EXPECT_EQ(Notified(LBN_KILLFOCUS), 1);
}

// Without LBS_NOINTEGRALHEIGHT the window is cut to whole rows inside the frame.
TEST_F(ListBoxControl, TheHeightShrinksToWholeRows) {
  // This list box is made just to learn the row height, from which the cases are computed, and is
  // destroyed before they run.
  MakeList(0, 0);
  const int h = RowHeight();
  DestroyWindow(list_);
  struct Case {
    DWORD style;
    DWORD exStyle;
    int height;
    int client;
    int moved;  // the client height after a resize to height + h
  };
  // With rows 13 high, the first case asks for 4 + 39 + 6 = 49 and gets 43, three rows and the
  // frame. The resize asks for 49 + 13 = 62 and gets 56, four rows. The bordered one asks for 40,
  // a pixel short of three rows, and gets two: 28.
  const Case cases[] = {
      {0, WS_EX_CLIENTEDGE, 4 + 3 * h + h / 2, 4 + 3 * h, 4 + 4 * h},
      {0, WS_EX_CLIENTEDGE, 4 + 3 * h, 4 + 3 * h, 4 + 4 * h},
      {WS_BORDER, 0, 2 + 3 * h - 1, 2 + 2 * h, 2 + 3 * h},
      {0, 0, h / 2, h / 2, h},  // no whole row: as given
      {LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, 4 + 3 * h + h / 2, 4 + 3 * h + h / 2, 4 + 4 * h + h / 2},
  };
  for (const Case& c : cases) {
    MakeList(c.style, 2, {10, 10, 110, 10 + c.height}, c.exStyle);
    EXPECT_EQ(Client().bottom, c.client) << c.height;
    // The height passed is worked out from the one first asked for, not from the shrunken one, so
    // the cut is made afresh on each resize.
    MoveWindow(list_, 10, 10, 100, c.height + h, TRUE);
    EXPECT_EQ(Client().bottom, c.moved) << c.height;
    DestroyWindow(list_);
  }
}

// The bar's parts at their places in a client area of the list box: inside the 2-pixel frame,
// 16 wide on the right, the arrows 16 tall.
TEST_F(ListBoxControl, TheScrollBarsArrowsTrackAndThumbMoveTheTopRow) {
  MakeList(WS_VSCROLL, 20);
  const RECT c = Client();
  const int fit = (c.bottom - 4) / RowHeight();
  // The 2 is the frame and the 8 half the bar's width, so x runs down the middle of the bar.
  const int x = c.right - 2 - 8;
  const POINT up = InParent({x, 2 + 8}), down = InParent({x, c.bottom - 2 - 8});
  Mouse(down, MouseEvent::LeftDown);
  EXPECT_EQ(Top(), 1);
  EXPECT_EQ(GetCapture(), list_);
  Mouse(down, MouseEvent::LeftUp);
  EXPECT_EQ(GetCapture(), nullptr);
  Mouse(up, MouseEvent::LeftDown);
  Mouse(up, MouseEvent::LeftUp);
  EXPECT_EQ(Top(), 0);
  // The last pixel of the track, just above the lower arrow. It is past the thumb, so the click
  // pages down by the rows that fit less one.
  const POINT trackEnd = InParent({x, c.bottom - 2 - 16 - 1});
  Mouse(trackEnd, MouseEvent::LeftDown);
  Mouse(trackEnd, MouseEvent::LeftUp);
  EXPECT_EQ(Top(), fit - 1);
  Send(LB_SETTOPINDEX, 0);
  // The thumb starts at the track's top; dragged past the end it shows the last page.
  const POINT thumb = InParent({x, 2 + 16 + 2});
  // A press on the thumb starts a drag and scrolls nothing by itself; the top row changes with the
  // moves that follow.
  Mouse(thumb, MouseEvent::LeftDown);
  EXPECT_EQ(Top(), 0);
  Mouse(InParent({x, c.bottom + 30}), MouseEvent::Move);
  EXPECT_EQ(Top(), 20 - fit);
  // The drag is measured from where the thumb was taken, so going back to that point gives row 0
  // again.
  Mouse(thumb, MouseEvent::Move);
  EXPECT_EQ(Top(), 0);
  // The exact row depends on the thumb's size, so the test asks for a place strictly between the
  // ends and then that the release keeps it.
  Mouse(InParent({x, (c.bottom) / 2}), MouseEvent::Move);
  const int middle = Top();
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, 20 - fit);
  Mouse(InParent({x, (c.bottom) / 2}), MouseEvent::LeftUp);
  EXPECT_EQ(Top(), middle);
  // A click on the bar moves no selection.
  EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
}

// Ticks counted, not time: each tick of the repeat timer scrolls a row while the pointer stays
// on the arrow held, and none once it leaves.
TEST_F(ListBoxControl, AHeldArrowScrollsAgainOnEachTickWhileThePointerStaysOnIt) {
  MakeList(WS_VSCROLL, 20);
  const RECT c = Client();
  const POINT down = InParent({c.right - 2 - 8, c.bottom - 2 - 8});
  const auto ticks = [&](int n) {
    const ULONGLONG giveUp = GetTickCount64() + 10000;  // a watchdog only a broken timer reaches
    MSG msg;
    // Other messages are dispatched too but not counted. The last tick counted is still dispatched
    // before the loop ends, so its scroll has been done when the caller reads the top row.
    while (n > 0 && GetTickCount64() < giveUp) {
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Sleeps until a message comes, 100 ms at most, so that the watchdog's time is looked at
        // even when nothing arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        continue;
      }
      if (msg.message == WM_TIMER && msg.hwnd == list_) --n;
      DispatchMessageW(&msg);
    }
    EXPECT_EQ(n, 0);
  };
  Mouse(down, MouseEvent::LeftDown);
  EXPECT_EQ(Top(), 1);
  // The press has already scrolled to 1, so two ticks make 3.
  ticks(2);
  EXPECT_EQ(Top(), 3);
  Mouse(InParent({c.right - 2 - 8, 2 + 8}), MouseEvent::Move);  // onto the other arrow
  // The timer goes on while the pointer is away, or this wait would run into the watchdog. The
  // ticks just don't scroll, not even for the arrow now under the pointer.
  ticks(2);
  EXPECT_EQ(Top(), 3);
  // Coming back scrolls nothing by itself; the one tick after it makes 4.
  Mouse(down, MouseEvent::Move);
  ticks(1);
  EXPECT_EQ(Top(), 4);
  Mouse(down, MouseEvent::LeftUp);
  EXPECT_EQ(Top(), 4);
}

TEST_F(ListBoxControl, ScrollCodesAndTheWheelMoveTheTopRow) {
  MakeList(WS_VSCROLL, 20);
  const int fit = (Client().bottom - 4) / RowHeight();
  const int last = 20 - fit;
  struct Case {
    WORD code;
    WORD position;
    int top;
  };
  // Each case starts from 5. If 5 rows fit, a page up gives 5 - 4 = 1 and a page down 9. Position
  // 100 is cut to the last page's top row, and SB_ENDSCROLL ignores its position.
  const Case cases[] = {
      {SB_LINEUP, 0, 4},       {SB_LINEDOWN, 0, 6},         {SB_PAGEUP, 0, std::max(0, 5 - (fit - 1))},
      {SB_PAGEDOWN, 0, 5 + fit - 1}, {SB_TOP, 0, 0},         {SB_BOTTOM, 0, last},
      {SB_THUMBTRACK, 7, 7},   {SB_THUMBPOSITION, 100, last}, {SB_ENDSCROLL, 9, 5},
  };
  for (const Case& c : cases) {
    Send(LB_SETTOPINDEX, 5);
    Send(WM_VSCROLL, MAKEWPARAM(c.code, c.position));
    EXPECT_EQ(Top(), c.top) << c.code;
  }
  Send(LB_SETTOPINDEX, 5);
  // The cast to WORD keeps the bits of a negative delta, which the list box reads back as signed
  // from the high word.
  const auto wheel = [&](short delta) { Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta))); };
  wheel(-WHEEL_DELTA);
  EXPECT_EQ(Top(), 8);
  wheel(WHEEL_DELTA);
  EXPECT_EQ(Top(), 5);
  // A notch moves three rows. Half a notch moves none but is remembered, so the second half
  // completes it and the top goes from 5 to 2.
  wheel(WHEEL_DELTA / 2);
  EXPECT_EQ(Top(), 5);
  wheel(WHEEL_DELTA / 2);
  EXPECT_EQ(Top(), 2);
  // Two notches would be six rows, but from 2 the top stops at 0.
  wheel(2 * WHEEL_DELTA);
  EXPECT_EQ(Top(), 0);
}

TEST_F(ListBoxControl, TheBarShowsOnlyWhileRowsAreHiddenUnlessAskedToStay) {
  struct Case {
    DWORD style;
    int rows;
    bool narrowed;
  };
  const Case cases[] = {
      {WS_VSCROLL, 2, false},
      {WS_VSCROLL, 20, true},
      {WS_VSCROLL | LBS_DISABLENOSCROLL, 2, true},
      {0, 20, false},
  };
  for (const Case& c : cases) {
    MakeList(c.style, c.rows);
    RECT r{};
    Send(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // A row ends at the bar when there is one and at the frame otherwise, so its right edge tells
    // whether the bar is shown.
    EXPECT_EQ(r.right, Client().right - 2 - (c.narrowed ? GetSystemMetrics(SM_CXVSCROLL) : 0)) << c.style << " " << c.rows;
    // A disabled bar does not scroll.
    Mouse(InParent({Client().right - 10, Client().bottom - 10}), MouseEvent::LeftDown);
    Mouse(InParent({Client().right - 10, Client().bottom - 10}), MouseEvent::LeftUp);
    // The point is the middle of the lower arrow, 10 in from the corner: 2 of frame and half of
    // 16. Only the bar with rows to scroll moves the top to 1; where there is no bar, the click
    // lands in the row area.
    EXPECT_EQ(Top(), c.rows == 20 && c.narrowed ? 1 : 0) << c.style << " " << c.rows;
    DestroyWindow(list_);
  }
}

// Two and a half rows fit: three are drawn, the selected one on the highlight.
TEST_F(ListBoxControl, DrawsTheRowsThatFitWithTheSelectionHighlighted) {
  MakeList(0, 0);
  const int h = RowHeight();
  DestroyWindow(list_);
  // The style keeps the half row, which would otherwise be cut off, so the third row is drawn in
  // part.
  MakeList(LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL, 6, {10, 10, 110, 10 + 4 + 2 * h + h / 2});
  Send(LB_SETSEL, TRUE, 1);
  Repaint(list_);
  std::vector<std::string> drawn;
  for (const gdi::DrawCall& call : log_->Calls(DrawOp::TextOut)) drawn.push_back(call.TextUtf8());
  EXPECT_EQ(drawn, (std::vector<std::string>{"Row 0", "Row 1", "Row 2"}));
  const auto calls = log_->Calls(DrawOp::TextOut);
  EXPECT_EQ(calls.at(0).textColor, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(calls.at(1).textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
  // The right end of each row, clear of the text.
  const int x = 10 + 100 - 2 - 3;
  // Pixels are read in the parent: 10 to the list box, 2 for the frame, then half a row to the
  // middle of row 0.
  EXPECT_EQ(Pixel(x, 10 + 2 + h / 2), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Pixel(x, 10 + 2 + h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Pixel(x, 10 + 2 + 2 * h + 1), GetSysColor(COLOR_WINDOW));
  // The sunken frame.
  EXPECT_EQ(Pixel(10, 10), GetSysColor(COLOR_3DSHADOW));
  // The frame has two rings: this is the inner one, a pixel in from the corner. The list box ends
  // at 110, so x = 109 below is the outer ring's right side.
  EXPECT_EQ(Pixel(11, 11), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(Pixel(109, 20), GetSysColor(COLOR_3DHIGHLIGHT));
}

TEST_F(ListBoxControl, TheFocusRectangleMarksTheCaretRowWhileFocused) {
  MakeList(LBS_EXTENDEDSEL, 4);
  // The caret is moved without selecting anything, so row 2 keeps the window colour that the pixel
  // checks at the end compare with.
  Send(LB_SETCARETINDEX, 2);
  Repaint(list_);
  // The focus rectangle is drawn with PatBlt, so with no focus there must be no such call.
  EXPECT_TRUE(log_->Calls(DrawOp::PatBlt).empty());
  SetFocus(list_);
  Repaint(list_);
  RECT row{};
  Send(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  const auto dots = log_->Calls(DrawOp::PatBlt);
  ASSERT_FALSE(dots.empty());
  for (const gdi::DrawCall& dot : dots) {
    EXPECT_GE(dot.rect.top, row.top);
    EXPECT_LE(dot.rect.bottom, row.bottom);
  }
  // The dots invert: on the window colour they are not the window colour.
  const POINT corner = InParent({row.left, row.top});
  EXPECT_NE(Pixel(corner.x, corner.y), GetSysColor(COLOR_WINDOW));
  // The pixel next to the corner falls between two dots and is left as it was.
  EXPECT_EQ(Pixel(corner.x + 1, corner.y), GetSysColor(COLOR_WINDOW));
}

TEST_F(ListBoxControl, AsksTheParentForColoursAndGreysWhenDisabled) {
  MakeList(0, 2);
  HWND asked = nullptr;
  // The brush returned for WM_CTLCOLORLISTBOX is what the list box fills its background with;
  // nullopt leaves other messages to their normal handling.
  CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_CTLCOLORLISTBOX) return std::nullopt;
    asked = reinterpret_cast<HWND>(lParam);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK));
  };
  Repaint(list_);
  EXPECT_EQ(asked, list_);
  // Four pixels above the bottom is below the two rows, so this looks at the empty part, which
  // must take the parent's brush as well.
  const POINT below = InParent({50, Client().bottom - 4});
  EXPECT_EQ(Pixel(below.x, below.y), GetSysColor(COLOR_INFOBK));
  // The handler refers to the local asked, and the disabled list box is to be drawn in its own
  // colours, so it is removed here.
  CurrentHandler() = nullptr;
  EnableWindow(list_, FALSE);
  Repaint(list_);
  const auto calls = log_->Calls(DrawOp::TextOut);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].textColor, GetSysColor(COLOR_GRAYTEXT));
}

TEST_F(ListBoxControl, AParentMayDestroyTheListBoxWhileItIsTold) {
  struct Case {
    const char* name;
    WORD code;
    std::function<void()> act;
  };
  // The actions read list_ when they run, so they use the list box the loop has just made.
  const Case cases[] = {
      {"click", LBN_SELCHANGE, [&] { Click(2); }},
      {"shift+click", LBN_SELCHANGE, [&] { Click(3, {VK_SHIFT}); }},
      {"key", LBN_SELCHANGE, [&] { SetFocus(list_); Press(VK_DOWN); }},
      {"drag", LBN_SELCHANGE, [&] {
         // With row 0 selected beforehand, the press on it changes nothing and sends nothing. The
         // first LBN_SELCHANGE then comes from the move, in the middle of the drag.
         SendMessageW(list_, LB_SETSEL, TRUE, 0);
         Mouse(RowPoint(0), MouseEvent::LeftDown);
         Mouse(RowPoint(2), MouseEvent::Move);
       }},
      {"focus", LBN_SETFOCUS, [&] { Click(1); }},
      {"double click", LBN_DBLCLK, [&] {
         Click(1);
         Mouse(RowPoint(1), MouseEvent::LeftDoubleClick);
       }},
  };
  for (const Case& c : cases) {
    // Takes the focus away from the list box, so that the click in the focus case really brings
    // LBN_SETFOCUS.
    SetFocus(parent_);
    MakeList(LBS_EXTENDEDSEL | LBS_NOTIFY, 5);
    WORD code = c.code;
    CurrentHandler() = [code](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      // The window is destroyed inside its own notification, so the list box's code goes on after
      // this returns with its window gone. lParam is the list box's handle.
      if (message == WM_COMMAND && HIWORD(wParam) == code) DestroyWindow(reinterpret_cast<HWND>(lParam));
      return std::nullopt;
    };
    c.act();
    EXPECT_FALSE(IsWindow(list_)) << c.name;
    // Removed before the next list box is made, so that this case's handler can't destroy it.
    CurrentHandler() = nullptr;
    // The drag and the double click leave the button down. The point is outside the list box's
    // rectangle, and the release lets the next case start with the button up.
    Mouse({150, 95}, MouseEvent::LeftUp);
  }
}

}  // namespace
}  // namespace vantrel::user::test
