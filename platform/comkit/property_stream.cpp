// Reading and writing the property stream format.
#include "platform/comkit/property_stream.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace vantrel::comkit {

namespace {

// Strings are read in slices, so a damaged count costs no more memory than the stream holds.
constexpr ULONG kReadSliceBytes = 64 * 1024;

HRESULT WriteAll(IStream* stream, const void* data, ULONG bytes) {
  ULONG written = 0;
  const HRESULT hr = stream->Write(data, bytes, &written);
  if (FAILED(hr)) return hr;
  return written == bytes ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT WriteLittleEndian(IStream* stream, DWORD value, ULONG bytes) {
  std::array<BYTE, 4> data{};
  for (ULONG i = 0; i < bytes; ++i) data[i] = static_cast<BYTE>(value >> (8 * i));
  return WriteAll(stream, data.data(), bytes);
}

HRESULT ReadAll(IStream* stream, void* data, ULONG bytes) {
  ULONG read = 0;
  const HRESULT hr = stream->Read(data, bytes, &read);
  if (FAILED(hr)) return hr;
  return read == bytes ? S_OK : E_FAIL;
}

HRESULT ReadLittleEndian(IStream* stream, ULONG bytes, DWORD& value) {
  std::array<BYTE, 4> data{};
  const HRESULT hr = ReadAll(stream, data.data(), bytes);
  if (FAILED(hr)) return hr;
  value = 0;
  for (ULONG i = 0; i < bytes; ++i) value |= static_cast<DWORD>(data[i]) << (8 * i);
  return S_OK;
}

ULONG FixedSize(StoredType type) {
  switch (type) {
    case StoredType::kBool:
    case StoredType::kI2:
      return 2;
    case StoredType::kI4:
    case StoredType::kUI4:
      return 4;
    case StoredType::kNone:
    case StoredType::kBstr:
      break;
  }
  return 0;
}

// Count and text; a null string is the count 0 alone.
ULONGLONG StoredStringSize(BSTR text) { return 4 + (text != nullptr ? ULONGLONG{SysStringByteLen(text)} + 2 : 0); }

HRESULT WriteString(IStream* stream, BSTR text) {
  if (text == nullptr) return WriteLittleEndian(stream, 0, 4);
  const ULONG bytes = SysStringByteLen(text) + sizeof(OLECHAR);  // the BSTR's own NUL follows its text
  const HRESULT hr = WriteLittleEndian(stream, bytes, 4);
  if (FAILED(hr)) return hr;
  return WriteAll(stream, text, bytes);
}

HRESULT ReadString(IStream* stream, UniqueBstr& out) {
  DWORD bytes = 0;
  HRESULT hr = ReadLittleEndian(stream, 4, bytes);
  if (FAILED(hr)) return hr;
  if (bytes == 0) {
    out.reset();
    return S_OK;
  }
  // The count includes the terminating NUL: the string is the first (count - 2) / 2 characters,
  // whatever the last bytes hold, so an odd count or a missing NUL still gives the text before
  // them. A count of one has no room for the NUL: (1 - 2) / 2 names no length.
  if (bytes < sizeof(OLECHAR) || bytes > kMaxStoredStringBytes) return E_FAIL;
  std::vector<BYTE> text;
  try {
    for (ULONG done = 0; done < bytes;) {
      const ULONG slice = std::min(kReadSliceBytes, bytes - done);
      text.resize(done + slice);
      hr = ReadAll(stream, text.data() + done, slice);
      if (FAILED(hr)) return hr;
      done += slice;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const UINT characters = (bytes - sizeof(OLECHAR)) / sizeof(OLECHAR);
  UniqueBstr made(SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text.data()), characters * sizeof(OLECHAR)));
  if (!made.get()) return E_OUTOFMEMORY;
  out = std::move(made);
  return S_OK;
}

}  // namespace

ULONGLONG StoredSize(std::span<const StoredValue> values) {
  ULONGLONG size = 4;
  for (const StoredValue& v : values) size += v.type == StoredType::kBstr ? StoredStringSize(v.text) : FixedSize(v.type);
  return size;
}

HRESULT WriteProperties(IStream* stream, std::span<const StoredValue> values) {
  if (stream == nullptr) return E_POINTER;
  HRESULT hr = WriteLittleEndian(stream, kPropertyStreamVersion, 4);
  for (auto v = values.begin(); SUCCEEDED(hr) && v != values.end(); ++v) {
    switch (v->type) {
      case StoredType::kBool:
        hr = WriteLittleEndian(stream, v->number & 0xFFFF, 2);  // as it was stored or set
        break;
      case StoredType::kBstr:
        hr = WriteString(stream, v->text);
        break;
      default:
        if (const ULONG size = FixedSize(v->type)) hr = WriteLittleEndian(stream, v->number, size);
        break;
    }
  }
  return hr;
}

HRESULT ReadProperties(IStream* stream, std::span<const StoredType> types, std::span<LoadedValue> out) {
  if (stream == nullptr) return E_POINTER;
  if (types.size() != out.size()) return E_INVALIDARG;
  DWORD version = 0;
  HRESULT hr = ReadLittleEndian(stream, 4, version);
  if (SUCCEEDED(hr) && version > kPropertyStreamVersion) hr = E_FAIL;
  for (std::size_t i = 0; SUCCEEDED(hr) && i < types.size(); ++i) {
    switch (types[i]) {
      case StoredType::kBool:
        hr = ReadLittleEndian(stream, 2, out[i].number);
        break;
      case StoredType::kBstr:
        hr = ReadString(stream, out[i].text);
        break;
      default:
        if (const ULONG size = FixedSize(types[i])) hr = ReadLittleEndian(stream, size, out[i].number);
        break;
    }
  }
  if (FAILED(hr))
    for (LoadedValue& v : out) v.text.reset();
  return hr;
}

}  // namespace vantrel::comkit
