// Task memory and global memory blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/errors.h"
#include "platform/com/globalmem.h"
#include "platform/com/taskmem.h"

namespace {

TEST(TaskMemory, AllocatesReallocatesAndFrees) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abc", 4);
  // Growing may move the block, so the old pointer is replaced by the result.
  p = static_cast<char*>(CoTaskMemRealloc(p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  // A size of zero frees the block; p must not be used or freed after this.
  EXPECT_EQ(CoTaskMemRealloc(p, 0), nullptr);  // freed
  // A request for zero bytes still yields a block that has to be freed.
  void* empty = CoTaskMemAlloc(0);
  EXPECT_NE(empty, nullptr);
  CoTaskMemFree(empty);
  CoTaskMemFree(nullptr);
  EXPECT_EQ(CoTaskMemAlloc(vantrel::kMaxTaskMemBytes + 1), nullptr);
}

TEST(GlobalMemory, AFixedBlockIsItsOwnAddress) {
  // GPTR asks for a fixed, zeroed block, so the handle is the data address and the last byte reads
  // 0.
  HGLOBAL block = GlobalAlloc(GPTR, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(static_cast<unsigned char*>(block)[15], 0);
  EXPECT_EQ(GlobalSize(block), 16u);
  EXPECT_TRUE(GlobalUnlock(block));
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, AMoveableBlockCountsItsLocks) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 8);
  ASSERT_NE(block, nullptr);
  void* data = GlobalLock(block);
  ASSERT_NE(data, nullptr);
  // A moveable block's handle is not its data address; the data is reached through GlobalLock.
  EXPECT_NE(data, block);
  EXPECT_EQ(GlobalLock(block), data);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(block));
  // Sets a non-zero error first, so that NO_ERROR below proves the call cleared it. Of the two
  // locks, the second unlock releases the last: it returns FALSE without an error, while a third
  // fails with ERROR_NOT_LOCKED.
  SetLastError(ERROR_INVALID_FUNCTION);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, ReallocationKeepsTheBytesAndMayMoveOnlyWhenAllowed) {
  HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(moveable), "abc", 4);
  EXPECT_EQ(GlobalReAlloc(moveable, 1 << 20, 0), nullptr);  // locked: cannot grow
  GlobalUnlock(moveable);
  // The handle stays the same although the data may move, so the block is locked again for a new
  // address. GMEM_ZEROINIT clears the added bytes.
  ASSERT_EQ(GlobalReAlloc(moveable, 1 << 20, GMEM_ZEROINIT), moveable);
  const auto* bytes = static_cast<const char*>(GlobalLock(moveable));
  EXPECT_STREQ(bytes, "abc");
  EXPECT_EQ(bytes[(1 << 20) - 1], 0);
  GlobalUnlock(moveable);
  GlobalFree(moveable);

  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
  EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // The refused call above left the block valid. With moving allowed the address may change, and
  // for a fixed block that is the handle, so only moved is used from here on.
  HGLOBAL moved = GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalSize(moved), static_cast<SIZE_T>(1 << 20));
  EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, UnknownHandlesAndBadRequestsFailCleanly) {
  int local = 0;
  HGLOBAL bogus = &local;
  EXPECT_EQ(GlobalLock(bogus), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalSize(bogus), 0u);
  // GlobalFree returns the handle on failure and null on success.
  EXPECT_EQ(GlobalFree(bogus), bogus);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 1);
  GlobalFree(block);
  EXPECT_EQ(GlobalFree(block), block);  // freed twice: refused, not followed
  EXPECT_EQ(GlobalAlloc(GMEM_DISCARDABLE, 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, vantrel::kMaxGlobalBytes + 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
