/*
 * Runs critical sections, events, waits and the last-error value against real threads and handles.
 * Two helpers start threads and create events, and a UniqueHandle owns each result, while the wait
 * calls take the raw values. Workers get a bare pointer to state on the test's stack, so a test
 * waits for them to end before that state goes. A zero timeout only probes the present state, a
 * short one shows that nothing arrives, and an infinite one stands where the signal is bound to
 * come or the call must return at once.
 */
#include "platform/base/sync.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace {

using vantrel::UniqueHandle;

// A short timeout for waits that must time out: how long it takes is never asserted.
constexpr DWORD kShortWait = 20;

// _beginthreadex returns an integer that is 0 on failure, so the cast turns a failed start into a
// null handle. The argument is passed on as a bare pointer and must outlive the thread's use of
// it.
UniqueHandle StartThread(_beginthreadex_proc_type start, void* argument) {
  return UniqueHandle(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, start, argument, 0, nullptr)));
}

// The two flags are easy to swap: NewEvent(false, true) is an auto-reset event that starts
// signalled, NewEvent(true, false) a manual-reset one that starts unsignalled.
UniqueHandle NewEvent(bool manualReset, bool initialState) {
  return UniqueHandle(CreateEventW(nullptr, manualReset ? TRUE : FALSE, initialState ? TRUE : FALSE, nullptr));
}

TEST(CriticalSection, OwnerReentersAndOthersWaitForTheLastLeave) {
  struct Shared {
    CRITICAL_SECTION section;
    // A plain int will do: the worker writes it under the section, and the test reads it while
    // holding the section or after the worker has ended.
    int entered = 0;
  } shared;
  InitializeCriticalSection(&shared.section);
  EnterCriticalSection(&shared.section);
  EnterCriticalSection(&shared.section);  // re-entry by the owner must not deadlock
  LeaveCriticalSection(&shared.section);

  // Started while the test still owns the section, so the worker has to block in its lock before
  // it can count.
  UniqueHandle other = StartThread(
      [](void* p) -> unsigned {
        auto* s = static_cast<Shared*>(p);
        vantrel::CriticalSectionLock lock(s->section);
        ++s->entered;
        return 0;
      },
      &shared);
  ASSERT_TRUE(other);
  // Still held once, so the other thread cannot have got in.
  EXPECT_EQ(WaitForSingleObject(other.get(), kShortWait), WAIT_TIMEOUT);
  EXPECT_EQ(shared.entered, 0);
  // This matches the first enter and frees the section. The infinite wait below must come after
  // it, or both threads would wait for ever.
  LeaveCriticalSection(&shared.section);
  EXPECT_EQ(WaitForSingleObject(other.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(shared.entered, 1);
  // Deleted only once the worker has ended, since its lock uses the section until the thread
  // function returns.
  DeleteCriticalSection(&shared.section);
}

TEST(CriticalSection, SerialisesIncrementsFromManyThreads) {
  struct Shared {
    CRITICAL_SECTION section;
    long total = 0;
  } shared;
  InitializeCriticalSection(&shared.section);
  UniqueHandle threads[4];
  for (UniqueHandle& t : threads) {
    t = StartThread(
        [](void* p) -> unsigned {
          auto* s = static_cast<Shared*>(p);
          for (int i = 0; i < 10000; ++i) {
            vantrel::CriticalSectionLock outer(s->section);
            // Re-enters the section this thread already owns. The inner lock goes first, so the
            // section is freed only when the outer one leaves.
            vantrel::CriticalSectionLock inner(s->section);
            ++s->total;
          }
          return 0;
        },
        &shared);
    ASSERT_TRUE(t);
  }
  // The wait takes a plain array of handles, so the raw values are copied out while the owners
  // keep them open.
  const HANDLE handles[4] = {threads[0].get(), threads[1].get(), threads[2].get(), threads[3].get()};
  ASSERT_EQ(WaitForMultipleObjects(4, handles, TRUE, INFINITE), WAIT_OBJECT_0);
  // Four threads adding 10000 each; a lost update would leave the total short.
  EXPECT_EQ(shared.total, 40000);
  DeleteCriticalSection(&shared.section);
}

TEST(Event, AutoResetIsConsumedByOneWait) {
  UniqueHandle event = NewEvent(false, true);
  ASSERT_TRUE(event);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(event.get()));
  ASSERT_TRUE(SetEvent(event.get()));  // setting twice still releases one wait
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), kShortWait), WAIT_TIMEOUT);
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  UniqueHandle event = NewEvent(true, false);
  ASSERT_TRUE(event);
  EXPECT_EQ(WaitForSingleObject(event.get(), kShortWait), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(event.get()));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  // Returns at once because the wait before it left the event signalled.
  EXPECT_EQ(WaitForSingleObject(event.get(), INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(event.get()));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

// The wait's result becomes the thread's exit code, where the test can read it after the thread
// has ended.
unsigned WaitOnEvent(void* event) { return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE); }

TEST(Event, AutoResetReleasesOneWaitingThreadPerSet) {
  UniqueHandle event = NewEvent(false, false);
  UniqueHandle a = StartThread(WaitOnEvent, event.get());
  UniqueHandle b = StartThread(WaitOnEvent, event.get());
  ASSERT_TRUE(a && b);
  const HANDLE both[2] = {a.get(), b.get()};
  // Neither thread need have reached its wait yet: an auto-reset event stays signalled until a
  // wait takes it.
  ASSERT_TRUE(SetEvent(event.get()));
  const DWORD first = WaitForMultipleObjects(2, both, FALSE, INFINITE);
  // A wait-any returns WAIT_OBJECT_0 plus the index, here 0 or 1, so 1 - first below names the
  // other thread. This check also keeps WAIT_FAILED from being used as an index.
  ASSERT_LT(first, WAIT_OBJECT_0 + 2);
  // The other thread is still waiting: nobody set the event again.
  EXPECT_EQ(WaitForSingleObject(both[1 - first], kShortWait), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(event.get()));
  // The thread that ended first is still signalled, so waiting for both succeeds.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  for (HANDLE t : both) {
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, WAIT_OBJECT_0);
  }
}

TEST(Event, NamedEventsAreRefused) {
  SetLastError(0);
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"Global\\VantrelQuit"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  UniqueHandle unnamed(CreateEventA(nullptr, TRUE, FALSE, ""));
  EXPECT_TRUE(unnamed);
}

TEST(WaitForMultipleObjects, AnyReturnsTheLowestSignalledIndex) {
  UniqueHandle events[3] = {NewEvent(true, false), NewEvent(true, true), NewEvent(false, true)};
  const HANDLE handles[3] = {events[0].get(), events[1].get(), events[2].get()};
  // Events 1 and 2 are both signalled and the lower index wins. Event 2 is auto-reset but must not
  // be consumed here, or the next wait could not return it.
  EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
  ASSERT_TRUE(ResetEvent(handles[1]));
  EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 2);
  // Only the event that satisfied the wait is consumed.
  EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, kShortWait), WAIT_TIMEOUT);
}

TEST(WaitForMultipleObjects, AllConsumesNothingUntilEveryObjectIsSignalled) {
  UniqueHandle autoReset = NewEvent(false, true);
  UniqueHandle manual = NewEvent(true, false);
  const HANDLE handles[2] = {autoReset.get(), manual.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, kShortWait), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(autoReset.get(), 0), WAIT_OBJECT_0);  // was left signalled
  ASSERT_TRUE(SetEvent(autoReset.get()));
  ASSERT_TRUE(SetEvent(manual.get()));
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset.get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manual.get(), 0), WAIT_OBJECT_0);
}

TEST(Handles, BadHandlesFailInsteadOfCrashing) {
  HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(closed));
  UniqueHandle live = NewEvent(true, true);
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, closed, reinterpret_cast<HANDLE>(0x12345)};
  for (HANDLE h : bad) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(h));
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The live event is signalled and comes first, so a wait that looked only that far would
    // succeed.
    const HANDLE mixed[2] = {live.get(), h};  // one bad handle fails the whole wait
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, INFINITE), WAIT_FAILED);
    SetLastError(0);
    EXPECT_FALSE(SetEvent(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

TEST(Handles, BadWaitArgumentsAreInvalidParameters) {
  UniqueHandle event = NewEvent(true, true);
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
  // Repeating one valid event leaves the count as the only thing wrong in the "too many" row.
  for (HANDLE& h : many) h = event.get();
  const HANDLE twice[2] = {event.get(), event.get()};
  const struct {
    const char* name;
    DWORD count;
    const HANDLE* handles;
    BOOL all;
  } cases[] = {
      {"no handles", 0, many, FALSE},
      {"too many", MAXIMUM_WAIT_OBJECTS + 1, many, FALSE},
      {"null array", 1, nullptr, FALSE},
      {"same object twice in wait-all", 2, twice, TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);  // allowed for wait-any
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  UniqueHandle other = StartThread(
      [](void*) -> unsigned {
        const DWORD inherited = GetLastError();
        SetLastError(ERROR_TIMEOUT);
        // ERROR_TIMEOUT comes back only if the thread began with a clear value and then read its
        // own; otherwise the exit code is 0.
        return inherited == ERROR_SUCCESS ? GetLastError() : 0;
      },
      nullptr);
  ASSERT_EQ(WaitForSingleObject(other.get(), INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(other.get(), &code));
  EXPECT_EQ(code, ERROR_TIMEOUT);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
