// The loop's side of the queue on one thread: filters, PM_NOREMOVE, WM_QUIT and errors.
#include "platform/base/sync.h"
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

using MessageLoop = UserTest;

TEST_F(MessageLoop, FiltersPickByWindowAndRangeAndLeaveTheRest) {
  Window a(MessageOnly());
  Window b(MessageOnly());
  // The queue now holds +1 for a, +2 for b and +3 for the thread, in that order.
  PostMessageW(a, WM_USER + 1, 0, 0);
  PostMessageW(b, WM_USER + 2, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  MSG msg;
  // The window filter skips a's older message, and PM_NOREMOVE leaves b's in place, so it turns up
  // again as the last one below.
  ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  // A null window accepts messages for windows and for the thread alike, so here the range alone
  // picks +3, which has no window.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoop, GetMessageEndsWithZeroOnQuitAfterWhatWasPosted) {
  Window hwnd(MessageOnly());
  PostMessageW(hwnd, WM_APP + 1, 0, 0);
  PostQuitMessage(3);
  MSG msg;
  // The quit was requested after the post, and the posted message still comes out first.
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
  ASSERT_EQ(GetMessageW(&msg, hwnd, WM_APP, WM_APP + 5), FALSE);  // WM_QUIT passes any filter
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  // WM_QUIT is handed out once; the call that returned FALSE used it up.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoop, GetMessageForABadWindowIsAnError) {
  const HWND gone = MessageOnly();
  DestroyWindow(gone);
  MSG msg;
  // The error value -1 counts as true, so a loop that tests the result for nonzero would run on;
  // it has to test for > 0.
  EXPECT_EQ(GetMessageW(&msg, gone, 0, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageLoop, SendMessageCallsTheProcedureAndDispatchDeliversPosts) {
  Window hwnd(MessageOnly());
  CurrentHandler() = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER) return static_cast<LRESULT>(wParam * 2);
    return std::nullopt;
  };
  // A send returns the handler's own result, 21 * 2 = 42, without the loop being run.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 21, 0), 42);
  PostMessageW(hwnd, WM_USER, 5, 0);
  // The one WM_USER logged so far is the send's. The post is logged when it is dispatched, which
  // makes two at the end.
  EXPECT_EQ(Only({WM_USER}).size(), 1u);  // a post waits for the loop
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // Dispatching passes on the procedure's result too: 5 * 2 = 10.
  EXPECT_EQ(DispatchMessageW(&msg), 10);
  EXPECT_EQ(Only({WM_USER}).size(), 2u);
}

TEST_F(MessageLoop, MessagesForADestroyedWindowAreDropped) {
  const HWND hwnd = MessageOnly();
  // The message is still queued when its window goes, and must not come out with a dead handle.
  PostMessageW(hwnd, WM_USER, 0, 0);
  DestroyWindow(hwnd);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
}  // namespace vantrel::user::test
