// The windows read as the front ends see them: a real top-level window of this thread and its
// check box, and a drawing log kept whole however long the window keeps painting.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/app/window_view.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {
namespace {

void Pump() {
  MSG msg{};
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class WindowWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = CreateWindowExW(0, WC_STATICW, u"Top", WS_POPUP | WS_VISIBLE, 40, 30, 200, 100, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(top_, nullptr);
    check_ = CreateWindowExW(0, WC_BUTTONW, u"Keep", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 6, 80, 20, top_,
                             reinterpret_cast<HMENU>(static_cast<LONG_PTR>(7)), nullptr, nullptr);
    ASSERT_NE(check_, nullptr);
  }
  void TearDown() override { DestroyWindow(top_); }

  // The windows after the queue has been pumped.
  std::vector<WindowView> ReadSettled() {
    Pump();
    return watch_.Read();
  }

  HWND top_ = nullptr;
  HWND check_ = nullptr;
  WindowWatch watch_;
};

TEST_F(WindowWatchTest, AWindowAndItsControlsAreReadWithTheirStateAndDrawing) {
  watch_.Watch(top_);
  SendMessageW(check_, BM_SETCHECK, BST_CHECKED, 0);
  SetFocus(check_);
  const std::vector<WindowView> windows = ReadSettled();
  ASSERT_EQ(windows.size(), 2u);
  const WindowView& top = windows[0];
  EXPECT_EQ(top.parent, -1);
  EXPECT_EQ(top.text, u"Top");
  EXPECT_EQ(top.rect.left, 40);
  EXPECT_EQ(top.rect.right, 240);
  EXPECT_EQ(top.checked, std::nullopt) << "a static has no check state";
  ASSERT_NE(top.pixels, nullptr);
  EXPECT_EQ(top.pixels->width, 200);
  const WindowView& check = windows[1];
  EXPECT_EQ(check.parent, 0);
  EXPECT_EQ(check.className, u"Button");
  EXPECT_EQ(check.id, 7);
  EXPECT_EQ(check.text, u"Keep");
  EXPECT_TRUE(check.visible && check.enabled && check.focused);
  EXPECT_EQ(check.checked, std::optional<bool>(true));
  // From the top-level window's corner, not the screen's.
  EXPECT_EQ(check.rect.left, 5);
  EXPECT_EQ(check.rect.top, 6);
  EXPECT_EQ(check.rect.right, 85);
  EXPECT_EQ(check.rect.bottom, 26);
  // The check box's text, drawn at its place in the window.
  bool keep = false;
  for (const gdi::DrawCall& call : top.drawn)
    keep = keep || ((call.op == gdi::DrawOp::DrawText || call.op == gdi::DrawOp::TextOut) && call.text == u"Keep" &&
                    call.origin.x == 5 && call.origin.y == 6);
  EXPECT_TRUE(keep);
}

TEST_F(WindowWatchTest, AWindowSeenLateOrLoggedTooLongIsRepaintedWholeIntoAFreshLog) {
  Pump();  // painted before anyone watched
  const std::vector<gdi::DrawCall> late = watch_.Read().front().drawn;
  const std::size_t whole = late.size();
  ASSERT_GT(whole, 0u) << "repainted at once";
  EXPECT_TRUE(std::any_of(late.begin(), late.end(), [](const gdi::DrawCall& call) { return call.text == u"Keep"; }))
      << "the children too";
  EXPECT_EQ(ReadSettled().front().drawn.size(), whole) << "and nothing painted twice";

  // Each paint logs a call at least.
  for (std::size_t i = 0; i <= WindowWatch::kMaxDrawnCalls; ++i) {
    InvalidateRect(check_, nullptr, TRUE);
    UpdateWindow(check_);
  }
  // Read afresh: the whole picture again, no more.
  EXPECT_EQ(watch_.Read().front().drawn.size(), whole);
}

TEST_F(WindowWatchTest, AHiddenWindowIsNotShown) {
  ShowWindow(top_, SW_HIDE);
  EXPECT_TRUE(ReadSettled().empty());
}

}  // namespace
}  // namespace vantrel::sidebar
