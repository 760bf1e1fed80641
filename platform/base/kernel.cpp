#include "platform/base/kernel.h"

namespace vantrel::kernel {

Kernel& TheKernel() {
  static Kernel* const kernel = new Kernel;
  return *kernel;
}

HANDLE Insert(std::shared_ptr<Object> object) {
  Kernel& kernel = TheKernel();
  const std::lock_guard lock(kernel.mutex);
  const std::uintptr_t value = kernel.nextHandle;
  // Multiples of four, as Windows hands them out, and never null or INVALID_HANDLE_VALUE.
  kernel.nextHandle += 4;
  kernel.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

}  // namespace vantrel::kernel
