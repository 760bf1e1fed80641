// Critical sections, events, threads, waits and interlocked exchange.
//
// Replaces: the kernel's synchronisation objects as the system uses them. A CRITICAL_SECTION is
// recursive for its owning thread, as on Windows. Events and threads are HANDLEs closed with
// CloseHandle; a thread handle is signalled when the thread has ended, and closing it early
// leaves the thread running. Every live handle is in one process-wide table, so a closed or
// made-up handle is recognised instead of followed. Timeouts run on the steady clock.
// Leaves out: mutexes, semaphores, named objects, alertable waits, suspended thread creation;
// the stack size given to _beginthreadex is ignored (threads get the default). Thread ids are
// the platform's own, unique within the process, not the OS thread ids.
// Fails: a null, closed or unknown handle gives WAIT_FAILED (FALSE for the other calls) with
// ERROR_INVALID_HANDLE; a bad count, a null array or one object twice in a wait-all gives
// ERROR_INVALID_PARAMETER. CreateEvent with a name returns null with ERROR_NOT_SUPPORTED;
// _beginthreadex returns 0 for a null routine or any creation flag. Entering a critical section
// that was never initialised stops the process.
#pragma once

#include <atomic>

#include "platform/base/unique_any.h"
#include "platform/base/wintypes.h"

struct CriticalSectionImpl;
struct CRITICAL_SECTION {
  CriticalSectionImpl* impl;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

extern "C" void InitializeCriticalSection(LPCRITICAL_SECTION section);
extern "C" void DeleteCriticalSection(LPCRITICAL_SECTION section);
extern "C" void EnterCriticalSection(LPCRITICAL_SECTION section);
extern "C" void LeaveCriticalSection(LPCRITICAL_SECTION section);

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

extern "C" HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
extern "C" HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
extern "C" BOOL SetEvent(HANDLE event);
extern "C" BOOL ResetEvent(HANDLE event);
extern "C" BOOL CloseHandle(HANDLE object);

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

extern "C" DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
extern "C" DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// The run-time library's thread start: the routine's return value becomes the exit code.
using _beginthreadex_proc_type = unsigned (*)(void*);
extern "C" UINT_PTR _beginthreadex(void* security, unsigned stackSize, _beginthreadex_proc_type start, void* argument,
                                   unsigned initFlag, unsigned* threadId);
constexpr DWORD STILL_ACTIVE = 259;
extern "C" BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
extern "C" DWORD GetCurrentThreadId();
extern "C" void Sleep(DWORD milliseconds);

// Atomically stores value into *target and returns what was there.
inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedIncrement(LONG volatile* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

namespace vantrel {

// Holds a critical section for one scope.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
  ~CriticalSectionLock() { LeaveCriticalSection(&section_); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CRITICAL_SECTION& section_;
};

// Owns a kernel HANDLE (event, thread) and closes it.
using UniqueHandle = UniqueAny<HANDLE, CloseHandle>;

}  // namespace vantrel
