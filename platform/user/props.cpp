// Window properties: named handles hung on a window, taken off when it is destroyed.
#include "platform/base/errors.h"
#include "platform/user/state.h"
#include "platform/user/window_proc.h"

namespace {

using vantrel::user::detail::Lock;
using vantrel::user::detail::State;
using vantrel::user::detail::TheState;

// FindAnyLocked lets one thread set a property on another thread's window. A value already under
// the key is replaced, and nothing here closes the old handle; it stays the caller's to manage.
BOOL SetByKey(HWND hwnd, const std::u16string& key, HANDLE data) {
  State& state = TheState();
  const Lock lock(state.mutex);
  auto* window = vantrel::user::detail::FindAnyLocked(state, hwnd);
  if (window == nullptr) return FALSE;
  window->props[key] = data;
  return TRUE;
}

// Null can mean no such window, no such property or a stored null. Of these, the missing window is
// the one that sets the last error.
HANDLE GetByKey(HWND hwnd, const std::u16string& key, bool remove) {
  State& state = TheState();
  const Lock lock(state.mutex);
  auto* window = vantrel::user::detail::FindAnyLocked(state, hwnd);
  if (window == nullptr) return nullptr;
  const auto it = window->props.find(key);
  if (it == window->props.end()) return nullptr;
  HANDLE data = it->second;
  if (remove) window->props.erase(it);
  return data;
}

// Must run before a key is made: NameKey would take null for the integer 0 and file the property
// under "#0".
bool BadName(const void* name) {
  if (name != nullptr) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

}  // namespace

extern "C" BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  return BadName(name) ? FALSE : SetByKey(hwnd, vantrel::user::detail::NameKey(name), data);
}
// Both forms reach the same entry: "Foo" set here is found by GetPropW as "FOO".
extern "C" BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  return BadName(name) ? FALSE : SetByKey(hwnd, vantrel::user::detail::NameKeyA(name), data);
}
extern "C" HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  return BadName(name) ? nullptr : GetByKey(hwnd, vantrel::user::detail::NameKey(name), false);
}
extern "C" HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  return BadName(name) ? nullptr : GetByKey(hwnd, vantrel::user::detail::NameKeyA(name), false);
}
extern "C" HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  return BadName(name) ? nullptr : GetByKey(hwnd, vantrel::user::detail::NameKey(name), true);
}
extern "C" HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  return BadName(name) ? nullptr : GetByKey(hwnd, vantrel::user::detail::NameKeyA(name), true);
}
