// Task memory: the allocator that COM callers and callees share for out-parameters.
//
// Replaces: CoTaskMemAlloc, CoTaskMemRealloc and CoTaskMemFree over the C heap. A request of zero
// bytes still returns a block that CoTaskMemFree accepts. Blocks above kMaxTaskMemBytes are
// refused, so a size read from outside data cannot ask for the whole address space.
// Fails: null (the old block stays valid when a reallocation fails).
#pragma once

#include "platform/base/unique_any.h"
#include "platform/base/wintypes.h"

namespace vantrel {
constexpr SIZE_T kMaxTaskMemBytes = SIZE_T{1} << 31;
}

extern "C" LPVOID CoTaskMemAlloc(SIZE_T size);
// A null block allocates; a size of 0 frees the block and returns null.
extern "C" LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
extern "C" void CoTaskMemFree(LPVOID block);

namespace vantrel {
// A block of task memory until it is handed out (release()) as an out-parameter.
template <class T>
using UniqueTaskMem = UniqueAny<T*, CoTaskMemFree>;
}
