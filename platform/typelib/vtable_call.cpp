#include "platform/typelib/vtable_call.h"

#include <type_traits>

#include "platform/typelib/format.h"

namespace vantrel::typelib {

namespace {

static_assert(std::is_trivially_copyable_v<VARIANT>, "a VARIANT must pass by value as a plain structure");

using Word = std::uint64_t;

// The function pointer type is the method's own in all that the ABI sees, but not in C++'s type
// system; the function sanitizer would flag that, so it does not look at this one call.
template <class... Args>
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
HRESULT
Call(void* function, void* instance, Args... args) {
  using Method = HRESULT (*)(void*, Args...);
  return reinterpret_cast<Method>(function)(instance, args...);
}

// Adds one argument's class to the type per step, until all are there.
template <std::size_t Depth, class... Args>
HRESULT Build(void* function, void* instance, const SlotArgument* args, std::size_t count, Args... built) {
  if (sizeof...(Args) == count) return Call(function, instance, built...);
  if constexpr (Depth < format::kMaxParams) {
    const SlotArgument& a = args[sizeof...(Args)];
    if (a.isVariant) return Build<Depth + 1>(function, instance, args, count, built..., a.variant);
    return Build<Depth + 1>(function, instance, args, count, built..., a.word);
  } else {
    return E_UNEXPECTED;
  }
}

}  // namespace

HRESULT CallSlot(void* instance, unsigned slot, const SlotArgument* args, std::size_t count) {
  if (count > format::kMaxParams) return E_UNEXPECTED;
  void* const* vtable = *static_cast<void* const* const*>(instance);
  return Build<0>(vtable[slot], instance, args, count);
}

}  // namespace vantrel::typelib
