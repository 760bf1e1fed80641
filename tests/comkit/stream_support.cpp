/*
 * Turns byte vectors into streams and streams back into byte vectors for the persistence tests.
 * StreamOf fills a global-memory stream and rewinds it, while BytesOf drains a stream and then
 * restores its position, so a test can look at the contents and go on using it. ShortStream gives
 * a write-only stream that appends to a vector the caller owns and must keep alive, and that runs
 * out of room at a chosen size. StoredText builds the byte form of a string.
 */
#include "tests/comkit/stream_support.h"

#include <algorithm>

namespace comkit_test {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

namespace {

class CShortStream : public comkit::ObjectRoot, public IStream {
 public:
  CShortStream(ULONG capacity, Bytes* written) : capacity_(capacity), written_(written) {}
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CShortStream>().Entry<IStream>().Entry<ISequentialStream, IStream>();
  }

  STDMETHODIMP Write(const void* buffer, ULONG bytes, ULONG* written) override {
    // Bytes already in the vector count against the capacity, and their number must not exceed it
    // or the unsigned subtraction wraps. With capacity 10 and 8 bytes held, a write of 4 takes 2
    // and returns S_OK; the next takes 0 and fails.
    const ULONG room = capacity_ - static_cast<ULONG>(written_->size());
    const ULONG taken = std::min(room, bytes);
    const auto* p = static_cast<const unsigned char*>(buffer);
    written_->insert(written_->end(), p, p + taken);
    if (written != nullptr) *written = taken;
    // A write of zero bytes succeeds even when the stream is full.
    return taken == 0 && bytes > 0 ? STG_E_CANTSAVE : S_OK;
  }
  STDMETHODIMP Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Revert() override { return E_NOTIMPL; }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

 private:
  const ULONG capacity_;
  Bytes* const written_;
};

}  // namespace

ComPtr<IStream> StreamOf(const Bytes& bytes) {
  ComPtr<IStream> stream;
  // TRUE makes the stream free its memory on its last release.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return nullptr;
  ULONG written = 0;
  if (!bytes.empty() && FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written))) return nullptr;
  LARGE_INTEGER start{};
  // Writing leaves the position at the end, where a reader would find nothing.
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return nullptr;
  return stream;
}

Bytes BytesOf(IStream* stream) {
  ULARGE_INTEGER here{};
  LARGE_INTEGER zero{};
  // A move of zero from the current position changes nothing but reports where the stream stands,
  // to be restored after reading.
  stream->Seek(zero, STREAM_SEEK_CUR, &here);
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  Bytes all;
  unsigned char buffer[256];
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) all.insert(all.end(), buffer, buffer + read);
  LARGE_INTEGER back{};
  back.QuadPart = static_cast<LONGLONG>(here.QuadPart);
  stream->Seek(back, STREAM_SEEK_SET, nullptr);
  return all;
}

ComPtr<IStream> ShortStream(ULONG capacity, Bytes* written) {
  const auto object = comkit::MakeObject<CShortStream>(capacity, written);
  return object ? object.As<IStream>() : nullptr;
}

// The count is in bytes and includes the terminator. For "IBM" it is 2 * 3 + 2 = 8, giving 08 00
// 00 00, then 49 00 42 00 4D 00, then 00 00.
Bytes StoredText(std::u16string_view text) {
  const auto count = static_cast<ULONG>(2 * text.size() + 2);
  Bytes out = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
               static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
  for (char16_t c : text) {
    out.push_back(static_cast<unsigned char>(c));
    out.push_back(static_cast<unsigned char>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

}  // namespace comkit_test
