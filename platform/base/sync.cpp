/*
 * Critical sections are a heap-allocated recursive mutex; events and waits run on the shared
 * kernel state. An object's signalled state is read and changed under kernel.mutex. A wait that
 * finds nothing ready sleeps on kernel.changed, and SetEvent updates the event under the mutex,
 * then notifies. The wait loop sees objects only through Signalled and Consume, so it does not
 * depend on their kind.
 */
#include "platform/base/sync.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/kernel.h"

// Recursive, so the owning thread may enter again; each enter needs its own leave from that same
// thread.
struct CriticalSectionImpl {
  std::recursive_mutex mutex;
};

namespace {

// Entering a section that was never initialised (or already deleted) is a bug in the caller;
// stop at once rather than lock through a dangling pointer.
CriticalSectionImpl& ImplOf(LPCRITICAL_SECTION section) {
  if (section == nullptr || section->impl == nullptr) {
    std::fputs("vantrel: critical section used without InitializeCriticalSection\n", stderr);
    std::abort();
  }
  return *section->impl;
}

}  // namespace

extern "C" void InitializeCriticalSection(LPCRITICAL_SECTION section) { section->impl = new CriticalSectionImpl; }

// No thread may still hold the section, since destroying a locked mutex is undefined. Clearing
// impl lets ImplOf stop a later enter.
extern "C" void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete section->impl;
  section->impl = nullptr;
}

extern "C" void EnterCriticalSection(LPCRITICAL_SECTION section) { ImplOf(section).mutex.lock(); }
extern "C" void LeaveCriticalSection(LPCRITICAL_SECTION section) { ImplOf(section).mutex.unlock(); }

namespace {

using vantrel::kernel::Kernel;
using vantrel::kernel::TheKernel;

// signalled_ is a flag, not a count: two sets before a wait let one wait through an auto-reset
// event. It has no lock of its own and relies on callers holding kernel.mutex.
class Event final : public vantrel::kernel::Object {
 public:
  Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
  bool Signalled() const override { return signalled_; }
  void Consume() override {
    if (!manualReset_) signalled_ = false;
  }
  void Set(bool signalled) { signalled_ = signalled; }

 private:
  const bool manualReset_;
  bool signalled_;
};

HANDLE CreateEventObject(BOOL manualReset, BOOL initialState, bool named) {
  if (named) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return vantrel::kernel::Insert(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEventState(HANDLE handle, bool signalled) {
  Kernel& kernel = TheKernel();
  {
    const std::lock_guard lock(kernel.mutex);
    const auto event = vantrel::kernel::FindLocked<Event>(kernel, handle);
    if (!event) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    event->Set(signalled);
  }
  // Waiters share one condition variable, so waking just one could pick a thread waiting for
  // something else. A reset cannot satisfy a wait and wakes nobody.
  if (signalled) kernel.changed.notify_all();
  return TRUE;
}

DWORD FailWait(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

}  // namespace

extern "C" HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return CreateEventObject(manualReset, initialState, name != nullptr && name[0] != u'\0');
}

extern "C" HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEventObject(manualReset, initialState, name != nullptr && name[0] != '\0');
}

extern "C" BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
extern "C" BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

extern "C" BOOL CloseHandle(HANDLE object) {
  Kernel& kernel = TheKernel();
  std::shared_ptr<vantrel::kernel::Object> released;  // destroyed after the lock is let go
  {
    const std::lock_guard lock(kernel.mutex);
    const auto it = kernel.objects.find(reinterpret_cast<std::uintptr_t>(object));
    if (it == kernel.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    released = std::move(it->second);
    kernel.objects.erase(it);
  }
  return TRUE;
}

extern "C" DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

extern "C" DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || objects == nullptr) return FailWait(ERROR_INVALID_PARAMETER);
  // Taken before the lock, so time spent getting the mutex counts towards the timeout.
  const auto start = std::chrono::steady_clock::now();
  Kernel& kernel = TheKernel();
  // The wait holds its own references: closing a handle meanwhile does not pull the object away.
  // Declared before the lock, so a last reference is dropped outside it.
  std::vector<std::shared_ptr<vantrel::kernel::Object>> waited(count);
  std::unique_lock lock(kernel.mutex);
  for (DWORD i = 0; i < count; ++i) {
    waited[i] = vantrel::kernel::FindLocked<vantrel::kernel::Object>(kernel, objects[i]);
    if (!waited[i]) return FailWait(ERROR_INVALID_HANDLE);
    for (DWORD j = 0; waitAll && j < i; ++j) {
      if (waited[j] == waited[i]) return FailWait(ERROR_INVALID_PARAMETER);
    }
  }
  const auto deadline = start + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (waitAll) {
      // Test everything before consuming anything; otherwise an auto-reset event would lose its
      // signal while another object is still unsignalled.
      bool all = true;
      for (const auto& o : waited) all = all && o->Signalled();
      if (all) {
        for (const auto& o : waited) o->Consume();
        return WAIT_OBJECT_0;
      }
    } else {
      // The lowest signalled index wins and only that object is consumed: with 1 and 3 ready, the
      // result is WAIT_OBJECT_0 + 1.
      for (DWORD i = 0; i < count; ++i) {
        if (waited[i]->Signalled()) {
          waited[i]->Consume();
          return WAIT_OBJECT_0 + i;
        }
      }
    }
    // The objects have been tested by now, so a timeout of 0 polls once. The loop retests after
    // each wake, which may be spurious or meant for another waiter.
    if (milliseconds == INFINITE) {
      kernel.changed.wait(lock);
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return WAIT_TIMEOUT;
    } else {
      kernel.changed.wait_until(lock, deadline);
    }
  }
}

extern "C" void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  // A DWORD of milliseconds runs out after at most 49.7 days, so an infinite sleep has to start
  // again each time.
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  } while (milliseconds == INFINITE);
}
