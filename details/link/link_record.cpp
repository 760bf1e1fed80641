/*
 * Makes and releases a link's storage: the URL copy on the C++ heap, the record in a global memory
 * block.
 */
#include "details/link/link_record.h"

#include <cstring>
#include <memory>
#include <new>

namespace vantrel::details {

char* CopyUrl(const char* url) {
  if (url == nullptr) url = "";
  const std::size_t size = std::strlen(url) + 1;
  char* copy = new (std::nothrow) char[size];
  if (copy != nullptr) std::memcpy(copy, url, size);
  return copy;
}

void FreeUrl(char* url) { delete[] url; }

HGLOBAL NewRecord(const LinkRecord& fields) {
  UniqueHglobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(LinkRecord)));
  if (!block) return nullptr;
  void* memory = GlobalLock(block.get());
  if (memory == nullptr) return nullptr;
  // The locked memory is raw bytes, so the record is constructed in place before the unlock ends
  // the pointer's use.
  std::construct_at(static_cast<LinkRecord*>(memory), fields);
  GlobalUnlock(block.get());
  return block.release();
}

}  // namespace vantrel::details
