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

#include "platform/base/unique_any.h"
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

// Owns one BSTR. Beyond the handle owner: made as a copy of text (null when that cannot be
// allocated) and read as a view.
class UniqueBstr : public UniqueAny<BSTR, SysFreeString> {
 public:
  using UniqueAny::UniqueAny;
  UniqueBstr() = default;
  explicit UniqueBstr(std::u16string_view text)
      : UniqueAny(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}

  std::u16string_view view() const { return BstrView(get()); }
};

}  // namespace vantrel
