// Global memory: movable handles, lock counts, zeroing, sizes and the answers to bad handles.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Platform.h"
#ifndef _WIN32
#include "platform/posix/TestSeams.h"
#endif

namespace {

bool allBytesAre(const void* data, std::size_t size, unsigned char value) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != value) return false;
  }
  return true;
}

TEST(GlobalMemory, MovableBlockCountsLocks) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(16u, GlobalSize(block));

  void* data = GlobalLock(block);
  ASSERT_NE(nullptr, data);
  EXPECT_NE(block, data);  // the handle is not the data
  EXPECT_EQ(data, GlobalLock(block));
  EXPECT_NE(FALSE, GlobalUnlock(block));  // one lock left
  EXPECT_EQ(FALSE, GlobalUnlock(block));  // unlocked now
  EXPECT_EQ(FALSE, GlobalUnlock(block));  // was not locked

  EXPECT_EQ(nullptr, GlobalFree(block));
}

TEST(GlobalMemory, ZeroInitClearsNewBlocksAndGrownParts) {
  constexpr std::size_t kBytes = 256;
  HGLOBAL block = GlobalAlloc(GHND, kBytes);
  ASSERT_NE(nullptr, block);
  auto* data = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(nullptr, data);
  EXPECT_TRUE(allBytesAre(data, kBytes, 0));
  std::memset(data, 0xAB, kBytes);
  GlobalUnlock(block);

  // Shrinking leaves the old bytes where they were; growing again must not bring them back.
  ASSERT_EQ(block, GlobalReAlloc(block, 8, GMEM_MOVEABLE));
  EXPECT_EQ(8u, GlobalSize(block));
  ASSERT_EQ(block, GlobalReAlloc(block, kBytes, GHND));
  EXPECT_EQ(kBytes, GlobalSize(block));
  data = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(nullptr, data);
  EXPECT_TRUE(allBytesAre(data, 8, 0xAB));
  EXPECT_TRUE(allBytesAre(data + 8, kBytes - 8, 0));
  GlobalUnlock(block);

  // A large growth moves the data; the handle stays and the contents come along.
  ASSERT_EQ(block, GlobalReAlloc(block, 1 << 20, GHND));
  data = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(nullptr, data);
  EXPECT_TRUE(allBytesAre(data, 8, 0xAB));
  EXPECT_TRUE(allBytesAre(data + 8, (1 << 20) - 8, 0));
  GlobalUnlock(block);
  EXPECT_EQ(nullptr, GlobalFree(block));
}

TEST(GlobalMemory, LockedBlockMovesOnlyWhenAllowed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(nullptr, block);
  ASSERT_NE(nullptr, GlobalLock(block));
  EXPECT_EQ(nullptr, GlobalReAlloc(block, 1 << 20, 0));
  EXPECT_EQ(16u, GlobalSize(block));
  EXPECT_EQ(block, GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE));
  EXPECT_EQ(SIZE_T{1} << 20, GlobalSize(block));
  EXPECT_EQ(FALSE, GlobalUnlock(block));  // the lock survived the move
  EXPECT_EQ(nullptr, GlobalFree(block));
}

TEST(GlobalMemory, EmptyMovableBlock) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 0);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(0u, GlobalSize(block));
  EXPECT_EQ(nullptr, GlobalLock(block));

  ASSERT_EQ(block, GlobalReAlloc(block, 32, GHND));
  void* data = GlobalLock(block);
  ASSERT_NE(nullptr, data);
  EXPECT_TRUE(allBytesAre(data, 32, 0));
  GlobalUnlock(block);

  // Size 0 empties the block but keeps the handle.
  ASSERT_EQ(block, GlobalReAlloc(block, 0, GMEM_MOVEABLE));
  EXPECT_EQ(0u, GlobalSize(block));
  EXPECT_EQ(nullptr, GlobalLock(block));
  EXPECT_EQ(nullptr, GlobalFree(block));
}

TEST(GlobalMemory, FixedBlockIsItsAddress) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(block, GlobalLock(block));
  std::memcpy(block, "0123456789abcdef", 16);

  EXPECT_EQ(nullptr, GlobalReAlloc(block, 1 << 20, 0));  // would have to move
  EXPECT_EQ(16u, GlobalSize(block));
  EXPECT_EQ(block, GlobalReAlloc(block, 8, 0));
  EXPECT_EQ(8u, GlobalSize(block));

  HGLOBAL moved = GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(nullptr, moved);
  EXPECT_NE(block, moved);
  EXPECT_EQ(SIZE_T{1} << 20, GlobalSize(moved));
  EXPECT_EQ(0, std::memcmp(moved, "01234567", 8));
  EXPECT_EQ(nullptr, GlobalFree(moved));
}

TEST(GlobalMemory, InvalidHandlesFailWithoutHarm) {
  HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(nullptr, freed);
  ASSERT_EQ(nullptr, GlobalFree(freed));
  int local = 0;

  const struct {
    const char* what;
    HGLOBAL handle;
  } kCases[] = {
      {"freed", freed},
      {"address of a local", &local},
      {"made up", reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(0x12345670))},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nullptr, GlobalLock(c.handle));
#ifndef _WIN32
    // Windows takes some unknown values for fixed blocks, which always answer TRUE.
    EXPECT_EQ(FALSE, GlobalUnlock(c.handle));
#endif
    EXPECT_EQ(0u, GlobalSize(c.handle));
    EXPECT_EQ(nullptr, GlobalReAlloc(c.handle, 16, GHND));
    EXPECT_EQ(c.handle, GlobalFree(c.handle));  // failure returns the handle
  }
  EXPECT_EQ(nullptr, GlobalFree(nullptr));
}

TEST(GlobalMemory, FreeReleasesLockedBlock) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_NE(nullptr, block);
  ASSERT_NE(nullptr, GlobalLock(block));
  EXPECT_EQ(nullptr, GlobalFree(block));
  EXPECT_EQ(0u, GlobalSize(block));
}

#ifndef _WIN32
TEST(GlobalMemory, RegistryCountsLiveBlocks) {
  const std::size_t before = kqcss::testseams::liveGlobalBlocks();
  HGLOBAL movable = GlobalAlloc(GHND, 64);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 64);
  ASSERT_TRUE(movable != nullptr && empty != nullptr && fixed != nullptr);
  EXPECT_EQ(before + 3, kqcss::testseams::liveGlobalBlocks());

  ASSERT_EQ(movable, GlobalReAlloc(movable, 4096, GHND));
  HGLOBAL movedFixed = GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(nullptr, movedFixed);
  EXPECT_EQ(before + 3, kqcss::testseams::liveGlobalBlocks());

  GlobalFree(movable);
  GlobalFree(empty);
  GlobalFree(movedFixed);
  EXPECT_EQ(before, kqcss::testseams::liveGlobalBlocks());
}
#endif

}  // namespace
