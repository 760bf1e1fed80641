// The stream over a global memory block.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/com/stream.h"

namespace {

// Identifies our own stream class to GetHGlobalFromStream; answered by nothing else.
constexpr IID kIidHGlobalStream = vantrel::GuidLiteral("{5C0A2E61-8E0B-4A53-9D8E-0F6D9A4B7E21}");

// The block that a stream and its clones share.
struct SharedBlock {
  // Growing a fixed block can change its handle, so streams read it from here each time instead of
  // keeping a copy.
  HGLOBAL handle = nullptr;
  bool deleteOnRelease = false;
  SharedBlock(HGLOBAL h, bool del) : handle(h), deleteOnRelease(del) {}
  // Runs when the last stream sharing the block goes, so a clone keeps the memory alive after the
  // first stream is released.
  ~SharedBlock() {
    if (deleteOnRelease) GlobalFree(handle);
  }
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;
};

// Locks the block for one copy.
class BlockLock {
 public:
  // A failed GlobalLock leaves a null pointer: callers test get() before copying, and the
  // destructor then skips the unlock.
  explicit BlockLock(HGLOBAL h) : h_(h), p_(static_cast<unsigned char*>(GlobalLock(h))) {}
  ~BlockLock() {
    if (p_ != nullptr) GlobalUnlock(h_);
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  unsigned char* get() const { return p_; }

 private:
  HGLOBAL h_;
  unsigned char* p_;
};

// A stream is a private position over a shared block. Clones see each other's writes and size
// changes, but each moves its own position. The size is not stored here; it is asked of GlobalSize
// whenever it is needed.
class HGlobalStream final : public IStream {
 public:
  HGlobalStream(std::shared_ptr<SharedBlock> block, ULONGLONG position)
      : block_(std::move(block)), position_(position) {}

  HGLOBAL Handle() const { return block_->handle; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream || iid == kIidHGlobalStream) {
      AddRef();
      *object = static_cast<IStream*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the object no longer exists after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP Read(void* buffer, ULONG bytes, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr) return STG_E_INVALIDPOINTER;
    const ULONGLONG size = GlobalSize(Handle());
    // The first test also keeps the unsigned subtraction from wrapping when a seek or a shrink
    // left the position past the end. With size 10 and position 8, a request for 5 bytes yields 2.
    const ULONG count = position_ >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(bytes, size - position_));
    if (count > 0) {
      BlockLock lock(Handle());
      if (lock.get() == nullptr) return E_UNEXPECTED;
      std::memcpy(buffer, lock.get() + position_, count);
    }
    position_ += count;
    if (read != nullptr) *read = count;
    // Reading at or past the end is a success with a count of 0, which is how CopyTo recognises
    // the end.
    return S_OK;
  }

  STDMETHODIMP Write(const void* buffer, ULONG bytes, ULONG* written) override {
    if (written != nullptr) *written = 0;
    if (buffer == nullptr) return STG_E_INVALIDPOINTER;
    if (bytes == 0) return S_OK;
    // Cannot wrap: Seek keeps the position within INT64_MAX, and a ULONG added to that still fits
    // in 64 unsigned bits.
    const ULONGLONG end = position_ + bytes;
    if (end > vantrel::kMaxStreamBytes) return STG_E_MEDIUMFULL;
    if (end > GlobalSize(Handle())) {
      // Must come before the BlockLock below: GlobalReAlloc refuses to grow a locked moveable
      // block, and growing could leave a pointer taken earlier dangling.
      const HRESULT hr = Resize(end);
      if (FAILED(hr)) return hr;
    }
    {
      BlockLock lock(Handle());
      if (lock.get() == nullptr) return E_UNEXPECTED;
      std::memcpy(lock.get() + position_, buffer, bytes);
    }
    // Advanced only after the copy, so a failed write leaves the position where it was.
    position_ = end;
    if (written != nullptr) *written = bytes;
    return S_OK;
  }

  STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    LONGLONG base = 0;
    switch (origin) {
      case STREAM_SEEK_SET:
        break;
      case STREAM_SEEK_CUR:
        base = static_cast<LONGLONG>(position_);
        break;
      case STREAM_SEEK_END:
        base = static_cast<LONGLONG>(GlobalSize(Handle()));
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    // Rejects a target before the start or beyond INT64_MAX without overflowing. From base 10, a
    // move of -10 gives 0 and -11 fails. A target past the end is allowed and does not grow the
    // block.
    if (move.QuadPart < -base || (move.QuadPart > 0 && base > INT64_MAX - move.QuadPart)) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(base + move.QuadPart);
    if (position != nullptr) position->QuadPart = position_;
    return S_OK;
  }

  STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
    if (size.QuadPart > vantrel::kMaxStreamBytes) return STG_E_MEDIUMFULL;
    // The position stays as it is, even when the new size falls below it.
    return Resize(size.QuadPart);
  }

  STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override {
    if (read != nullptr) read->QuadPart = 0;
    if (written != nullptr) written->QuadPart = 0;
    if (target == nullptr) return STG_E_INVALIDPOINTER;
    unsigned char chunk[16384];
    ULONGLONG left = bytes.QuadPart;
    while (left > 0) {
      ULONG got = 0;
      // Read drops its lock before target->Write runs, so a target that is a clone over the same
      // block can still grow it. 40000 bytes go as chunks of 16384, 16384 and 7232.
      HRESULT hr = Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof chunk)), &got);
      if (FAILED(hr)) return hr;
      // Ends the copy when the source runs out, so a caller may pass a huge count to mean
      // everything that remains.
      if (got == 0) break;
      // Added before the write, so if the target fails, the read total includes the chunk that was
      // not fully written.
      if (read != nullptr) read->QuadPart += got;
      ULONG put = 0;
      hr = target->Write(chunk, got, &put);
      if (written != nullptr) written->QuadPart += put;
      if (FAILED(hr)) return hr;
      left -= got;
    }
    return S_OK;
  }

  STDMETHODIMP Commit(DWORD) override { return S_OK; }
  STDMETHODIMP Revert() override { return S_OK; }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  STDMETHODIMP Stat(STATSTG* stat, DWORD flags) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    // Both accepted flags give the same answer, since no name is filled in either way.
    if (flags != STATFLAG_DEFAULT && flags != STATFLAG_NONAME) return STG_E_INVALIDFLAG;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = GlobalSize(Handle());
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }

  STDMETHODIMP Clone(IStream** clone) override {
    if (clone == nullptr) return STG_E_INVALIDPOINTER;
    *clone = new (std::nothrow) HGlobalStream(block_, position_);
    return *clone == nullptr ? E_OUTOFMEMORY : S_OK;
  }

 private:
  // Private, so a stream can end only through Release.
  ~HGlobalStream() = default;

  HRESULT Resize(ULONGLONG size) {
    // GMEM_MOVEABLE lets a fixed block move as it grows. Its handle may then change, and storing
    // the result in the shared block keeps every clone on the live one. A null result leaves the
    // old handle in place.
    const HGLOBAL moved = GlobalReAlloc(Handle(), static_cast<SIZE_T>(size), GMEM_MOVEABLE);
    if (moved == nullptr) return STG_E_MEDIUMFULL;
    block_->handle = moved;
    return S_OK;
  }

  // Starts at 1 for the creator's reference, so neither creation nor Clone calls AddRef.
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<SharedBlock> block_;
  ULONGLONG position_;
};

}  // namespace

extern "C" HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  if (block == nullptr) {
    // Starts empty but moveable, so the handle stays the same however far writes grow it.
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 0);
    if (block == nullptr) return E_OUTOFMEMORY;
  } else if (GlobalFlags(block) == GMEM_INVALID_HANDLE) {
    return E_INVALIDARG;
  }
  // The caller's block is used in place, not copied: its present contents are readable from
  // position 0, and its GlobalSize is the stream's length.
  std::shared_ptr<SharedBlock> shared(new (std::nothrow) SharedBlock(block, deleteOnRelease != FALSE));
  if (!shared) return E_OUTOFMEMORY;
  *stream = new (std::nothrow) HGlobalStream(std::move(shared), 0);
  return *stream == nullptr ? E_OUTOFMEMORY : S_OK;
}

extern "C" HRESULT GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* block) {
  if (block == nullptr) return E_INVALIDARG;
  *block = nullptr;
  if (stream == nullptr) return E_INVALIDARG;
  IStream* ours = nullptr;
  // Only HGlobalStream answers this IID, which is what makes the downcast below valid; any other
  // IStream ends here with E_INVALIDARG.
  if (FAILED(stream->QueryInterface(kIidHGlobalStream, reinterpret_cast<void**>(&ours)))) return E_INVALIDARG;
  *block = static_cast<HGlobalStream*>(ours)->Handle();
  // Gives back the reference QueryInterface took. The handle carries no ownership, so the block is
  // still freed with the last stream if deleteOnRelease was set.
  ours->Release();
  return S_OK;
}
