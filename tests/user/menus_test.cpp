// Pop-up menus: items, check marks, and TrackPopupMenu through the front end's picker.
#include <string>

#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

// A menu: "&Invert" (id 100), a separator, "Refresh" (id 101, greyed), "Remove" (id 102).
class Menus : public UserTest {
 protected:
  // Each test gets a fresh menu whose positions the tests rely on: 0 is 100, 1 the separator, 2 is
  // 101 and 3 is 102. The asserts stop a test from running on a half-built menu.
  void SetUp() override {
    UserTest::SetUp();
    menu_ = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 100, u"&Invert"));
    ASSERT_TRUE(AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING | MF_GRAYED, 101, u"Refresh"));
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 102, u"Remove"));
  }
  // The picker is reset because a test may have set one that captures its own locals, which are
  // gone by now. menu_ may be null here, when a test has destroyed the menu itself.
  void TearDown() override {
    SetMenuPicker(nullptr);
    DestroyMenu(menu_);
    UserTest::TearDown();
  }
  // Reads an item by id or by position, as flags say. The buffer holds 31 characters and the
  // terminator, so longer texts would come back cut.
  std::u16string Text(UINT item, UINT flags) {
    WCHAR text[32];
    GetMenuStringW(menu_, item, text, 32, flags);
    return text;
  }
  HMENU menu_ = nullptr;
};

TEST_F(Menus, ItemsReadBackAsBuilt) {
  EXPECT_EQ(GetMenuItemCount(menu_), 4);
  EXPECT_EQ(GetMenuItemID(menu_, 0), 100u);
  EXPECT_EQ(GetMenuItemID(menu_, 1), 0u);  // a separator
  // Past the last position the id is all ones, which keeps a missing item apart from a separator's
  // 0.
  EXPECT_EQ(GetMenuItemID(menu_, 9), 0xFFFFFFFFu);
  EXPECT_EQ(Text(100, MF_BYCOMMAND), u"&Invert");
  EXPECT_EQ(Text(3, MF_BYPOSITION), u"Remove");
  // With no buffer the call gives the length to allocate for, without the terminator: "Refresh" is
  // 7.
  EXPECT_EQ(GetMenuStringW(menu_, 101, nullptr, 0, MF_BYCOMMAND), 7);
  WCHAR shortBuffer[4];
  // A buffer of four holds three characters and the terminator, and the result counts what was
  // copied, not the full 7.
  EXPECT_EQ(GetMenuStringW(menu_, 101, shortBuffer, 4, MF_BYCOMMAND), 3);
  EXPECT_EQ(std::u16string(shortBuffer), u"Ref");
  EXPECT_EQ(GetMenuState(menu_, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(menu_, 101, MF_BYCOMMAND), MF_GRAYED);

  // Inserting by command puts the new item in front of the one with that id, so 103 takes position
  // 3 and "Remove" moves to 4.
  ASSERT_TRUE(InsertMenuW(menu_, 102, MF_BYCOMMAND | MF_STRING, 103, u"Before remove"));
  EXPECT_EQ(GetMenuItemID(menu_, 3), 103u);
  EXPECT_EQ(GetMenuItemID(menu_, 4), 102u);
}

TEST_F(Menus, CheckMenuItemReturnsThePreviousState) {
  struct Step {
    UINT item;
    UINT flags;
    DWORD previous;
  };
  // The steps share one menu, so each expected value depends on those before it: 100 is checked
  // twice, then unchecked as position 0, which reports MF_CHECKED. The last two name no item and
  // must give all ones.
  const Step steps[] = {
      {100, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED},
      {100, MF_BYCOMMAND | MF_CHECKED, MF_CHECKED},
      {0, MF_BYPOSITION | MF_UNCHECKED, MF_CHECKED},
      {3, MF_BYPOSITION | MF_CHECKED, MF_UNCHECKED},
      {555, MF_BYCOMMAND | MF_CHECKED, 0xFFFFFFFFu},
      {9, MF_BYPOSITION | MF_CHECKED, 0xFFFFFFFFu},
  };
  for (const Step& s : steps) EXPECT_EQ(CheckMenuItem(menu_, s.item, s.flags), s.previous) << s.item;
  EXPECT_EQ(GetMenuState(menu_, 100, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(menu_, 102, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
}

TEST_F(Menus, CommandsAreFoundInSubmenus) {
  const HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 200, u"Deep");
  ASSERT_TRUE(AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More"));
  EXPECT_EQ(CheckMenuItem(menu_, 200, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(sub, 0, MF_BYPOSITION), MF_CHECKED);
  // For an item with a submenu the high byte holds the submenu's item count, here 1, and the low
  // byte the flags.
  EXPECT_EQ(GetMenuState(menu_, 4, MF_BYPOSITION), (1u << 8) | MF_POPUP);
  // An item that opens a submenu has no command id, so it answers like a missing one.
  EXPECT_EQ(GetMenuItemID(menu_, 4), 0xFFFFFFFFu);
  EXPECT_EQ(GetSubMenu(menu_, 4), sub);

  DestroyMenu(menu_);  // takes its submenus with it
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_EQ(GetMenuItemCount(menu_), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  // The handle is already dead, so TearDown must not be given it again.
  menu_ = nullptr;
}

TEST_F(Menus, TrackPopupMenuAsksThePicker) {
  Window owner(MessageOnly());
  std::u16string shown;
  POINT where{};
  // The picker stands in for the user: it notes what it was shown and picks "Remove".
  SetMenuPicker([&](HMENU menu, POINT at, HWND) -> UINT {
    WCHAR text[32];
    GetMenuStringW(menu, 0, text, 32, MF_BYPOSITION);
    shown = text;
    where = at;
    return 102;
  });
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON, 40, 50, 0, owner, nullptr), 102);
  EXPECT_EQ(shown, u"&Invert");
  EXPECT_EQ(where.x, 40);
  EXPECT_EQ(where.y, 50);
  // Counted before the second call below, which passes TPM_NONOTIFY.
  EXPECT_EQ(Only({WM_INITMENUPOPUP}).size(), 1u);

  // Without TPM_RETURNCMD the choice comes as WM_COMMAND.
  ASSERT_TRUE(TrackPopupMenuEx(menu_, TPM_NONOTIFY, 0, 0, owner, nullptr));
  MSG msg;
  // The command is posted, not sent, so it has to be taken from the queue. The high word of wParam
  // is 0 for a menu.
  ASSERT_TRUE(PeekMessageW(&msg, owner, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(msg.wParam, MAKEWPARAM(102, 0));
}

TEST_F(Menus, UnusableChoicesAndTheDefaultPickerChooseNothing) {
  Window owner(MessageOnly());
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);  // the default
  for (UINT choice : {101u, 999u}) {                                           // greyed, missing
    SetMenuPicker([choice](HMENU, POINT, HWND) { return choice; });
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0) << choice;
  }
  // The picker still returns 999 from the loop's last round. Without TPM_RETURNCMD the result
  // tells that the menu was tracked, not that something was chosen, so it is true though no
  // WM_COMMAND follows.
  ASSERT_TRUE(TrackPopupMenu(menu_, 0, 0, 0, 0, owner, nullptr));
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_FALSE(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x77)),
                              nullptr));
}

}  // namespace
}  // namespace vantrel::user::test
