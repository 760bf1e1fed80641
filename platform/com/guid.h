// GUIDs and their registry text form.
//
// Replaces: the GUID type, IsEqualGUID, StringFromGUID2, StringFromCLSID/StringFromIID and
// CLSIDFromString/IIDFromString. The text form is the one the registry holds: braces, five groups
// of upper-case hexadecimal digits, 38 characters ("{00000000-0000-0000-C000-000000000046}").
// Reading accepts either case but nothing else: no missing braces, no spaces, no other lengths.
// Leaves out: CLSIDFromString's fallback to a ProgID (use CLSIDFromProgID) and UuidCreate.
// Fails: StringFromGUID2 returns 0 when the buffer has fewer than 39 characters; the readers give
// CO_E_CLASSSTRING (CLSIDFromString) or E_INVALIDARG (IIDFromString) with the result set to the
// null GUID. A null text reads as the null GUID, as on Windows.
#pragma once

#include <cstring>
#include <optional>
#include <string_view>

#include "platform/base/wintypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using LPGUID = GUID*;
using LPIID = IID*;
using LPCLSID = CLSID*;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

constexpr GUID GUID_NULL{};
constexpr IID IID_NULL{};
constexpr CLSID CLSID_NULL{};

// Characters of the text form, without and with its terminating NUL.
constexpr int kGuidTextLength = 38;
constexpr int CHARS_IN_GUID = 39;

namespace vantrel {

namespace guid_detail {
template <class Char>
constexpr int HexValue(Char c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}
template <class Char>
constexpr bool ReadHex(std::basic_string_view<Char> text, std::size_t at, std::size_t digits, std::uint32_t& out) {
  out = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int v = HexValue(text[at + i]);
    if (v < 0) return false;
    out = (out << 4) | static_cast<std::uint32_t>(v);
  }
  return true;
}
}  // namespace guid_detail

// Reads exactly the 38-character braced form; nullopt for anything else.
template <class Char>
constexpr std::optional<GUID> ParseGuid(std::basic_string_view<Char> text) {
  if (text.size() != static_cast<std::size_t>(kGuidTextLength)) return std::nullopt;
  if (text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-')
    return std::nullopt;
  GUID g{};
  std::uint32_t v = 0;
  if (!guid_detail::ReadHex(text, 1, 8, v)) return std::nullopt;
  g.Data1 = v;
  if (!guid_detail::ReadHex(text, 10, 4, v)) return std::nullopt;
  g.Data2 = static_cast<WORD>(v);
  if (!guid_detail::ReadHex(text, 15, 4, v)) return std::nullopt;
  g.Data3 = static_cast<WORD>(v);
  // Data4: two bytes before the last dash, six after it.
  constexpr std::size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (std::size_t i = 0; i < 8; ++i) {
    if (!guid_detail::ReadHex(text, kByteAt[i], 2, v)) return std::nullopt;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  return g;
}

// Writes the 38-character upper-case form (no NUL) into out.
template <class Char>
constexpr void FormatGuid(const GUID& g, Char* out) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::size_t at = 0;
  auto put = [&](std::uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) out[at++] = static_cast<Char>(kDigits[(value >> (4 * i)) & 0xF]);
  };
  out[at++] = '{';
  put(g.Data1, 8);
  out[at++] = '-';
  put(g.Data2, 4);
  out[at++] = '-';
  put(g.Data3, 4);
  out[at++] = '-';
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  out[at++] = '-';
  for (int i = 2; i < 8; ++i) put(g.Data4[i], 2);
  out[at++] = '}';
}

std::u16string GuidToWide(const GUID& g);

// A GUID written in source as its text form, checked when compiled:
//   constexpr IID IID_IFoo = vantrel::GuidLiteral("{...}");
consteval GUID GuidLiteral(const char* text) {
  const auto g = ParseGuid(std::string_view(text));
  if (!g) throw "malformed GUID literal";  // a compile error in a consteval call
  return *g;
}

}  // namespace vantrel

// Writes the text form and its NUL; returns 39, or 0 when max is too small.
extern "C" int StringFromGUID2(REFGUID guid, LPOLESTR text, int max);
// The text form in memory from CoTaskMemAlloc, which the caller frees.
extern "C" HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
extern "C" HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
extern "C" HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
extern "C" HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
