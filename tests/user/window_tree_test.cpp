// Creating and destroying windows, the window tree, geometry, text and bad handles.
#include <string>

#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

using WindowTree = UserTest;

TEST_F(WindowTree, DestroyReachesParentBeforeChildrenAndEndsWithTheParentsNcDestroy) {
  const HWND parent = TopLevel({0, 0, 200, 200});
  const HWND first = Child(parent, 1, {0, 0, 50, 50});
  const HWND grandchild = Child(first, 3, {0, 0, 10, 10});
  const HWND second = Child(parent, 2, {60, 0, 110, 50});
  // Starts true and is only ever and-ed, so one dead handle in any message keeps it false.
  bool aliveDuringDestroy = true;
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_DESTROY || message == WM_NCDESTROY) aliveDuringDestroy = aliveDuringDestroy && IsWindow(hwnd);
    return std::nullopt;
  };
  Log().clear();

  ASSERT_TRUE(DestroyWindow(parent));

  // WM_DESTROY runs from the top down, finishing the branch of first before it turns to second.
  // WM_NCDESTROY runs from the bottom up, so a parent gets its last message after all its
  // descendants have had theirs.
  const std::vector<Received> expected = {
      {parent, WM_DESTROY, 0, 0},       {first, WM_DESTROY, 0, 0},       {grandchild, WM_DESTROY, 0, 0},
      {second, WM_DESTROY, 0, 0},       {grandchild, WM_NCDESTROY, 0, 0}, {first, WM_NCDESTROY, 0, 0},
      {second, WM_NCDESTROY, 0, 0},     {parent, WM_NCDESTROY, 0, 0}};
  EXPECT_EQ(Only({WM_DESTROY, WM_NCDESTROY}), expected);
  // This looks at the whole log and not only the two filtered messages: nothing may follow the
  // parent's WM_NCDESTROY.
  EXPECT_EQ(Log().back(), (Received{parent, WM_NCDESTROY, 0, 0}));
  EXPECT_TRUE(aliveDuringDestroy);
  for (HWND hwnd : {parent, first, grandchild, second}) EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTree, DeadAndMadeUpHandlesFailCleanly) {
  const HWND dead = TopLevel({0, 0, 10, 10});
  DestroyWindow(dead);
  // Each entry returns true when its call failed in the way that function reports failure: FALSE,
  // null, 0 or an empty text.
  struct Call {
    const char* name;
    std::function<bool(HWND)> fails;
  };
  RECT r;
  POINT p{};
  // Starts non-empty, so the first failing GetWindowTextW has to write the terminator itself.
  WCHAR text[8] = u"x";
  const Call calls[] = {
      {"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }},
      {"GetParent", [](HWND h) { return GetParent(h) == nullptr; }},
      {"GetWindowRect", [&](HWND h) { return !GetWindowRect(h, &r); }},
      {"ClientToScreen", [&](HWND h) { return !ClientToScreen(h, &p); }},
      {"SetWindowPos", [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 1, 1, 0); }},
      {"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }},
      {"SetWindowTextW", [](HWND h) { return !SetWindowTextW(h, u"a"); }},
      {"GetWindowTextW", [&](HWND h) { return GetWindowTextW(h, text, 8) == 0 && text[0] == u'\0'; }},
      {"GetWindowLongPtrW", [](HWND h) { return GetWindowLongPtrW(h, GWL_STYLE) == 0; }},
      {"SetWindowLongPtrW", [](HWND h) { return SetWindowLongPtrW(h, GWLP_USERDATA, 1) == 0; }},
      {"SendMessageW", [](HWND h) { return SendMessageW(h, WM_USER, 0, 0) == 0; }},
      {"PostMessageW", [](HWND h) { return !PostMessageW(h, WM_USER, 0, 0); }},
      {"SetPropW", [](HWND h) { return !SetPropW(h, u"p", h); }},
      {"SetTimer", [](HWND h) { return SetTimer(h, 1, 10, nullptr) == 0; }},
      {"InvalidateRect", [](HWND h) { return !InvalidateRect(h, nullptr, TRUE); }},
  };
  // One handle was valid once, one was never given out, and HWND_MESSAGE is only a marker for the
  // parent argument of CreateWindowExW.
  for (HWND bad : {dead, reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1234)), HWND_MESSAGE}) {
    EXPECT_FALSE(IsWindow(bad));
    for (const Call& call : calls) {
      // Cleared before each call, so an error left by the previous one cannot pass for this one's.
      SetLastError(0);
      EXPECT_TRUE(call.fails(bad)) << call.name;
      EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << call.name;
    }
  }
}

TEST_F(WindowTree, CreationSendsNcCreateThenCreateWithTheCreateStruct) {
  int param = 0;
  std::u16string name;
  void* seenParam = nullptr;
  CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_CREATE) {
      // The structure is read only while WM_CREATE is being handled, so the name is copied into a
      // string.
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      seenParam = cs->lpCreateParams;
      name = cs->lpszName;
    }
    return std::nullopt;
  };
  Window hwnd(CreateWindowExW(0, kClass, u"Named", WS_OVERLAPPED, 5, 6, 70, 80, nullptr, nullptr, nullptr, &param));
  ASSERT_NE(hwnd.get(), nullptr);
  const auto order = Only({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE});
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0].message, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(order[1].message, static_cast<UINT>(WM_CREATE));
  // On creation WM_SIZE comes before WM_MOVE. This window has no frame, so its client size is the
  // full 70 by 80 and its client origin is the 5, 6 asked for.
  EXPECT_EQ(order[2].lParam, MAKELPARAM(70, 80));
  EXPECT_EQ(order[3].lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(seenParam, &param);
  EXPECT_EQ(name, u"Named");
  WCHAR text[16];
  EXPECT_EQ(GetWindowTextW(hwnd, text, 16), 5);
  EXPECT_EQ(std::u16string(text), u"Named");
}

TEST_F(WindowTree, CreationRefusedByTheProcedureLeavesNoWindow) {
  HWND refused = nullptr;
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_CREATE) return std::nullopt;
    // The handle already exists during WM_CREATE and is kept, since CreateWindowExW will return
    // null.
    refused = hwnd;
    // An answer of -1 to WM_CREATE calls the creation off.
    return -1;
  };
  EXPECT_EQ(TopLevel({0, 0, 10, 10}), nullptr);
  EXPECT_FALSE(IsWindow(refused));
  // A refused window still gets its WM_NCDESTROY, once, so a procedure can release what it set up
  // in WM_NCCREATE.
  EXPECT_EQ(Only({WM_NCDESTROY}).size(), 1u);
}

TEST_F(WindowTree, BadCreationArgumentsFailWithTheirErrors) {
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // A child style with no parent is refused before any window is made.
  EXPECT_EQ(CreateWindowExW(0, kClass, nullptr, WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST_F(WindowTree, ChildrenKeepCreationOrderAndAreFoundById) {
  Window parent(TopLevel({0, 0, 100, 100}));
  const HWND a = Child(parent, 201, {0, 0, 10, 10});
  const HWND b = Child(parent, 202, {0, 0, 10, 10});
  const HWND c = Child(parent, 203, {0, 0, 10, 10});

  // GW_CHILD is the front of the sibling order, and a new child joins at the back, so walking
  // forward gives a, b, c.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetDlgItem(parent, 202), b);
  EXPECT_EQ(GetDlgItem(parent, 299), nullptr);
  EXPECT_EQ(GetDlgCtrlID(c), 203);
  EXPECT_EQ(GetParent(b), parent.get());
  EXPECT_EQ(GetAncestor(b, GA_ROOT), parent.get());
  EXPECT_TRUE(IsChild(parent, c));

  // The two flags make the zero position and size ignored, so only the order changes, to c, a, b.
  ASSERT_TRUE(SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(parent, GW_CHILD), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
}

TEST_F(WindowTree, OwnedPopupReportsItsOwnerAndGoesFirst) {
  const HWND owner = TopLevel({0, 0, 50, 50});
  // For a WS_POPUP window the parent argument names an owner. The popup is not a child, yet
  // GetParent still reports the owner.
  const HWND popup = CreateWindowExW(0, kClass, nullptr, WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  Log().clear();
  DestroyWindow(owner);
  const auto destroys = Only({WM_DESTROY});
  ASSERT_EQ(destroys.size(), 2u);
  // The owner's destruction takes the popup with it, and the popup gets its WM_DESTROY first.
  EXPECT_EQ(destroys[0].hwnd, popup);
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowTree, ChildGeometryFollowsItsParent) {
  Window parent(TopLevel({100, 50, 400, 350}));
  const HWND child = Child(parent, 1, {10, 20, 60, 50});
  RECT r;
  ASSERT_TRUE(GetWindowRect(child, &r));
  // The child's rectangle is relative to the parent's client area at 100, 50: left 100 + 10, top
  // 50 + 20, right 100 + 60, bottom 50 + 50.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{110, 70, 160, 100}));
  ASSERT_TRUE(GetClientRect(child, &r));
  // Client coordinates start at 0, 0, so only the size of 50 by 30 is left.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 50, 30}));
  POINT p{1, 2};
  ClientToScreen(child, &p);
  // The child's origin on the screen is 110, 70, and the point 1, 2 is added to it.
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 72);
  ScreenToClient(parent, &p);
  // Going back through the parent takes off 100 and 50, which leaves the point relative to the
  // parent and not to the child.
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);

  Log().clear();
  ASSERT_TRUE(MoveWindow(child, 30, 40, 20, 10, TRUE));
  const auto sizeMove = Only({WM_SIZE, WM_MOVE});
  ASSERT_EQ(sizeMove.size(), 2u);
  // Only keeps the order of the log, not that of its arguments, so this shows that a later move
  // sends WM_MOVE first, the reverse of creation. The position is in parent coordinates.
  EXPECT_EQ(sizeMove[0], (Received{child, WM_MOVE, 0, MAKELPARAM(30, 40)}));
  EXPECT_EQ(sizeMove[1], (Received{child, WM_SIZE, SIZE_RESTORED, MAKELPARAM(20, 10)}));

  Log().clear();
  ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, 99, 98, SWP_NOSIZE | SWP_NOZORDER));
  GetWindowRect(child, &r);
  // SWP_NOSIZE makes the 99 and 98 ignored: the child keeps its 20 by 10 and lands on the parent's
  // origin.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{100, 50, 120, 60}));
  // A size that did not change is not announced.
  EXPECT_EQ(Only({WM_SIZE}).size(), 0u);
  EXPECT_EQ(Only({WM_MOVE}).size(), 1u);
}

TEST_F(WindowTree, VisibilityAndEnabledState) {
  Window parent(TopLevel({0, 0, 100, 100}, false));
  const HWND child = Child(parent, 1, {0, 0, 10, 10});
  EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
  Log().clear();
  // ShowWindow returns whether the window was visible before, not whether the call worked.
  EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  // Showing the parent makes the child visible too, but the child gets no message about it.
  EXPECT_EQ(Only({WM_SHOWWINDOW}), (std::vector<Received>{{parent, WM_SHOWWINDOW, TRUE, 0}}));
  EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(parent));

  // EnableWindow returns whether the window was disabled before, hence FALSE first and TRUE once
  // it has been disabled.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child));
}

TEST_F(WindowTree, MessageOnlyWindowIsNeverShownOrListed) {
  Window hidden(MessageOnly());
  ASSERT_NE(hidden.get(), nullptr);
  ShowWindow(hidden, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_EQ(GetParent(hidden), nullptr);
  const auto tops = TopLevelWindows();
  // TopLevelWindows leaves out message-only windows, so TearDown does not destroy them; a test has
  // to do that itself, as the Window holder does here.
  EXPECT_EQ(std::find(tops.begin(), tops.end(), hidden.get()), tops.end());
  EXPECT_EQ(WindowSurface(hidden), nullptr);
}

TEST_F(WindowTree, AnsiTextGoesThroughTheCodePage) {
  Window hwnd(MessageOnly());
  // In the code page byte 0xE9 is U+00E9 and byte 0x80 is the euro sign U+20AC, so six bytes
  // become six wide characters.
  ASSERT_TRUE(SetWindowTextA(hwnd, "Caf\xE9 \x80"));
  WCHAR wide[16];
  EXPECT_EQ(GetWindowTextW(hwnd, wide, 16), 6);
  EXPECT_EQ(std::u16string(wide), u"Caf\u00E9 \u20AC");
  EXPECT_EQ(GetWindowTextLengthA(hwnd), 6);
  char narrow[4];
  EXPECT_EQ(GetWindowTextA(hwnd, narrow, 4), 3);  // cut to fit, NUL-terminated
  EXPECT_EQ(std::string(narrow), "Caf");
}

TEST_F(WindowTree, ClassesAreLookedUpByModuleThenGlobalThenSystem) {
  // The test needs only a module handle that is not null, so a plain number will do.
  const auto module = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x5000));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = u"TreeTestShared";
  // The system class keeps 0 extra bytes and the module's class gets 8, so cbWndExtra tells below
  // which of the two a lookup found.
  ASSERT_NE(RegisterSystemClass(wc), 0);
  wc.hInstance = module;
  wc.cbWndExtra = 8;
  const ATOM local = RegisterClassExW(&wc);
  ASSERT_NE(local, 0);
  // The same name in the same module is refused, although the system class of that name was no
  // obstacle.
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  // Class names are compared without case, and the module's own class hides the system one.
  ASSERT_TRUE(GetClassInfoExW(module, u"treetestshared", &info));
  EXPECT_EQ(info.cbWndExtra, 8);
  ASSERT_TRUE(GetClassInfoExW(nullptr, u"TreeTestShared", &info));
  EXPECT_EQ(info.cbWndExtra, 0);  // another module sees the system class

  // The atom takes the place of the class name here, while GetClassNameW still gives the
  // registered name of 14 characters.
  Window w(CreateWindowExW(0, MAKEINTATOM(local), nullptr, 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, module, nullptr));
  ASSERT_NE(w.get(), nullptr);
  WCHAR name[32];
  EXPECT_EQ(GetClassNameW(w, name, 32), 14);
  EXPECT_FALSE(UnregisterClassW(u"TreeTestShared", module));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  // The class can go only after its last window. The holder w then finds its window dead and does
  // nothing.
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(u"TreeTestShared", module));
  EXPECT_FALSE(UnregisterClassW(u"TreeTestShared", nullptr));  // system classes stay
}

}  // namespace
}  // namespace vantrel::user::test
