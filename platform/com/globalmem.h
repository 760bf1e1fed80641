// Global memory blocks, the currency of streams and of a few window properties.
//
// Replaces: GlobalAlloc, GlobalReAlloc, GlobalLock, GlobalUnlock, GlobalSize, GlobalFree and
// GlobalFlags. As on Windows, a GMEM_FIXED block's handle is its address (GlobalLock returns the
// handle itself), while a GMEM_MOVEABLE block has a separate handle and a lock count; blocks
// never really move while locked, since the C heap does not compact. GMEM_NODISCARD and
// GMEM_DDESHARE are accepted and change nothing; GMEM_ZEROINIT zero-fills. Every live block is in
// one process-wide table, so a freed or made-up handle is recognised instead of followed.
// Leaves out: discardable memory (GMEM_DISCARDABLE is refused), GlobalHandle, GlobalCompact.
// Fails: null (or the handle, for GlobalFree) with the last error set: ERROR_NOT_ENOUGH_MEMORY for
// a block above kMaxGlobalBytes or a failed allocation, ERROR_INVALID_HANDLE for an unknown
// handle, ERROR_INVALID_PARAMETER for bad flags. GlobalUnlock returns FALSE once the count is 0
// (with ERROR_NOT_LOCKED when it was already 0).
#pragma once

#include "platform/base/unique_any.h"
#include "platform/base/wintypes.h"

using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = GMEM_DDESHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

constexpr DWORD ERROR_NOT_LOCKED = 158;

namespace vantrel {
constexpr SIZE_T kMaxGlobalBytes = SIZE_T{1} << 31;
}

extern "C" HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// A moveable block may move (unless locked); a fixed one moves only with GMEM_MOVEABLE given.
// GMEM_MODIFY is accepted and changes nothing. A locked moveable block does not grow.
extern "C" HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
extern "C" LPVOID GlobalLock(HGLOBAL block);
extern "C" BOOL GlobalUnlock(HGLOBAL block);
extern "C" SIZE_T GlobalSize(HGLOBAL block);
// Null on success, the handle when it is not a live block.
extern "C" HGLOBAL GlobalFree(HGLOBAL block);
namespace vantrel {
// A global memory block of the caller's, freed with the owner.
using UniqueHglobal = UniqueAny<HGLOBAL, GlobalFree>;
}  // namespace vantrel
extern "C" UINT GlobalFlags(HGLOBAL block);
