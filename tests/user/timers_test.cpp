// Timers: order, intervals that are never shorter than asked, one WM_TIMER per timer at a time,
// KillTimer, replacement, and TIMERPROCs.
#include <vector>

#include "platform/base/sync.h"
#include "platform/base/systime.h"
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

using Timers = UserTest;

// Takes messages until a WM_TIMER arrives, dispatching the others; false after the watchdog
// time, which only a broken timer reaches.
bool NextTimer(MSG& msg, DWORD watchdogMs = 10000) {
  const ULONGLONG giveUp = GetTickCount64() + watchdogMs;
  while (GetTickCount64() < giveUp) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER) return true;
      DispatchMessageW(&msg);
      continue;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
  return false;
}

int CountTimers(UINT_PTR id) {
  int n = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_TIMER && msg.wParam == id) ++n;
  }
  return n;
}

TEST_F(Timers, TheShorterTimerComesFirst) {
  Window hwnd(MessageOnly());
  ASSERT_EQ(SetTimer(hwnd, 1, 120, nullptr), 1u);
  ASSERT_EQ(SetTimer(hwnd, 2, 30, nullptr), 2u);
  MSG msg;
  ASSERT_TRUE(NextTimer(msg));
  EXPECT_EQ(msg.hwnd, hwnd.get());
  EXPECT_EQ(msg.wParam, 2u);
  do {
    ASSERT_TRUE(NextTimer(msg));
  } while (msg.wParam == 2);
  EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(Timers, GetMessageWakesForATimerNeverSoonerThanAsked) {
  Window hwnd(MessageOnly());
  constexpr UINT kInterval = 40;
  ULONGLONG previous = GetTickCount64();
  ASSERT_NE(SetTimer(hwnd, 7, kInterval, nullptr), 0u);
  for (int i = 0; i < 3; ++i) {
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    const ULONGLONG now = GetTickCount64();
    EXPECT_GE(now - previous, kInterval) << "tick " << i;
    previous = now;
  }
}

// The loop reads the clock some time after GetMessage took the WM_TIMER (here 20 ms late, as a
// busy or descheduled thread would); the next WM_TIMER still comes a full interval after that.
TEST_F(Timers, TheNextPeriodCountsFromWhenTheLoopComesBack) {
  Window hwnd(MessageOnly());
  constexpr UINT kInterval = 40;
  ASSERT_NE(SetTimer(hwnd, 7, kInterval, nullptr), 0u);
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  Sleep(20);
  const ULONGLONG handled = GetTickCount64();
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_GE(GetTickCount64() - handled, kInterval);
}

TEST_F(Timers, ABusyLoopFindsOneWmTimerPerTimer) {
  Window hwnd(MessageOnly());
  SetTimer(hwnd, 3, 10, nullptr);
  SetTimer(hwnd, 4, 10, nullptr);
  Sleep(120);  // many intervals pass while nobody looks
  MSG msg;
  int three = 0;
  int four = 0;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    three += msg.message == WM_TIMER && msg.wParam == 3;
    four += msg.message == WM_TIMER && msg.wParam == 4;
  }
  EXPECT_EQ(three, 1);
  EXPECT_EQ(four, 1);
}

TEST_F(Timers, PeekWithoutRemovingLeavesTheTimerDue) {
  Window hwnd(MessageOnly());
  SetTimer(hwnd, 5, 10, nullptr);
  Sleep(30);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(CountTimers(5), 1);
}

TEST_F(Timers, KillTimerTakesAwayADueTimer) {
  Window hwnd(MessageOnly());
  SetTimer(hwnd, 6, 10, nullptr);
  Sleep(30);
  ASSERT_TRUE(KillTimer(hwnd, 6));
  EXPECT_EQ(CountTimers(6), 0);
  EXPECT_FALSE(KillTimer(hwnd, 6));
}

TEST_F(Timers, SetTimerWithTheSameIdReplacesIt) {
  Window hwnd(MessageOnly());
  SetTimer(hwnd, 8, 10, nullptr);
  const ULONGLONG replaced = GetTickCount64();
  SetTimer(hwnd, 8, 150, nullptr);
  Sleep(40);
  EXPECT_EQ(CountTimers(8), 0);  // the 10 ms timer is gone
  MSG msg;
  ASSERT_TRUE(NextTimer(msg));
  EXPECT_EQ(msg.wParam, 8u);
  EXPECT_GE(GetTickCount64() - replaced, 150u);
}

TEST_F(Timers, DestroyingTheWindowEndsItsTimers) {
  const HWND hwnd = MessageOnly();
  SetTimer(hwnd, 9, 10, nullptr);
  DestroyWindow(hwnd);
  Sleep(30);
  EXPECT_EQ(CountTimers(9), 0);
}

std::vector<UINT_PTR> g_procCalls;
void CALLBACK OnTimer(HWND, UINT message, UINT_PTR id, DWORD) {
  if (message == WM_TIMER) g_procCalls.push_back(id);
}

TEST_F(Timers, DispatchCallsTheTimerProcOfAThreadTimer) {
  g_procCalls.clear();
  const UINT_PTR id = SetTimer(nullptr, 0, 10, OnTimer);
  ASSERT_NE(id, 0u);
  MSG msg;
  ASSERT_TRUE(NextTimer(msg));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, id);
  DispatchMessageW(&msg);
  EXPECT_EQ(g_procCalls, std::vector<UINT_PTR>{id});
  ASSERT_TRUE(KillTimer(nullptr, id));

  // A forged WM_TIMER does not make DispatchMessage jump to whatever lParam says.
  const MSG forged{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(&OnTimer), 0, {}};
  DispatchMessageW(&forged);
  EXPECT_EQ(g_procCalls.size(), 1u);
}

}  // namespace
}  // namespace vantrel::user::test
