// Input fed by a front end: routing to the deepest usable window, hit-test transparency, the
// cursor, the context menu, focus and keyboard translation, capture.
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

// A top-level window at (100, 100), 200 x 200, with a child A at (10, 10) 100 x 100 and a
// grandchild B at (20, 20) 30 x 30 inside A.
class Input : public UserTest {
 protected:
  // Each rectangle gives edges in the parent's coordinates, so B starts 10 + 20 = 30 from top_'s
  // corner. The creation messages are pumped out and the log cleared, so a test's log starts with
  // its own input.
  void SetUp() override {
    UserTest::SetUp();
    top_ = TopLevel({100, 100, 300, 300});
    a_ = Child(top_, 1, {10, 10, 110, 110});
    b_ = Child(a_, 2, {20, 20, 50, 50});
    Pump();
    Log().clear();
  }

  // Feeds one event and dispatches what it becomes.
  void Click(POINT p, MouseEvent event = MouseEvent::LeftDown) {
    // The point is in top_'s client area. A failed assertion here leaves just this helper; the
    // calling test goes on.
    ASSERT_TRUE(FeedMouse(top_, p, event));
    Pump();
  }

  HWND top_ = nullptr;
  HWND a_ = nullptr;
  HWND b_ = nullptr;
};

TEST_F(Input, MouseGoesToTheDeepestWindowUnderThePoint) {
  struct Case {
    POINT at;
    HWND target;
    POINT client;
  };
  // B covers (30, 30) to (60, 60) of top_: (35, 35) less A's 10 and B's 20 gives (5, 5), (15, 15)
  // is in A but short of B, and (5, 150) misses A.
  const Case cases[] = {
      {{35, 35}, b_, {5, 5}},
      {{15, 15}, a_, {5, 5}},
      {{5, 150}, top_, {5, 150}},
  };
  for (const Case& c : cases) {
    Log().clear();
    Click(c.at);
    const HWND target = c.target;
    std::vector<Received> seen;  // what the target got (WM_SETCURSOR also climbs to its parents)
    for (const Received& r : Only({WM_SETCURSOR, WM_LBUTTONDOWN})) {
      if (r.hwnd == target) seen.push_back(r);
    }
    ASSERT_EQ(seen.size(), 2u) << c.at.x << "," << c.at.y;
    EXPECT_EQ(seen[0], (Received{target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)}));
    EXPECT_EQ(seen[1], (Received{target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.client.x, c.client.y)}));
    // The press is matched by a release so the next case doesn't begin with the button held.
    Click(c.at, MouseEvent::LeftUp);
  }
}

TEST_F(Input, TransparentDisabledAndHiddenWindowsLetThePointThrough) {
  struct Case {
    const char* name;
    std::function<void(HWND)> make;
  };
  const Case cases[] = {
      {"transparent", [](HWND) {
         // The handler is asked for other windows too; the control id limits the transparent
         // answer to B, so A still takes the hit, at 35 - 10 = 25.
         CurrentHandler() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
           if (message == WM_NCHITTEST && GetDlgCtrlID(hwnd) == 2) return HTTRANSPARENT;
           return std::nullopt;
         };
       }},
      {"disabled", [](HWND b) { EnableWindow(b, FALSE); }},
      {"hidden", [](HWND b) { ShowWindow(b, SW_HIDE); }},
  };
  for (const Case& c : cases) {
    c.make(b_);
    Log().clear();
    Click({35, 35});
    const auto downs = Only({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u) << c.name;
    EXPECT_EQ(downs[0].hwnd, a_) << c.name;
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(25, 25)) << c.name;
    Click({35, 35}, MouseEvent::LeftUp);
    // Undoes what any of the three cases did, so the next one begins with B enabled, visible and
    // open to hits.
    CurrentHandler() = nullptr;
    EnableWindow(b_, TRUE);
    ShowWindow(b_, SW_SHOW);
  }
}

TEST_F(Input, SetCursorAsksTheParentFirstThenUsesTheClassCursor) {
  Click({35, 35}, MouseEvent::Move);
  EXPECT_EQ(SystemCursorId(CurrentCursor()), 32512);  // the class's arrow
  // A window logs the message on arrival, then its default handling asks the parent; as no window
  // answers TRUE, the class cursor is set.
  const auto asked = Only({WM_SETCURSOR});
  ASSERT_EQ(asked.size(), 3u);  // B, then its parent A, then the top-level window
  EXPECT_EQ(asked[0].hwnd, b_);
  EXPECT_EQ(asked[1].hwnd, a_);
  EXPECT_EQ(asked[2].hwnd, top_);

  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // TRUE from B replaces its default handling, so the class's arrow doesn't overwrite the hand.
    if (message != WM_SETCURSOR || hwnd != b_) return std::nullopt;
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return TRUE;
  };
  Click({35, 35}, MouseEvent::Move);
  EXPECT_EQ(SystemCursorId(CurrentCursor()), 32649);
}

TEST_F(Input, RightButtonUpBecomesAContextMenuThatClimbsToTheParent) {
  Click({35, 35}, MouseEvent::RightDown);
  Log().clear();
  Click({35, 35}, MouseEvent::RightUp);
  const auto menus = Only({WM_CONTEXTMENU});
  ASSERT_GE(menus.size(), 2u);
  // wParam names the window clicked and stays B as the message climbs; 35 + 100 gives the 135.
  const Received expected{b_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(b_), MAKELPARAM(135, 135)};  // screen point
  EXPECT_EQ(menus[0], expected);
  EXPECT_EQ(menus[1].hwnd, a_);
  EXPECT_EQ(menus[1].wParam, reinterpret_cast<WPARAM>(b_));
}

TEST_F(Input, DoubleClicksNeedTheClassStyle) {
  // Without CS_DBLCLKS on its class, a window gets the second press as a plain WM_LBUTTONDOWN.
  Click({35, 35}, MouseEvent::LeftDoubleClick);
  EXPECT_EQ(Only({WM_LBUTTONDBLCLK}).size(), 0u);
  EXPECT_EQ(Only({WM_LBUTTONDOWN}).size(), 1u);
  Click({35, 35}, MouseEvent::LeftUp);

  Window other(TopLevel({0, 0, 50, 50}, true, kDoubleClickClass));
  Pump();
  Log().clear();
  ASSERT_TRUE(FeedMouse(other, POINT{5, 5}, MouseEvent::LeftDoubleClick));
  Pump();
  EXPECT_EQ(Only({WM_LBUTTONDBLCLK}).size(), 1u);
  FeedMouse(other, POINT{5, 5}, MouseEvent::LeftUp);
}

TEST_F(Input, KeysGoToTheFocusAndTranslateIntoCharacters) {
  EXPECT_EQ(SetFocus(a_), nullptr);
  Log().clear();
  EXPECT_EQ(SetFocus(b_), a_);
  EXPECT_EQ(GetFocus(), b_);
  // The loser is told before the gainer, and each message's wParam names the other window.
  EXPECT_EQ(Only({WM_KILLFOCUS, WM_SETFOCUS}),
            (std::vector<Received>{{a_, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b_), 0},
                                   {b_, WM_SETFOCUS, reinterpret_cast<WPARAM>(a_), 0}}));

  // Q unshifted gives q and 1 under Shift gives !, while Shift and Left give no character.
  // FeedChar adds its character without a key press, so the four WM_KEYDOWN are Q, Shift, 1 and
  // Left.
  Log().clear();
  FeedKey(top_, 'Q', true);
  FeedKey(top_, 'Q', false);
  FeedKey(top_, VK_SHIFT, true);
  FeedKey(top_, '1', true);
  FeedKey(top_, '1', false);
  FeedKey(top_, VK_SHIFT, false);
  FeedKey(top_, VK_LEFT, true);
  FeedChar(top_, u'\u00E9');
  Pump();
  std::u16string typed;
  for (const Received& r : Only({WM_CHAR})) {
    EXPECT_EQ(r.hwnd, b_);
    typed += static_cast<char16_t>(r.wParam);
  }
  EXPECT_EQ(typed, u"q!\u00E9");
  const auto downs = Only({WM_KEYDOWN});
  ASSERT_EQ(downs.size(), 4u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('Q'));

  // Focus held by a destroyed window becomes null rather than passing to its parent A.
  DestroyWindow(b_);
  EXPECT_EQ(GetFocus(), nullptr);
  Log().clear();
  FeedKey(top_, 'Z', true);
  Pump();
  ASSERT_EQ(Only({WM_KEYDOWN}).size(), 1u);
  EXPECT_EQ(Only({WM_KEYDOWN})[0].hwnd, top_);  // no focus: the top-level window
  FeedKey(top_, 'Z', false);
}

TEST_F(Input, CaptureTakesTheMouseWherePointIs) {
  EXPECT_EQ(SetCapture(b_), nullptr);
  Click({5, 5}, MouseEvent::Move);
  const auto moves = Only({WM_MOUSEMOVE});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, b_);
  // 5 - 10 - 20 = -25; GET_X_LPARAM keeps the sign that LOWORD would lose.
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -25);  // left of B's client area
  Log().clear();
  // WM_CAPTURECHANGED is sent, not posted, so it is in the log without a Pump.
  ReleaseCapture();
  EXPECT_EQ(Only({WM_CAPTURECHANGED}).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, FeedingNeedsATopLevelWindow) {
  EXPECT_FALSE(FeedMouse(a_, POINT{1, 1}, MouseEvent::Move));
  EXPECT_FALSE(FeedKey(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x99)), 'A', true));
}

}  // namespace
}  // namespace vantrel::user::test
