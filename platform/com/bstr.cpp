/*
 * Allocates, replaces and frees length-prefixed strings in COM task memory. The allocators all go
 * through AllocateBytes, which writes the prefix and the terminator and returns the address just
 * past the prefix. SysFreeString and SysStringByteLen step back from that address, so they must be
 * given only null or a pointer made here.
 */
#include "platform/com/bstr.h"

#include <cstring>

#include "platform/base/wstring.h"
#include "platform/com/taskmem.h"

namespace {

constexpr std::size_t kPrefix = sizeof(DWORD);

DWORD* PrefixOf(BSTR s) { return reinterpret_cast<DWORD*>(reinterpret_cast<unsigned char*>(s) - kPrefix); }

// A block for `bytes` bytes of text: prefix, text, and a two-byte NUL (an odd byte count from
// SysAllocStringByteLen still ends in a whole NUL character).
BSTR AllocateBytes(UINT bytes) {
  if (bytes > vantrel::kMaxBstrBytes) return nullptr;
  auto* block = static_cast<unsigned char*>(CoTaskMemAlloc(kPrefix + bytes + 3));
  if (block == nullptr) return nullptr;
  const DWORD count = bytes;
  std::memcpy(block, &count, sizeof count);
  // Three zero bytes cover an odd count: with 5 bytes of text, offsets 5 to 7 are zeroed, and the
  // aligned character at offset 6 is a whole NUL.
  std::memset(block + kPrefix + bytes, 0, 3);
  return reinterpret_cast<BSTR>(block + kPrefix);
}

}  // namespace

extern "C" BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // Tested before doubling, since a length of 0x80000001 would wrap to 2 bytes and pass the limit
  // in AllocateBytes.
  if (length > vantrel::kMaxBstrBytes / 2) return nullptr;
  BSTR s = AllocateBytes(length * 2);
  if (s == nullptr) return nullptr;
  if (text != nullptr) {
    std::memcpy(s, text, length * sizeof(OLECHAR));
  } else {
    std::memset(s, 0, length * sizeof(OLECHAR));
  }
  return s;
}

extern "C" BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(lstrlenW(text)));
}

extern "C" BSTR SysAllocStringByteLen(LPCSTR text, UINT length) {
  BSTR s = AllocateBytes(length);
  if (s == nullptr) return nullptr;
  if (text != nullptr) {
    std::memcpy(s, text, length);
  } else {
    std::memset(s, 0, length);
  }
  return s;
}

extern "C" INT SysReAllocStringLen(BSTR* string, const OLECHAR* text, UINT length) {
  if (string == nullptr) return FALSE;
  // A new block first: text may point into the old one.
  BSTR fresh = SysAllocStringLen(text, length);
  if (fresh == nullptr) return FALSE;
  SysFreeString(*string);
  *string = fresh;
  return TRUE;
}

extern "C" INT SysReAllocString(BSTR* string, const OLECHAR* text) {
  if (string == nullptr) return FALSE;
  BSTR fresh = SysAllocString(text);
  // Null from SysAllocString means failure only if there was text to copy; a null text replaces
  // the old string with a null BSTR and succeeds.
  if (fresh == nullptr && text != nullptr) return FALSE;
  SysFreeString(*string);
  *string = fresh;
  return TRUE;
}

extern "C" void SysFreeString(BSTR string) {
  if (string != nullptr) CoTaskMemFree(PrefixOf(string));
}

extern "C" UINT SysStringByteLen(BSTR string) {
  if (string == nullptr) return 0;
  DWORD bytes;
  std::memcpy(&bytes, PrefixOf(string), sizeof bytes);
  return bytes;
}

// An odd byte count rounds down: 5 bytes count as 2 characters.
extern "C" UINT SysStringLen(BSTR string) { return SysStringByteLen(string) / 2; }
