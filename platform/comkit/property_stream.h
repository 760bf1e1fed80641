// The byte format of a property map in a stream (property_map.h builds on it).
//
// A version, then each stored property in map order, all little-endian:
//   version      4 bytes, 1808
//   VT_BOOL      2 bytes, 0x0000 or 0xFFFF (any non-zero value is stored and read as 0xFFFF)
//   VT_I2        2 bytes
//   VT_I4/VT_UI4 4 bytes
//   VT_BSTR      4-byte byte count N of the text with its NUL (2 x characters + 2), then N bytes
//                of UTF-16 ending in 0x0000; N is 0 for a null string, and an empty string is
//                N = 2 and 0x0000
// Reading fails with E_FAIL for a version above 1808, a stream that ends early, and a string
// whose count is odd, 1, above kMaxStoredStringBytes or whose last character is not NUL; with
// the stream's HRESULT when a read fails. Writing stops at the first failed write and returns
// its HRESULT (STG_E_MEDIUMFULL for a short one).
#pragma once

#include <span>

#include "platform/com/bstr.h"
#include "platform/com/stream.h"

namespace vantrel::comkit {

constexpr DWORD kPropertyStreamVersion = 1808;
// Settings strings are a few hundred characters; anything near this is a damaged stream.
constexpr ULONG kMaxStoredStringBytes = ULONG{64} << 20;

enum class StoredType : unsigned char { kNone, kBool, kI2, kI4, kUI4, kBstr };

// One property's value on its way out; text is not owned.
struct StoredValue {
  StoredType type;
  DWORD number;
  BSTR text;
};

// One property's value on its way in.
struct LoadedValue {
  DWORD number = 0;
  UniqueBstr text;
};

// Bytes that WriteProperties writes for these values, the version included.
ULONGLONG StoredSize(std::span<const StoredValue> values);
HRESULT WriteProperties(IStream* stream, std::span<const StoredValue> values);
// Reads the version and one value per type into out (same length). On failure out holds no
// strings and the stream position is wherever reading stopped.
HRESULT ReadProperties(IStream* stream, std::span<const StoredType> types, std::span<LoadedValue> out);

}  // namespace vantrel::comkit
