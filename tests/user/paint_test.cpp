// Painting: WM_PAINT for an update region, its place behind posted messages, BeginPaint and
// EndPaint, the class background on the window's pixels, and child DCs.
#include "platform/gdi/drawing.h"
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

using Paint = UserTest;

// Compares the four edges exactly, so two empty rectangles at different places are not the same.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Paint, InvalidRegionMakesWmPaintUntilBeginPaintTakesIt) {
  Window hwnd(TopLevel({0, 0, 100, 80}));
  Pump();  // the first paint after showing
  MSG msg;
  ASSERT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

  const RECT dirty{10, 10, 30, 20};
  // The FALSE asks for no background erase; it comes back as ps.fErase in the handler below.
  ASSERT_TRUE(InvalidateRect(hwnd, &dirty, FALSE));
  RECT update;
  // FALSE here means the update region is read without erasing, and it stays as it was for the
  // peeks that follow.
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_TRUE(Same(update, dirty));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // still there: removing does not paint
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));

  RECT painted{};
  // Starts as TRUE so that the later EXPECT_FALSE can pass only if the handler ran and stored what
  // BeginPaint reported.
  BOOL erase = TRUE;
  CurrentHandler() = [&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    // BeginPaint is what empties the update region. A handler that answered WM_PAINT without it
    // would get the message again and again.
    EXPECT_NE(BeginPaint(h, &ps), nullptr);
    painted = ps.rcPaint;
    erase = ps.fErase;
    EndPaint(h, &ps);
    return 0;
  };
  // msg still holds the WM_PAINT of the second peek.
  DispatchMessageW(&msg);
  EXPECT_TRUE(Same(painted, dirty));
  EXPECT_FALSE(erase);
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Paint, PostedMessagesComeBeforeWmPaint) {
  Window hwnd(TopLevel({0, 0, 50, 50}));
  Pump();
  // The window is invalidated before the post, yet the post is read first: WM_PAINT waits until no
  // posted message is left.
  InvalidateRect(hwnd, nullptr, TRUE);
  PostMessageW(hwnd, WM_APP, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
}

TEST_F(Paint, HiddenAndMessageOnlyWindowsAreNotPainted) {
  Window hidden(TopLevel({0, 0, 50, 50}, false));
  Window messageOnly(MessageOnly());
  InvalidateRect(hidden, nullptr, TRUE);
  InvalidateRect(messageOnly, nullptr, TRUE);
  MSG msg;
  // The filter asks for WM_PAINT alone, so other messages from creating the windows cannot disturb
  // the result.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(GetDC(messageOnly), nullptr);
}

TEST_F(Paint, ParentsPaintBeforeTheChildrenTheyCover) {
  Window top(TopLevel({0, 0, 100, 100}));
  const HWND child = Child(top, 1, {10, 10, 40, 40});
  Pump();
  Log().clear();
  // Only the parent is invalidated, but the child inside the area has to be painted as well, and
  // after it, or the parent would draw over it.
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Only({WM_PAINT}), (std::vector<Received>{{top, WM_PAINT, 0, 0}, {child, WM_PAINT, 0, 0}}));
}

TEST_F(Paint, ClassBackgroundsFillTheWindowsPixels) {
  // The recording class paints COLOR_WINDOW + 1; this one a real brush of COLOR_BTNFACE.
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = u"PaintTestFace";
  RegisterClassW(&wc);
  Window top(TopLevel({0, 0, 60, 40}));
  // The child is 20 by 10 at (10, 5), so it covers columns 10 to 29 and rows 5 to 14. The checks
  // below take its first and last pixel and one step past it to the right and downwards.
  const HWND inner = CreateWindowExW(0, u"PaintTestFace", nullptr, WS_CHILD | WS_VISIBLE, 10, 5, 20, 10, top,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(inner, nullptr);
  Pump();

  const auto surface = WindowSurface(top);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->width, 60);
  ASSERT_EQ(surface->height, 40);
  constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
  constexpr std::uint32_t kFace = 0xFFD4D0C8u;
  EXPECT_EQ(surface->at(0, 0), kWhite);
  EXPECT_EQ(surface->at(59, 39), kWhite);
  EXPECT_EQ(surface->at(10, 5), kFace);
  EXPECT_EQ(surface->at(29, 14), kFace);
  EXPECT_EQ(surface->at(30, 14), kWhite);
  EXPECT_EQ(surface->at(29, 15), kWhite);
}

TEST_F(Paint, AChildDcStartsAtItsClientAreaAndStopsAtItsParents) {
  Window top(TopLevel({0, 0, 50, 50}));
  const HWND outer = Child(top, 1, {10, 10, 30, 30});
  // Child rectangles count from the parent: inner starts at 10 + 15 = 25 in top and would reach
  // 50, but outer ends at 30, which leaves pixels 25 to 29.
  const HWND inner = Child(outer, 2, {15, 15, 40, 40});  // sticks out of outer
  Pump();
  HDC dc = GetDC(inner);
  ASSERT_NE(dc, nullptr);
  // Far larger than inner on each side, so it is the DC's origin and clipping that decide which
  // pixels change. (24, 24) would be inner's (-1, -1).
  const RECT everything{-100, -100, 100, 100};
  FillRect(dc, &everything, GetSysColorBrush(COLOR_HIGHLIGHT));
  ReleaseDC(inner, dc);
  const auto surface = WindowSurface(top);
  constexpr std::uint32_t kHighlight = 0xFF0A246Au;
  EXPECT_EQ(surface->at(25, 25), kHighlight);  // inner's (0, 0)
  EXPECT_EQ(surface->at(29, 29), kHighlight);
  EXPECT_NE(surface->at(30, 30), kHighlight);  // outside outer, though inside inner
  EXPECT_NE(surface->at(24, 24), kHighlight);
}

TEST_F(Paint, ResizingATopLevelWindowGivesItNewPixels) {
  Window top(TopLevel({0, 0, 20, 20}));
  Pump();
  // SWP_NOMOVE makes the zero position count for nothing; only the size of 30 by 10 is applied.
  ASSERT_TRUE(SetWindowPos(top, nullptr, 0, 0, 30, 10, SWP_NOMOVE | SWP_NOZORDER));
  const auto surface = WindowSurface(top);
  EXPECT_EQ(surface->width, 30);
  EXPECT_EQ(surface->height, 10);
  MSG msg;
  // The new pixels have no content yet, so the window must be due for painting without an
  // InvalidateRect.
  EXPECT_TRUE(PeekMessageW(&msg, top, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

}  // namespace
}  // namespace vantrel::user::test
