// Calls a method of an interface by its vtable slot, with arguments known only at run time
// (internal to platform/typelib).
//
// Every method a type library describes is `HRESULT (this, args...)`. Under the Itanium C++ ABI a
// virtual method is an ordinary function whose first parameter is `this`, so the call is made
// through a function pointer type assembled from the arguments' classes: a 64-bit word for
// everything integer-like (pointers, BSTRs, interface pointers, and integers widened by their own
// sign, as callers widen narrow integers), or a VARIANT by value. The compiler then passes each
// as the ABI says; on x86-64 a VARIANT (24 bytes) travels in memory on the stack and takes no
// register. Up to format::kMaxParams arguments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/com/variant.h"

namespace vantrel::typelib {

struct SlotArgument {
  bool isVariant = false;
  std::uint64_t word = 0;
  VARIANT variant{};  // a shallow copy: the callee gets it by value, the caller keeps ownership
};

// E_UNEXPECTED for more arguments than the supported shapes.
HRESULT CallSlot(void* instance, unsigned slot, const SlotArgument* args, std::size_t count);

}  // namespace vantrel::typelib
