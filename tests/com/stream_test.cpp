/*
 * Checks the IStream that CreateStreamOnHGlobal puts over a global memory block: growth, seeking,
 * size limits, cloning, block ownership and refused arguments. Reads and writes share one position
 * per stream, so tests seek back before they read what they wrote. Where the block itself matters,
 * it is fetched with GetHGlobalFromStream or kept by the test, and its size is compared with what
 * was written.
 */
#include "platform/com/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/com_ptr.h"

namespace {

using vantrel::ComPtr;

// Seek takes its distance as a LARGE_INTEGER by value. The distance is signed, so negative values
// move backwards.
LARGE_INTEGER Offset(LONGLONG v) {
  LARGE_INTEGER l;
  l.QuadPart = v;
  return l;
}

// Makes one Read from the current position, not from the start, and trims the result to the count
// returned. A short or empty read must still give S_OK.
std::string ReadAll(IStream* s, ULONG max = 256) {
  std::string out(max, '\0');
  ULONG read = 0;
  EXPECT_EQ(s->Read(out.data(), max, &read), S_OK);
  out.resize(read);
  return out;
}

// The settings stream the plug-in writes: version, flag, length-prefixed UTF-16 text.
TEST(Stream, WritesGrowTheBlockAndReadsComeBack) {
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
  const BYTE settings[] = {0x10, 0x07, 0, 0, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0};
  ULONG written = 0;
  ASSERT_EQ(stream->Write(settings, sizeof settings, &written), S_OK);
  EXPECT_EQ(written, sizeof settings);
  ULARGE_INTEGER position{};
  // Writing left the position at 12, the end of the data, so a read without this seek would return
  // nothing.
  ASSERT_EQ(stream->Seek(Offset(0), STREAM_SEEK_SET, &position), S_OK);
  EXPECT_EQ(position.QuadPart, 0u);
  BYTE back[sizeof settings] = {};
  ULONG read = 0;
  ASSERT_EQ(stream->Read(back, sizeof back, &read), S_OK);
  EXPECT_EQ(read, sizeof settings);
  EXPECT_EQ(std::memcmp(back, settings, sizeof settings), 0);
  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(stream.Get(), &block), S_OK);
  // The block is exactly as large as the 12 bytes written, with no spare room showing in its size.
  EXPECT_EQ(GlobalSize(block), sizeof settings);
}

TEST(Stream, AReadPastTheEndReturnsWhatThereIsAndItsCount) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(GlobalLock(block), "12345", 5);
  GlobalUnlock(block);
  ComPtr<IStream> stream;
  // FALSE leaves the block with the test, which checks it after the stream is gone and then frees
  // it.
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, stream.put()), S_OK);
  ASSERT_EQ(stream->Seek(Offset(3), STREAM_SEEK_SET, nullptr), S_OK);
  // Three of the five bytes are skipped, so two remain although 256 are asked for.
  EXPECT_EQ(ReadAll(stream.Get()), "45");
  EXPECT_EQ(ReadAll(stream.Get()), "");
  ASSERT_EQ(stream->Seek(Offset(100), STREAM_SEEK_SET, nullptr), S_OK);  // beyond the end is allowed
  EXPECT_EQ(ReadAll(stream.Get()), "");
  stream.Reset();
  EXPECT_EQ(GlobalSize(block), 5u);  // kept: not deleted on release
  GlobalFree(block);
}

// With six bytes, two back from the end is 4 and one back from there is 3. Four back from 3 would
// be -1, which is refused.
TEST(Stream, SeekMovesFromEachOriginAndRefusesToGoBeforeTheStart) {
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
  ASSERT_EQ(stream->Write("abcdef", 6, nullptr), S_OK);
  ULARGE_INTEGER at{};
  ASSERT_EQ(stream->Seek(Offset(-2), STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 4u);
  ASSERT_EQ(stream->Seek(Offset(-1), STREAM_SEEK_CUR, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 3u);
  EXPECT_EQ(stream->Seek(Offset(-4), STREAM_SEEK_CUR, &at), STG_E_INVALIDFUNCTION);
  // The origins are 0, 1 and 2, so 7 names none of them.
  EXPECT_EQ(stream->Seek(Offset(0), 7, &at), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(ReadAll(stream.Get()), "def");  // position unchanged by the failures
}

TEST(Stream, SetSizeAndStatAgree) {
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
  ULARGE_INTEGER size{};
  size.QuadPart = 10;
  ASSERT_EQ(stream->SetSize(size), S_OK);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.cbSize.QuadPart, 10u);
  // STATFLAG_NONAME asks for no name, so there is no string for the caller to free.
  EXPECT_EQ(stat.pwcsName, nullptr);
  // The first size above the limit, which must be refused.
  size.QuadPart = vantrel::kMaxStreamBytes + 1;
  EXPECT_EQ(stream->SetSize(size), STG_E_MEDIUMFULL);
  EXPECT_EQ(stream->Stat(nullptr, STATFLAG_NONAME), STG_E_INVALIDPOINTER);
}

TEST(Stream, ClonesShareTheBytesButNotThePosition) {
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
  ASSERT_EQ(stream->Write("shared", 6, nullptr), S_OK);
  ComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(clone.put()), S_OK);
  ASSERT_EQ(clone->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
  // This leaves the clone at position 6, which is also where the original stands. The next write
  // lands there, so the clone reads just the new byte.
  EXPECT_EQ(ReadAll(clone.Get()), "shared");
  ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);
  EXPECT_EQ(ReadAll(clone.Get()), "!");
  stream.Reset();  // the block lives on with the clone
  ASSERT_EQ(clone->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(ReadAll(clone.Get()), "shared!");
}

TEST(Stream, AFixedBlockMovesWhenItGrowsAndTheStreamFollows) {
  // The handle of a GMEM_FIXED block is its address, so growing from 2 to 4096 bytes may change
  // the handle. The test therefore asks the stream for the current one and does not use this
  // variable again. TRUE makes the stream free the block.
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 2);
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(fixed, TRUE, stream.put()), S_OK);
  const std::string big(4096, 'x');
  ASSERT_EQ(stream->Write(big.data(), static_cast<ULONG>(big.size()), nullptr), S_OK);
  HGLOBAL now = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(stream.Get(), &now), S_OK);
  EXPECT_EQ(GlobalSize(now), big.size());
}

TEST(Stream, BadArgumentsAreRefused) {
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
  int local = 0;
  // A non-null start value, so the null check below proves that the failed call cleared the
  // pointer. The 9 in count does the same for the byte count.
  IStream* stream = reinterpret_cast<IStream*>(0x1);
  EXPECT_EQ(CreateStreamOnHGlobal(&local, FALSE, &stream), E_INVALIDARG);
  EXPECT_EQ(stream, nullptr);
  ComPtr<IStream> real;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, real.put()), S_OK);
  ULONG count = 9;
  EXPECT_EQ(real->Read(nullptr, 1, &count), STG_E_INVALIDPOINTER);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(real->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
  HGLOBAL block = nullptr;
  EXPECT_EQ(GetHGlobalFromStream(nullptr, &block), E_INVALIDARG);
}

}  // namespace
