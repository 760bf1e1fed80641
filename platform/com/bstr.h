// BSTR: the automation string.
//
// Replaces: SysAllocString, SysAllocStringLen, SysAllocStringByteLen, SysReAllocString,
// SysReAllocStringLen, SysFreeString, SysStringLen and SysStringByteLen. A BSTR points at UTF-16
// text that a 4-byte byte count precedes and a NUL follows (the count leaves the NUL out); the
// text may hold NULs of its own. A null BSTR counts as the empty string everywhere.
// Leaves out: the allocation cache and BSTR_UserSize and friends (no marshalling).
// Fails: the allocators return null (the re-allocators FALSE, leaving the old string) when memory
// runs out or the text would exceed kMaxBstrBytes.
#pragma once

#include <string_view>

#include "platform/base/wintypes.h"

using BSTR = OLECHAR*;
using LPBSTR = BSTR*;

namespace vantrel {
constexpr UINT kMaxBstrBytes = 0x7FFFFFF0u;
}

extern "C" BSTR SysAllocString(const OLECHAR* text);
// length characters from text (which may be null: the characters are then left zeroed).
extern "C" BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// length bytes from text, not converted; a NUL character ends the block, as for every BSTR.
extern "C" BSTR SysAllocStringByteLen(LPCSTR text, UINT length);
extern "C" INT SysReAllocString(BSTR* string, const OLECHAR* text);
extern "C" INT SysReAllocStringLen(BSTR* string, const OLECHAR* text, UINT length);
extern "C" void SysFreeString(BSTR string);
extern "C" UINT SysStringLen(BSTR string);
extern "C" UINT SysStringByteLen(BSTR string);

namespace vantrel {

inline std::u16string_view BstrView(BSTR s) { return {s ? s : u"", SysStringLen(s)}; }

// Owns one BSTR.
class UniqueBstr {
 public:
  UniqueBstr() = default;
  explicit UniqueBstr(BSTR s) : s_(s) {}
  explicit UniqueBstr(std::u16string_view text)
      : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  UniqueBstr(UniqueBstr&& other) noexcept : s_(other.release()) {}
  UniqueBstr& operator=(UniqueBstr&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  ~UniqueBstr() { reset(); }

  BSTR get() const { return s_; }
  std::u16string_view view() const { return BstrView(s_); }
  BSTR release() {
    BSTR s = s_;
    s_ = nullptr;
    return s;
  }
  void reset(BSTR s = nullptr) {
    if (s_ != s) SysFreeString(s_);
    s_ = s;
  }
  // Frees the string held, then hands out the address for an out-parameter.
  BSTR* put() {
    reset();
    return &s_;
  }

 private:
  BSTR s_ = nullptr;
};

}  // namespace vantrel
