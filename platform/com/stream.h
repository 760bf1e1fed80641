// IStream over global memory.
//
// Replaces: ISequentialStream, IStream, STATSTG, CreateStreamOnHGlobal and GetHGlobalFromStream.
// The stream's bytes are the global block itself (its size is the block's size at creation);
// writes past the end grow the block, so GetHGlobalFromStream may give a handle other than the
// one passed in when a fixed block had to move. Clones share the bytes and have their own seek
// position; the block is freed with the last of them when fDeleteOnRelease was given. Objects are
// apartment-threaded: the stream is used by one thread at a time.
// Leaves out: transactions (Commit and Revert do nothing and succeed), region locks
// (STG_E_INVALIDFUNCTION), names in Stat.
// Fails: a read past the end is not an error: it returns S_OK with the bytes there are and their
// count (0 at the end). STG_E_INVALIDPOINTER for null buffers, STG_E_INVALIDFUNCTION for a seek
// before the start or an unknown origin, STG_E_MEDIUMFULL when the stream would pass
// kMaxStreamBytes or the block cannot grow (nothing is written then), E_OUTOFMEMORY.
#pragma once

#include "platform/com/globalmem.h"
#include "platform/com/unknown.h"

constexpr IID IID_ISequentialStream = vantrel::GuidLiteral("{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");
constexpr IID IID_IStream = vantrel::GuidLiteral("{0000000C-0000-0000-C000-000000000046}");

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STGM_READWRITE = 0x00000002;

struct STATSTG {
  LPOLESTR pwcsName;
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

struct ISequentialStream : IUnknown {
  STDMETHOD(Read)(void* buffer, ULONG bytes, ULONG* read) PURE;
  STDMETHOD(Write)(const void* buffer, ULONG bytes, ULONG* written) PURE;
};

struct IStream : ISequentialStream {
  STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) PURE;
  STDMETHOD(SetSize)(ULARGE_INTEGER size) PURE;
  STDMETHOD(CopyTo)(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read, ULARGE_INTEGER* written) PURE;
  STDMETHOD(Commit)(DWORD flags) PURE;
  STDMETHOD(Revert)() PURE;
  STDMETHOD(LockRegion)(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD type) PURE;
  STDMETHOD(UnlockRegion)(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD type) PURE;
  STDMETHOD(Stat)(STATSTG* stat, DWORD flags) PURE;
  STDMETHOD(Clone)(IStream** clone) PURE;
};
using LPSTREAM = IStream*;

namespace vantrel {
constexpr ULONGLONG kMaxStreamBytes = ULONGLONG{1} << 31;
}

// A null block makes a new, empty moveable one (then freed with the stream when
// deleteOnRelease is TRUE).
extern "C" HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream);
extern "C" HRESULT GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* block);
