/*
 * Puts a size limit and fixed zero-size behaviour in front of malloc, realloc and free.
 */
#include "platform/com/taskmem.h"

#include <cstdlib>

extern "C" LPVOID CoTaskMemAlloc(SIZE_T size) {
  if (size > vantrel::kMaxTaskMemBytes) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

extern "C" LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) {
  if (block == nullptr) return CoTaskMemAlloc(size);
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  // Refused before realloc runs, so the caller still owns the old block.
  if (size > vantrel::kMaxTaskMemBytes) return nullptr;
  return std::realloc(block, size);
}

extern "C" void CoTaskMemFree(LPVOID block) { std::free(block); }
