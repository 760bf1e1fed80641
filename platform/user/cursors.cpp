// The system cursors: one fixed handle per IDC_ value, never freed, and the cursor now shown.
#include <atomic>

#include "platform/base/errors.h"
#include "platform/user/frontend.h"
#include "platform/user/system.h"

namespace {

constexpr WORD kCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                               32644, 32645, 32646, 32648, 32649, 32650, 32651};
// System cursor handles are this base plus the IDC_ number: values no other handle table uses.
constexpr ULONG_PTR kCursorBase = 0x7C000000;

std::atomic<HCURSOR> g_current{nullptr};

HCURSOR Load(HINSTANCE instance, const void* name) {
  if (instance == nullptr && IS_INTRESOURCE(name)) {
    const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    for (WORD known : kCursorIds) {
      if (known == id) return reinterpret_cast<HCURSOR>(kCursorBase + id);
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

}  // namespace

extern "C" HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) { return Load(instance, name); }
extern "C" HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return Load(instance, name); }

extern "C" HCURSOR SetCursor(HCURSOR cursor) { return g_current.exchange(cursor); }
extern "C" HCURSOR GetCursor() { return g_current.load(); }

// Shared cursors outlive every caller, as Windows keeps its system cursors.
extern "C" BOOL DestroyCursor(HCURSOR cursor) { return vantrel::user::SystemCursorId(cursor) != 0 ? TRUE : FALSE; }

namespace vantrel::user {

HCURSOR CurrentCursor() { return g_current.load(); }

WORD SystemCursorId(HCURSOR cursor) {
  const auto value = reinterpret_cast<ULONG_PTR>(cursor);
  for (WORD id : kCursorIds) {
    if (value == kCursorBase + id) return id;
  }
  return 0;
}

}  // namespace vantrel::user
