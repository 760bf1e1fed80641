/*
 * Follows threads from _beginthreadex through their ids, exit codes and handles. A worker held at
 * a gate lets a test look at a running thread before it sets go; the done event reports progress
 * when no thread handle is left to wait on. Simpler workers return a value as their exit code,
 * which is read once they have ended.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/errors.h"
#include "platform/base/sync.h"

namespace {

using vantrel::UniqueHandle;

constexpr DWORD kShortWait = 20;

// Workers hold a bare pointer to a gate on the test's stack, so a test must wait for the thread or
// for done before it returns.
struct Gate {
  UniqueHandle go{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<DWORD> seenId{0};
};

// Reports its id, waits for the gate, signals done and exits with 42.
unsigned GatedWorker(void* p) {
  auto* gate = static_cast<Gate*>(p);
  gate->seenId = GetCurrentThreadId();
  WaitForSingleObject(gate->go.get(), INFINITE);
  SetEvent(gate->done.get());
  return 42;
}

TEST(Thread, StillActiveUntilItReturnsThenExitCodeAndSignalled) {
  Gate gate;
  unsigned id = 0;
  UniqueHandle thread(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, GatedWorker, &gate, 0, &id)));
  ASSERT_TRUE(thread);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
  // The worker cannot have ended, as go is not set yet. STILL_ACTIVE is 259, so it cannot be
  // mistaken for the worker's 42.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread.get(), kShortWait), WAIT_TIMEOUT);

  ASSERT_TRUE(SetEvent(gate.go.get()));
  ASSERT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread.get(), 0), WAIT_OBJECT_0);  // an ended thread stays signalled
  ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
  EXPECT_EQ(code, 42u);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(gate.seenId.load(), id);
  EXPECT_NE(GetCurrentThreadId(), id);
}

TEST(Thread, ClosingTheHandleLeavesTheThreadRunning) {
  Gate gate;
  // Kept as a raw handle because the test closes it by hand; an owner would close it a second
  // time.
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, GatedWorker, &gate, 0, nullptr));
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  ASSERT_TRUE(SetEvent(gate.go.get()));
  // Only a thread that kept running can signal done; it touches the gate no more after that.
  EXPECT_EQ(WaitForSingleObject(gate.done.get(), INFINITE), WAIT_OBJECT_0);
}

TEST(Thread, ExitCodesOfManyThreads) {
  UniqueHandle threads[8];
  HANDLE handles[8];
  for (int i = 0; i < 8; ++i) {
    // The number travels inside the pointer argument itself, so the threads share no storage:
    // thread 3 gets 103 and exits with 103.
    threads[i].reset(reinterpret_cast<HANDLE>(_beginthreadex(
        nullptr, 0, [](void* p) -> unsigned { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); },
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(100 + i)), 0, nullptr)));
    ASSERT_TRUE(threads[i]);
    handles[i] = threads[i].get();
  }
  ASSERT_EQ(WaitForMultipleObjects(8, handles, TRUE, INFINITE), WAIT_OBJECT_0);
  for (int i = 0; i < 8; ++i) {
    DWORD code = 0;
    // The handle must still be open here: the exit code outlives the thread, but is reached
    // through the handle.
    ASSERT_TRUE(GetExitCodeThread(handles[i], &code));
    EXPECT_EQ(code, static_cast<DWORD>(100 + i));
  }
}

TEST(Thread, ThreadIdsAreStableAndDistinct) {
  const DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  unsigned other = 0;
  UniqueHandle thread(reinterpret_cast<HANDLE>(_beginthreadex(
      nullptr, 0, [](void*) -> unsigned { return GetCurrentThreadId(); }, nullptr, 0, &other)));
  ASSERT_TRUE(thread);
  ASSERT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
  DWORD reported = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.get(), &reported));
  EXPECT_EQ(reported, other);
  EXPECT_NE(reported, mine);
}

TEST(Thread, RefusedStartsReturnZero) {
  const struct {
    const char* name;
    _beginthreadex_proc_type start;
    unsigned flags;
  } cases[] = {
      {"no routine", nullptr, 0},
      {"suspended", [](void*) -> unsigned { return 0; }, 0x4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(_beginthreadex(nullptr, 0, c.start, nullptr, c.flags, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Thread, ExitCodeNeedsAThreadHandle) {
  UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // A marker value: the failed calls below must leave the out-parameter alone.
  DWORD code = 7;
  SetLastError(0);
  // An event is a live handle but of the wrong kind, and fails with the same error as a bad one.
  EXPECT_FALSE(GetExitCodeThread(event.get(), &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
  EXPECT_EQ(code, 7u);
}

}  // namespace
