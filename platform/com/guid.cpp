/*
 * Converts GUIDs to and from their braced text for callers with raw UTF-16 pointers, leaving the
 * digits to FormatGuid and ParseGuid and adding the buffer checks, the terminator and the error
 * codes.
 */
#include "platform/com/guid.h"

#include <cstring>

#include "platform/base/wstring.h"
#include "platform/com/comerrors.h"
#include "platform/com/taskmem.h"

std::u16string vantrel::GuidToWide(const GUID& g) {
  std::u16string text(kGuidTextLength, u'\0');
  FormatGuid(g, text.data());
  return text;
}

extern "C" int StringFromGUID2(REFGUID guid, LPOLESTR text, int max) {
  if (text == nullptr || max < CHARS_IN_GUID) return 0;
  vantrel::FormatGuid(guid, text);
  // FormatGuid fills indexes 0 to 37 and writes no terminator, hence the 39 characters required
  // above.
  text[kGuidTextLength] = u'\0';
  return CHARS_IN_GUID;
}

extern "C" HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (text == nullptr) return E_INVALIDARG;
  *text = static_cast<LPOLESTR>(CoTaskMemAlloc(CHARS_IN_GUID * sizeof(OLECHAR)));
  if (*text == nullptr) return E_OUTOFMEMORY;
  StringFromGUID2(clsid, *text, CHARS_IN_GUID);
  return S_OK;
}

extern "C" HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return StringFromCLSID(iid, text); }

namespace {

// Reads at most one character past the text form, so an unterminated buffer is never overrun
// further than a terminated one would be.
HRESULT ReadGuid(LPCOLESTR text, GUID* out, HRESULT malformed) {
  if (out == nullptr) return E_INVALIDARG;
  *out = GUID_NULL;
  if (text == nullptr) return S_OK;
  // Stops at 39 at the latest. A 38-character text ends at its NUL with length 38, while anything
  // longer counts as 39, which ParseGuid rejects by length.
  std::size_t length = 0;
  while (length <= static_cast<std::size_t>(kGuidTextLength) && text[length] != u'\0') ++length;
  const auto g = vantrel::ParseGuid(std::u16string_view(text, length));
  if (!g) return malformed;
  *out = *g;
  return S_OK;
}

}  // namespace

// The two readers differ only in the code they give for malformed text.
extern "C" HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) { return ReadGuid(text, clsid, CO_E_CLASSSTRING); }
extern "C" HRESULT IIDFromString(LPCOLESTR text, LPIID iid) { return ReadGuid(text, iid, E_INVALIDARG); }
