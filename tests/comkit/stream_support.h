// Test support: settings streams as bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/comkit/comkit.h"

namespace comkit_test {

using Bytes = std::vector<unsigned char>;

// A stream over global memory holding bytes, positioned at its start.
vantrel::ComPtr<IStream> StreamOf(const Bytes& bytes);
// Everything in the stream, wherever its position is.
Bytes BytesOf(IStream* stream);

// Writes that succeed for the first `capacity` bytes, then fail: partly written calls report
// S_OK with the bytes they took, later ones STG_E_CANTSAVE. Every other call is E_NOTIMPL.
vantrel::ComPtr<IStream> ShortStream(ULONG capacity, Bytes* written);
constexpr HRESULT STG_E_CANTSAVE = static_cast<HRESULT>(0x80030103u);

// The little-endian bytes of "text" as the property stream stores a string: count, text, NUL.
Bytes StoredText(std::u16string_view text);

}  // namespace comkit_test
