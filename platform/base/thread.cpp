#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/base/errors.h"
#include "platform/base/kernel.h"
#include "platform/base/sync.h"

namespace {

using vantrel::kernel::Kernel;
using vantrel::kernel::TheKernel;

class Thread final : public vantrel::kernel::Object {
 public:
  bool Signalled() const override { return ended; }
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
};

// Ids come from a counter rather than the OS so _beginthreadex can report one before the thread
// runs; they are never 0 and never reused within the process.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId() { return g_nextThreadId.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

extern "C" DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = NewThreadId();
  return t_threadId;
}

extern "C" UINT_PTR _beginthreadex(void*, unsigned, _beginthreadex_proc_type start, void* argument, unsigned initFlag,
                                   unsigned* threadId) {
  // Suspended creation has no ResumeThread to pair with here, so only a plain start is accepted.
  if (start == nullptr || initFlag != 0) {
    errno = EINVAL;
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto thread = std::make_shared<Thread>();
  const DWORD id = NewThreadId();
  vantrel::UniqueHandle handle(vantrel::kernel::Insert(thread));
  try {
    // The thread keeps its own reference, so closing the handle early leaves it running.
    std::thread([thread, start, argument, id] {
      t_threadId = id;
      const unsigned code = start(argument);
      Kernel& kernel = TheKernel();
      {
        const std::lock_guard lock(kernel.mutex);
        thread->ended = true;
        thread->exitCode = code;
      }
      kernel.changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    errno = EAGAIN;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (threadId != nullptr) *threadId = id;
  return reinterpret_cast<UINT_PTR>(handle.release());
}

extern "C" BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  Kernel& kernel = TheKernel();
  const std::lock_guard lock(kernel.mutex);
  const auto thread = vantrel::kernel::FindLocked<Thread>(kernel, handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = thread->exitCode;
  return TRUE;
}
