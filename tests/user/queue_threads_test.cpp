// The message queue across threads: posting wakes a waiting loop, per-poster order holds, other
// threads' windows are read but not changed, and a thread's windows end with it.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/sync.h"
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

using QueueThreads = UserTest;

TEST_F(QueueThreads, PostFromAnotherThreadWakesAWaitingGetMessage) {
  Window hwnd(MessageOnly());
  std::atomic<bool> waiting{false};
  // The poster holds back until the flag is set, so the message cannot already be queued long
  // before the loop starts to wait.
  std::thread poster([&] {
    while (!waiting.load()) std::this_thread::yield();
    Sleep(20);  // most likely the loop sleeps in GetMessage by now; correct either way
    PostMessageW(hwnd, WM_APP + 1, 0, 42);
  });
  waiting = true;
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  poster.join();
  EXPECT_EQ(msg.hwnd, hwnd.get());
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
  EXPECT_EQ(msg.lParam, 42);
}

TEST_F(QueueThreads, EachPostersMessagesArriveInTheirOrder) {
  Window hwnd(MessageOnly());
  constexpr int kThreads = 4;
  constexpr int kEach = 300;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread has its own message number, WM_USER + t, and counts up in wParam. The reader can
    // so tell the posters apart and see a lost, doubled or swapped message. t is captured by value
    // because the loop changes it.
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) PostMessageW(hwnd, WM_USER + static_cast<UINT>(t), static_cast<WPARAM>(i), 0);
    });
  }
  std::vector<int> next(kThreads, 0);
  int received = 0;
  MSG msg;
  // Ends after 4 * 300 = 1200 messages, or early on WM_QUIT or an error, which the final count
  // then shows.
  while (received < kThreads * kEach && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    const auto t = static_cast<std::size_t>(msg.message - WM_USER);
    // Guards the index into next. A number below WM_USER wraps to a huge unsigned value and is
    // caught as well.
    ASSERT_LT(t, next.size());
    // How the threads interleave is left open; what must hold is that each one's counter arrives
    // without a gap.
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(next[t]));
    ++next[t];
    ++received;
  }
  for (auto& p : posters) p.join();
  EXPECT_EQ(received, kThreads * kEach);
}

TEST_F(QueueThreads, MsgWaitReportsInputAfterTheObjects) {
  // An auto-reset event, not signalled at first, so a wait that it satisfies also resets it.
  vantrel::UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  const HANDLE handles[] = {event.get()};
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 10, QS_ALLINPUT), WAIT_TIMEOUT);

  const DWORD me = GetCurrentThreadId();
  std::thread([me] { PostThreadMessageW(me, WM_APP + 2, 0, 0); }).join();
  // Input is reported as the index after the last handle: with one handle that is WAIT_OBJECT_0 +
  // 1. The join above makes sure that the message is there before the wait.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  MSG msg;
  // The message is taken out so that the next wait has the event alone to report.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2));

  std::thread([&] { SetEvent(event.get()); }).join();
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
}

TEST_F(QueueThreads, PostThreadMessageNeedsAThreadWithAQueue) {
  // Cleared first, so that an error left by an earlier call cannot pass for this one.
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(QueueThreads, AnotherThreadReadsAWindowButCannotChangeIt) {
  Window hwnd(MessageOnly());
  SetWindowTextW(hwnd, u"mine");
  // The refused send below must not reach the procedure at all; if it does, this handler fails the
  // test.
  CurrentHandler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER) ADD_FAILURE() << "called from another thread";
    return std::nullopt;
  };
  std::thread([&] {
    EXPECT_TRUE(IsWindow(hwnd));
    WCHAR text[8];
    EXPECT_EQ(GetWindowTextW(hwnd, text, 8), 4);
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 0);
    // The last error belongs to the calling thread, so it has to be read in here and not after the
    // join.
    EXPECT_EQ(GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_FALSE(SetWindowTextW(hwnd, u"theirs"));
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
  }).join();
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(QueueThreads, AThreadsWindowsEndWithIt) {
  HWND theirs = nullptr;
  std::thread([&] {
    // The window belongs to the thread that creates it. Neither it nor its timer is cleaned up by
    // the thread, so both are left for the thread's end to deal with.
    theirs = MessageOnly();
    SetTimer(theirs, 1, 10, nullptr);
  }).join();
  ASSERT_NE(theirs, nullptr);
  EXPECT_FALSE(IsWindow(theirs));
  // The old handle value must be refused, not quietly accepted for a window that is gone.
  EXPECT_FALSE(PostMessageW(theirs, WM_USER, 0, 0));
}

TEST_F(QueueThreads, InputFedFromAnotherThreadIsRoutedOnTheWindowsThread) {
  Window top(TopLevel({0, 0, 100, 100}));
  Pump();
  // Drops what creating and showing the window logged, so that the hit test counted below comes
  // from this click.
  Log().clear();
  std::thread([&] { EXPECT_TRUE(FeedMouse(top, POINT{10, 20}, MouseEvent::LeftDown)); }).join();
  MSG msg;
  // The feeding thread has finished by now; the hit test and the choice of the target window
  // happen within this call.
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.hwnd, top.get());
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(msg.lParam, MAKELPARAM(10, 20));
  EXPECT_EQ(Only({WM_NCHITTEST}).size(), 1u);  // asked on this thread, while routing
}

}  // namespace
}  // namespace vantrel::user::test
