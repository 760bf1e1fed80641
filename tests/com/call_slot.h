// Calling an interface's slot through its raw vtable, as another module's compiled code does,
// for tests that pin down slot order.
#pragma once

#include "platform/base/wintypes.h"

namespace vantrel::test {

// Calls slot `slot` of `object` as a function taking `this` first, as the platform's C++ ABI
// lays out a virtual call.
template <class Result = HRESULT, class... Args>
Result CallSlot(void* object, int slot, Args... args) {
  using Fn = Result (*)(void*, Args...);
  void** vtable = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(vtable[slot])(object, args...);
}

}  // namespace vantrel::test
