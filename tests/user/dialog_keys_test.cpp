// The dialog keyboard interface through IsDialogMessageW: tab order, groups, Enter and Escape,
// what WM_GETDLGCODE asks for, and notifications that destroy the dialog.
#include <gtest/gtest.h>

#include <map>

#include "tests/user/dialog_test_support.h"

namespace vantrel::user::test {
namespace {

// Items without this style test skipping: Tab passes over any item that lacks either bit.
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

class DialogKeysTest : public DialogTest {
 protected:
  // A visible pop-up dialog of the given items whose procedure keeps the focus where it is.
  HWND Popup(std::initializer_list<TemplateItem> items) {
    // The fixed origin and size don't matter to these tests, since the keys are fed to the window
    // and not aimed at a point.
    TemplateBuilder tmpl(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    for (const TemplateItem& item : items) tmpl.Item(item);
    return Create(tmpl);
  }
  int FocusId() const { return GetDlgCtrlID(GetFocus()); }
  // The ids the focus visits on `presses` Tabs (Shift+Tabs).
  std::vector<int> TabWalk(HWND dialog, int presses, bool shift = false) {
    std::vector<int> ids;
    for (int i = 0; i < presses; ++i) {
      // Press pumps the queue before it returns, so the focus has already moved when FocusId reads
      // it. The walk starts at the current focus, and that starting id is not part of the result.
      Press(dialog, VK_TAB, shift);
      ids.push_back(FocusId());
    }
    return ids;
  }
  // The dialog codes the recording controls answer, by control id.
  std::map<int, LRESULT> codes;
  void AnswerCodes() {
    // The handler captures the fixture and looks in `codes` at the moment of asking, so a test may
    // fill or change the map before or after this call. It must not run once the fixture is gone.
    CurrentHandler() = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // Leaving everything else unanswered keeps the controls' usual handling of focus, keys and
      // characters.
      if (message != WM_GETDLGCODE) return std::nullopt;
      const auto it = codes.find(GetDlgCtrlID(hwnd));
      // A control with no entry answers 0: it asks for no key and is no button, so the dialog
      // handles its keys.
      return it == codes.end() ? 0 : it->second;
    };
  }
};

// Items 2 (disabled), 3 (no tab stop) and 4 (hidden) drop out, which leaves the ring 1, 5, 6.
TEST_F(DialogKeysTest, TabAndShiftTabVisitReachableTabStopsAndWrap) {
  const HWND dialog = Popup({{.style = kTab, .id = 1},
                             {.style = kTab | WS_DISABLED, .id = 2},
                             {.style = WS_VISIBLE, .id = 3},
                             {.style = WS_TABSTOP, .id = 4},  // hidden
                             {.style = kTab, .id = 5},
                             {.style = kTab, .id = 6}});
  ASSERT_NE(dialog, nullptr);
  SetFocus(GetDlgItem(dialog, 1));
  // From 1, four Tabs give 5, 6, then wrap to 1 and reach 5 again. The next walk goes on from that
  // 5 without resetting the focus.
  EXPECT_EQ(TabWalk(dialog, 4), (std::vector<int>{5, 6, 1, 5}));
  // Backwards from 5 the ring gives 1, wraps to 6, then 5 and 1, so both ends are crossed in both
  // directions.
  EXPECT_EQ(TabWalk(dialog, 4, true), (std::vector<int>{1, 6, 5, 1}));
  // The keys were the dialog's: the control never saw a Tab, nor its character.
  for (const Received& r : Only({WM_KEYDOWN, WM_CHAR})) EXPECT_NE(r.wParam, static_cast<WPARAM>(VK_TAB));
}

// WS_GROUP opens a group that runs up to the next item with that style: here 1 to 4, and 5 to 6.
// Item 3 is disabled, and items 2 and 4 are no tab stops, which the arrows ignore.
TEST_F(DialogKeysTest, ArrowsMoveWithinTheGroupOnly) {
  const HWND dialog = Popup({{.style = kTab | WS_GROUP, .id = 1},
                             {.style = WS_VISIBLE, .id = 2},
                             {.style = WS_VISIBLE | WS_DISABLED, .id = 3},
                             {.style = WS_VISIBLE, .id = 4},
                             {.style = kTab | WS_GROUP, .id = 5},
                             {.style = WS_VISIBLE, .id = 6}});
  ASSERT_NE(dialog, nullptr);
  SetFocus(GetDlgItem(dialog, 1));
  const struct {
    UINT vk;
    // Down and Right go forward, Up and Left go back. From 1 the path is 2, then 4 past the
    // disabled 3, then round to 1. Backwards it is 4, 2, 1.
    int expected;
  } steps[] = {{VK_DOWN, 2}, {VK_RIGHT, 4}, {VK_DOWN, 1}, {VK_UP, 4}, {VK_LEFT, 2}, {VK_UP, 1}};
  // Each step starts where the one before left the focus, so one wrong move also upsets the steps
  // after it. The key in the message shows the first that failed.
  for (const auto& step : steps) {
    Press(dialog, step.vk);
    EXPECT_EQ(FocusId(), step.expected) << "after key " << step.vk;
  }
  // The last group ends with the dialog's items. Down from 6 must return to 5 and not run on to 1,
  // the first item of the dialog.
  SetFocus(GetDlgItem(dialog, 5));
  Press(dialog, VK_DOWN);
  EXPECT_EQ(FocusId(), 6);
  Press(dialog, VK_DOWN);
  EXPECT_EQ(FocusId(), 5);
}

// Four presses build one command list: Enter with no default set, Escape, Enter with a default id,
// and Enter on a focused button. The log is never cleared in between, so the order of the ids is
// checked too.
TEST_F(DialogKeysTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  const HWND dialog = Popup({{.style = kTab, .id = 1}, {.style = kTab, .id = 7}, {.style = kTab, .id = 9}});
  ASSERT_NE(dialog, nullptr);
  SetFocus(GetDlgItem(dialog, 1));
  AnswerCodes();

  Press(dialog, VK_RETURN);  // no default button: IDOK
  Press(dialog, VK_ESCAPE);
  // The dialog keeps the id itself. DM_GETDEFID returns it in the low word with DC_HASDEFID in the
  // high word, which tells a stored id from none.
  SendMessageW(dialog, DM_SETDEFID, 7, 0);
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(7, DC_HASDEFID));
  Press(dialog, VK_RETURN);
  // A focused push button is pressed itself.
  codes[9] = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  // The default id is still 7 here. That Enter now yields 9 shows that a focused button comes
  // before the stored default.
  SetFocus(GetDlgItem(dialog, 9));
  Press(dialog, VK_RETURN);
  EXPECT_EQ(Commands(), (std::vector<int>{IDOK, IDCANCEL, 7, 9}));
  for (const Received& r : DialogLog()) {
    if (r.message != WM_COMMAND) continue;
    EXPECT_EQ(HIWORD(static_cast<DWORD>(r.wParam)), BN_CLICKED);
    // The command carries the control's handle beside its id. No item has the id IDCANCEL here, so
    // for Escape both sides are null: the command is sent even without such a button.
    EXPECT_EQ(reinterpret_cast<HWND>(r.lParam), GetDlgItem(dialog, LOWORD(static_cast<DWORD>(r.wParam))));
  }
}

// No DM_SETDEFID is sent here, so the id 12 can come just from that control's DLGC_DEFPUSHBUTTON
// answer. Without it, Enter would give IDOK as in the test above.
TEST_F(DialogKeysTest, TheDefaultPushButtonIsFoundByItsDialogCode) {
  const HWND dialog = Popup({{.style = kTab, .id = 1}, {.style = kTab, .id = 12}});
  ASSERT_NE(dialog, nullptr);
  codes[12] = DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  // The codes are answered only after the dialog exists, so the button has to be found later than
  // at creation.
  AnswerCodes();
  // The focus is on a control that answers 0, which keeps the rule for a focused push button out
  // of this test.
  SetFocus(GetDlgItem(dialog, 1));
  Press(dialog, VK_RETURN);
  EXPECT_EQ(Commands(), (std::vector<int>{12}));
}

struct WantCase {
  // CaseName turns this into the end of the test's name, so it must be unique in the suite and
  // made of letters, digits or underscores.
  const char* name;
  LRESULT code;
  UINT vk;
};

// Adding the parameter interface to the existing fixture keeps Popup, `codes` and AnswerCodes
// usable in parameterised tests.
class DialogWantsTest : public DialogKeysTest, public ::testing::WithParamInterface<WantCase> {};

TEST_P(DialogWantsTest, AControlAskingForAKeyGetsItAndTheDialogDoesNothing) {
  // Item 2 is a tab stop and, having no WS_GROUP, also in item 1's group. Tab or Down would move
  // the focus there if the dialog took the key, while Enter or Escape would show up as a command.
  const HWND dialog = Popup({{.style = kTab | WS_GROUP, .id = 1}, {.style = kTab, .id = 2}});
  ASSERT_NE(dialog, nullptr);
  codes[1] = GetParam().code;
  AnswerCodes();
  SetFocus(GetDlgItem(dialog, 1));
  // Clearing after SetFocus makes the first WM_GETDLGCODE and WM_KEYDOWN in the log those of the
  // press below.
  Log().clear();
  Press(dialog, GetParam().vk);
  EXPECT_EQ(FocusId(), 1);
  EXPECT_TRUE(Commands().empty());
  const auto keys = Only({WM_KEYDOWN});
  // Exactly one key-down means the dialog passed the key on once and did not leave it to be
  // dispatched again by the message loop.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].hwnd, GetDlgItem(dialog, 1));
  EXPECT_EQ(keys[0].wParam, GetParam().vk);
  // WM_GETDLGCODE was asked with the key and the message.
  const auto asked = Only({WM_GETDLGCODE});
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].wParam, GetParam().vk);
  // The lParam is the address of the MSG being decided on. It is compared with null and not
  // followed, as that message is gone by now.
  EXPECT_NE(asked[0].lParam, 0);
}

// The narrow codes are paired with the key they cover. DLGC_WANTALLKEYS is tried with Tab, Enter
// and Escape, which the dialog would otherwise use in three different ways.
INSTANTIATE_TEST_SUITE_P(Codes, DialogWantsTest,
                         ::testing::Values(WantCase{"WantTab", DLGC_WANTTAB, VK_TAB},
                                           WantCase{"WantArrows", DLGC_WANTARROWS, VK_DOWN},
                                           WantCase{"AllKeysTab", DLGC_WANTALLKEYS, VK_TAB},
                                           WantCase{"AllKeysEnter", DLGC_WANTALLKEYS, VK_RETURN},
                                           WantCase{"AllKeysEscape", DLGC_WANTALLKEYS, VK_ESCAPE}),
                         CaseName);

TEST_F(DialogKeysTest, TabCharacterReachesOnlyAControlThatWantsIt) {
  const HWND dialog = Popup({{.style = kTab, .id = 1}, {.style = kTab, .id = 2}});
  ASSERT_NE(dialog, nullptr);
  AnswerCodes();
  // The braces need a single element type, so zero is written as LRESULT{0} to match the DLGC_
  // constants.
  for (LRESULT code : {LRESULT{0}, DLGC_WANTCHARS, DLGC_WANTTAB}) {
    SCOPED_TRACE(code);
    codes[1] = code;
    SetFocus(GetDlgItem(dialog, 1));
    Log().clear();
    // The message is built by hand and handed straight to the dialog, so no Tab key-down comes
    // first to move the focus away from control 1.
    MSG msg{GetDlgItem(dialog, 1), WM_CHAR, u'\t', 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dialog, &msg));
    // With code 0 the tab character is taken and dropped: the call returns TRUE, yet the control
    // sees nothing. Either of the other codes delivers it once.
    EXPECT_EQ(Only({WM_CHAR}).size(), code == 0 ? 0u : 1u);
  }
  // Other characters always go to the control, and messages of other windows are not taken.
  codes[1] = 0;
  Log().clear();
  MSG letter{GetDlgItem(dialog, 1), WM_CHAR, u'a', 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageW(dialog, &letter));
  EXPECT_EQ(Only({WM_CHAR}).size(), 1u);
  const Window other(TopLevel({0, 0, 10, 10}));
  MSG elsewhere{other, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  // FALSE leaves the message to the caller, which then dispatches it itself as PumpDialog does.
  // Had the dialog taken this Tab, another window's key would have moved its focus.
  EXPECT_FALSE(IsDialogMessageW(dialog, &elsewhere));
}

// TRUE means that the dialog has already dispatched the message, so a loop that trusts the result
// must not dispatch it a second time.
TEST_F(DialogKeysTest, OtherMessagesForTheDialogAreDispatchedAndTaken) {
  const HWND dialog = Popup({{.style = kTab, .id = 1}});
  ASSERT_NE(dialog, nullptr);
  const HWND control = GetDlgItem(dialog, 1);
  Log().clear();
  for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_KEYUP, WM_APP}) {
    MSG msg{control, message, 0, MAKELPARAM(2, 3), 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dialog, &msg)) << message;
  }
  std::vector<UINT> got;
  for (const Received& r : Log()) {
    // The dialog may ask for the control's code along the way. Such questions are no deliveries
    // and are left out of the comparison.
    if (r.hwnd == control && r.message != WM_GETDLGCODE) got.push_back(r.message);
  }
  // Comparing the whole list catches a message lost, doubled or out of order.
  EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_KEYUP, WM_APP}));
}

TEST_F(DialogKeysTest, TabsWalkIntoAChildDialogThatIsAControlParent) {
  TemplateBuilder outer(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  outer.Item({.style = kTab, .id = 1});
  const HWND dialog = Create(outer);
  ASSERT_NE(dialog, nullptr);
  // DS_CONTROL makes the page a control parent, so Tab goes through its items as if they belonged
  // to the outer dialog.
  TemplateBuilder page(WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 20, 200, 80);
  page.Font(8, u"Arial").Item({.style = kTab, .id = 21}).Item({.style = kTab, .id = 22});
  const HWND inner = Create(page, dialog);
  ASSERT_NE(inner, nullptr);
  SetFocus(GetDlgItem(dialog, 1));
  // The keys always go through the outer dialog. From 1 the walk enters the page at 21, passes 22
  // and leaves it for 1.
  EXPECT_EQ(TabWalk(dialog, 3), (std::vector<int>{21, 22, 1}));
  // Going backwards from 1 must enter the page at its last stop, 22, and not at its first.
  Press(dialog, VK_TAB, true);
  EXPECT_EQ(FocusId(), 22);
  EXPECT_EQ(GetParent(GetFocus()), inner);
  // A hidden page is passed over.
  ShowWindow(inner, SW_HIDE);
  SetFocus(GetDlgItem(dialog, 1));
  // Items 21 and 22 still have WS_VISIBLE themselves, so the walk has to notice that the page
  // holding them is hidden. Item 1 is then the sole stop and Tab comes back to it.
  Press(dialog, VK_TAB);
  EXPECT_EQ(FocusId(), 1);
}

TEST_F(DialogKeysTest, EnterThatDestroysTheDialogEndsCleanly) {
  // The handler is set before the dialog is created and destroys it from inside the WM_COMMAND,
  // while IsDialogMessageW is still working on the Enter key.
  CurrentDialogHandler() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
    if (message == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDOK) {
      DestroyWindow(hwnd);
      return TRUE;
    }
    return std::nullopt;
  };
  const HWND dialog = Popup({{.style = kTab, .id = 1}});
  ASSERT_NE(dialog, nullptr);
  SetFocus(GetDlgItem(dialog, 1));
  // Press queues the key-up before it pumps, so that message is still waiting when the dialog
  // goes. PumpDialog tests IsWindow before each message for this reason.
  Press(dialog, VK_RETURN);
  EXPECT_FALSE(IsWindow(dialog));
  // The log holds copies of the messages, so the command can still be read after the window is
  // gone.
  EXPECT_EQ(Commands(), (std::vector<int>{IDOK}));
}

// A control that tells its parent of a key and then goes on with its own window, which the
// parent destroyed meanwhile.
LRESULT CALLBACK NotifyingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_SPACE) {
    // SendMessageW returns only after the parent has handled the command. By then `hwnd` may name
    // a destroyed window.
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
    // These calls use the handle after the notification on purpose: text, repaint and default
    // handling must all put up with a window that no longer exists.
    SetWindowTextW(hwnd, u"after");
    InvalidateRect(hwnd, nullptr, TRUE);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Real control classes are used here, since the mnemonic comes from the title and its effect
// depends on the kind of control: label, edit box, push button or check box.
TEST_F(DialogKeysTest, MnemonicsReachTheirControls) {
  const HWND dialog = Popup({{.style = WS_VISIBLE, .id = 1, .cls = u"Static", .title = u"&Name:"},
                             {.style = kTab | WS_BORDER, .id = 2, .cls = u"Edit"},
                             {.style = kTab | BS_PUSHBUTTON, .id = 3, .cls = u"Button", .title = u"&Add"},
                             {.style = kTab | BS_AUTOCHECKBOX, .id = 4, .cls = u"Button", .title = u"&Check"},
                             {.style = kTab | BS_PUSHBUTTON, .id = 5, .cls = u"Button", .title = u"A&&B"}});
  ASSERT_NE(dialog, nullptr);
  const HWND top = GetAncestor(dialog, GA_ROOT);
  // Alt down is left in the queue until Press pumps, so the messages run in the order Alt down,
  // key down, key up, Alt up.
  auto alt = [&](UINT vk) {
    FeedKey(top, VK_MENU, true);
    Press(dialog, vk);
    FeedKey(top, VK_MENU, false);
    PumpDialog(dialog);
  };
  // In the first case Alt+N matches the label, which takes no focus itself, so the edit box after
  // it gets it. Plain A types text when the edit box has the focus but presses Add when a button
  // has it. In the last case "A&&B" holds a literal ampersand, so Alt+B does nothing.
  const struct {
    const char* name;
    int focusBefore;
    bool withAlt;
    UINT key;
    int focusAfter;
    std::vector<int> commands;
    std::u16string editText;
  } cases[] = {
      {"a label hands the focus on", 3, true, 'N', 2, {}, u""},
      {"a letter typed into an edit box stays text", 2, false, 'A', 2, {}, u"a"},
      {"Alt presses the button and leaves the focus", 2, true, 'A', 2, {3}, u""},
      {"without Alt from a button", 5, false, 'A', 5, {3}, u""},
      {"a check box takes the focus and toggles", 3, false, 'C', 4, {4}, u""},
      {"a doubled ampersand is no mnemonic", 3, true, 'B', 3, {}, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text and the check mark are reset for each case, so the cases don't depend on their
    // order.
    SetDlgItemTextW(dialog, 2, u"");
    SendDlgItemMessageW(dialog, 4, BM_SETCHECK, BST_UNCHECKED, 0);
    SetFocus(GetDlgItem(dialog, c.focusBefore));
    // Resetting the edit box and moving the focus send notifications of their own, so the log is
    // emptied after them and just before the key.
    DialogLog().clear();
    if (c.withAlt) {
      alt(c.key);
    } else {
      Press(dialog, c.key);
    }
    EXPECT_EQ(FocusId(), c.focusAfter);
    std::vector<int> commands;
    for (int id : Commands()) {
      if (id != 2) commands.push_back(id);  // the edit box's own EN_ notifications
    }
    EXPECT_EQ(commands, c.commands);
    char16_t text[16] = {};
    GetDlgItemTextW(dialog, 2, text, 16);
    EXPECT_EQ(std::u16string(text), c.editText);
    // C is the one key here that toggles the check box. In the other cases it must still be as it
    // was reset.
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4, BM_GETCHECK, 0, 0), c.key == 'C' ? BST_CHECKED : BST_UNCHECKED);
  }
}

// The command travels from the control to its dialog, which destroys both, and then control
// returns into NotifyingProc for the rest of its key handling.
TEST_F(DialogKeysTest, ANotificationWhoseParentDestroysTheControlDoesNotCrash) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = NotifyingProc;
  wc.lpszClassName = u"DialogTestNotifier";
  // The class must be registered before Popup, because the template names it and the dialog
  // creates the control from that name.
  RegisterClassExW(&wc);
  CurrentDialogHandler() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
    // The 3 is the control's id from the template below, which NotifyingProc puts in the low word
    // of the command.
    if (message == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == 3) {
      DestroyWindow(hwnd);
      return TRUE;
    }
    return std::nullopt;
  };
  const HWND dialog = Popup({{.style = kTab, .id = 3, .cls = u"DialogTestNotifier"}});
  ASSERT_NE(dialog, nullptr);
  const HWND control = GetDlgItem(dialog, 3);
  SetFocus(control);
  Press(dialog, VK_SPACE);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(control));
  // Destroying the focused control must not leave its dead handle behind as the focus.
  EXPECT_EQ(GetFocus(), nullptr);
  // Draws out anything still queued after the windows have gone. Reaching the end without a crash
  // is part of the test.
  Pump();
}

}  // namespace
}  // namespace vantrel::user::test
