/*
 * Hands out process-wide memory blocks and keeps one record for each in a table keyed by handle
 * value. GlobalAlloc obtains the memory and enters its record; the other calls look the handle up
 * first and reach the memory only through the record they find. One mutex guards the table and the
 * records' fields, but not the bytes, which callers read and write outside it through GlobalLock's
 * pointer.
 */
#include "platform/com/globalmem.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/errors.h"

namespace {

struct Block {
  unsigned char* data = nullptr;
  SIZE_T size = 0;
  // Bytes obtained from the heap, while size is what the caller asked for. Shrinking lowers size
  // alone, so a block can grow back up to capacity in place.
  SIZE_T capacity = 0;
  bool moveable = false;
  // Counted for moveable blocks only; a count above 0 stops GlobalReAlloc from growing the block.
  UINT locks = 0;
};

// Keyed by handle value: a fixed block's address, or for a moveable block the address of its
// Block record, which can never equal a live data address.
struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Block>> blocks;
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: blocks may be freed during exit
  return *table;
}

std::uintptr_t Key(HGLOBAL h) { return reinterpret_cast<std::uintptr_t>(h); }

// The block of a live handle; null, with ERROR_INVALID_HANDLE as the last error, for any other.
Block* FindLocked(Table& t, HGLOBAL h) {
  // The caller holds the table's mutex and keeps it while using the record, since GlobalFree on
  // another thread could otherwise destroy it.
  const auto it = t.blocks.find(Key(h));
  if (it != t.blocks.end()) return it->second.get();
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

constexpr UINT kKnownFlags = GMEM_MOVEABLE | GMEM_NOCOMPACT | GMEM_NODISCARD | GMEM_ZEROINIT | GMEM_MODIFY |
                             GMEM_DISCARDABLE | GMEM_DDESHARE;

// One byte at least, so a zero-sized block still has an address to lock.
unsigned char* Allocate(SIZE_T bytes, bool zero) {
  const SIZE_T n = bytes == 0 ? 1 : bytes;
  return static_cast<unsigned char*>(zero ? std::calloc(n, 1) : std::malloc(n));
}

}  // namespace

extern "C" HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // GMEM_DISCARDABLE and GMEM_MODIFY are in the known mask, so they need this second test; GHND
  // (0x0042) passes both.
  if ((flags & ~kKnownFlags) != 0 || (flags & (GMEM_DISCARDABLE | GMEM_MODIFY)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes > vantrel::kMaxGlobalBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto block = std::make_unique<Block>();
  block->data = Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (block->data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = bytes;
  block->capacity = bytes == 0 ? 1 : bytes;
  block->moveable = (flags & GMEM_MOVEABLE) != 0;
  // Taken before the record moves into the table. The move hands over the pointer only, so the
  // record's address stays valid as a handle.
  const HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block.get()) : static_cast<HGLOBAL>(block->data);
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.blocks.emplace(Key(handle), std::move(block));
  return handle;
}

extern "C" HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
  if ((flags & ~kKnownFlags) != 0 || (flags & GMEM_DISCARDABLE) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Block* b = FindLocked(t, handle);
  if (b == nullptr) return nullptr;
  // Comes after the look-up, so an unknown handle still fails; the size argument is ignored.
  if ((flags & GMEM_MODIFY) != 0) return handle;
  if (bytes > vantrel::kMaxGlobalBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const bool zero = (flags & GMEM_ZEROINIT) != 0;
  // A 100-byte block cut to 40 and then set to 80 stays within its capacity of 100: nothing moves,
  // even when locked, and with GMEM_ZEROINIT bytes 40 to 79 are cleared.
  if (bytes <= b->capacity) {
    if (zero && bytes > b->size) std::memset(b->data + b->size, 0, bytes - b->size);
    b->size = bytes;
    return handle;
  }
  // Growing needs a new address: allowed for an unlocked moveable block, or for a fixed block
  // when the caller lets it move (its handle then changes).
  const bool mayMove = b->moveable ? b->locks == 0 : (flags & GMEM_MOVEABLE) != 0;
  if (!mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A failed realloc leaves the old memory intact, and the record is not yet changed, so the
  // handle stays usable.
  auto* grown = static_cast<unsigned char*>(std::realloc(b->data, bytes));
  if (grown == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Clears from the old size rather than the old capacity, because bytes left over from an earlier
  // shrink may hold stale data.
  if (zero) std::memset(grown + b->size, 0, bytes - b->size);
  b->data = grown;
  b->size = bytes;
  b->capacity = bytes;
  if (b->moveable) return handle;
  // A fixed block is keyed by its address, so its entry must follow the data. Extracting the node
  // rekeys it without rebuilding the record.
  auto node = t.blocks.extract(Key(handle));
  const HGLOBAL moved = grown;
  node.key() = Key(moved);
  t.blocks.insert(std::move(node));
  return moved;
}

extern "C" LPVOID GlobalLock(HGLOBAL handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Block* b = FindLocked(t, handle);
  if (b == nullptr) return nullptr;
  // The count stops at 255, the largest value GlobalFlags can report through GMEM_LOCKCOUNT.
  if (b->moveable && b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->data;
}

extern "C" BOOL GlobalUnlock(HGLOBAL handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Block* b = FindLocked(t, handle);
  if (b == nullptr) return FALSE;
  if (!b->moveable) return TRUE;
  if (b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --b->locks;
  // FALSE here means the last lock is gone, not a failure; the cleared last error is how a caller
  // tells the two apart.
  if (b->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

extern "C" SIZE_T GlobalSize(HGLOBAL handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Block* b = FindLocked(t, handle);
  if (b == nullptr) return 0;
  return b->size;
}

extern "C" UINT GlobalFlags(HGLOBAL handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Block* b = FindLocked(t, handle);
  if (b == nullptr) return GMEM_INVALID_HANDLE;
  return b->locks & GMEM_LOCKCOUNT;
}

extern "C" HGLOBAL GlobalFree(HGLOBAL handle) {
  std::unique_ptr<Block> block;
  {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    const auto it = t.blocks.find(Key(handle));
    if (it == t.blocks.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return handle;
    }
    // Ownership leaves the table under the mutex, so one of two racing frees finds the entry and
    // the other gets its handle back. The lock count is not consulted.
    block = std::move(it->second);
    t.blocks.erase(it);
  }
  std::free(block->data);
  return nullptr;
}
