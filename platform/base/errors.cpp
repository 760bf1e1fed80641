#include "platform/base/errors.h"

namespace {
// Per thread, as on Windows: a failure on one thread never shows up in another's GetLastError.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

extern "C" DWORD GetLastError() { return t_lastError; }
extern "C" void SetLastError(DWORD error) { t_lastError = error; }
