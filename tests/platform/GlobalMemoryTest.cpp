// Global memory: movable handles, lock counts, zeroing, sizes and the answers to bad handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#ifndef _WIN32
#include <fstream>
#include <sstream>
#include <string>
#endif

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

// The byte a block holds at offset i after fill(data, size, seed).
unsigned char patternByte(std::size_t i, unsigned seed) {
  return static_cast<unsigned char>((i * 131 + seed * 7 + (i >> 12)) % 251 + 1);
}
void fill(unsigned char* data, std::size_t size, unsigned seed) {
  for (std::size_t i = 0; i < size; ++i) data[i] = patternByte(i, seed);
}
// The first offset in [from, to) that does not hold the pattern; to when all do.
std::size_t firstUnlike(const unsigned char* data, std::size_t from, std::size_t to,
                        unsigned seed) {
  for (std::size_t i = from; i < to; ++i) {
    if (data[i] != patternByte(i, seed)) return i;
  }
  return to;
}

// Blocks small and large (megabytes), grown and cut between them, in place and moved: the
// contents up to the smaller size survive every step and the room a GHND growth adds reads
// zero, even where a cut before left bytes behind within the same pages.
TEST(GlobalMemory, ContentsAndZeroedGrowthAcrossSmallAndLargeBlocks) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = 1024 * kKiB;
  const std::size_t kSizes[] = {
      100,
      64000,
      128000,
      256000,
      512000,
      1024000,
      3 * kMiB,
      3 * kMiB - 1,
      2 * kMiB + 4000,
      9 * kMiB + 123,
      2 * kMiB,
      300 * kKiB,
      70 * kKiB,
      5 * kMiB,
      5 * kMiB + 1,
      17,
      4 * kMiB,
      1,
  };
  std::size_t size = 4000;
  HGLOBAL block = GlobalAlloc(GHND, size);
  ASSERT_NE(nullptr, block);
  unsigned seed = 0;
  auto* data = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(nullptr, data);
  fill(data, size, seed);
  GlobalUnlock(block);
  for (const std::size_t next : kSizes) {
    SCOPED_TRACE("from " + std::to_string(size) + " to " + std::to_string(next));
    ASSERT_EQ(block, GlobalReAlloc(block, next, GHND));
    ASSERT_EQ(next, GlobalSize(block));
    data = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(nullptr, data);
    const std::size_t kept = next < size ? next : size;
    EXPECT_EQ(kept, firstUnlike(data, 0, kept, seed));
    EXPECT_TRUE(allBytesAre(data + kept, next - kept, 0));
    fill(data, next, ++seed);
    EXPECT_EQ(FALSE, GlobalUnlock(block));
    size = next;
  }
  EXPECT_EQ(nullptr, GlobalFree(block));
}

// The pages of a large block freed are used again for the next one, which must not show what
// the freed block held: a GHND block reads zero, made afresh or grown from the heap, and a
// movable block's contents move with it whatever the sizes on either side.
TEST(GlobalMemory, LargeBlocksAfterAFreedOneStartClean) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = 1024 * kKiB;
  struct Case {
    std::size_t freed;
    std::size_t next;
  };
  const Case kCases[] = {
      {900 * kKiB, 900 * kKiB}, {950 * kKiB, 860 * kKiB}, {300 * kKiB, 1900 * kKiB},
      {600 * kKiB, 7 * kMiB},   {6 * kMiB, 5 * kMiB + 7}, {9 * kMiB, 400 * kKiB},
      {3 * kMiB, 3 * kMiB},     {70 * kMiB, 1 * kMiB},
  };
  unsigned seed = 20;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.freed) + " then " + std::to_string(c.next));
    for (const UINT flags : {UINT{GHND}, UINT{GMEM_ZEROINIT}}) {
      HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, c.freed);
      ASSERT_NE(nullptr, freed);
      fill(static_cast<unsigned char*>(GlobalLock(freed)), c.freed, ++seed);
      GlobalUnlock(freed);
      ASSERT_EQ(nullptr, GlobalFree(freed));

      HGLOBAL next = GlobalAlloc(flags, c.next);
      ASSERT_NE(nullptr, next);
      auto* data = static_cast<unsigned char*>(GlobalLock(next));
      ASSERT_NE(nullptr, data);
      EXPECT_TRUE(allBytesAre(data, c.next, 0));
      fill(data, c.next, ++seed);
      GlobalUnlock(next);
      ASSERT_EQ(nullptr, GlobalFree(next));
    }

    // A small block grown into the pages of the freed one keeps its bytes, and the rest of it
    // reads zero.
    constexpr std::size_t kSmall = 100 * kKiB;
    HGLOBAL small = GlobalAlloc(GHND, kSmall);
    ASSERT_NE(nullptr, small);
    fill(static_cast<unsigned char*>(GlobalLock(small)), kSmall, ++seed);
    GlobalUnlock(small);
    const unsigned smallSeed = seed;
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, c.freed);
    ASSERT_NE(nullptr, freed);
    fill(static_cast<unsigned char*>(GlobalLock(freed)), c.freed, ++seed);
    GlobalUnlock(freed);
    ASSERT_EQ(nullptr, GlobalFree(freed));
    ASSERT_EQ(small, GlobalReAlloc(small, c.next, GHND));
    auto* data = static_cast<unsigned char*>(GlobalLock(small));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(kSmall, firstUnlike(data, 0, kSmall, smallSeed));
    EXPECT_TRUE(allBytesAre(data + kSmall, c.next - kSmall, 0));
    GlobalUnlock(small);
    ASSERT_EQ(nullptr, GlobalFree(small));
  }
}

// A large block made with and without GMEM_ZEROINIT, fixed and movable, answers its size and
// holds what is written to its last byte.
TEST(GlobalMemory, LargeBlocksOfEveryKind) {
  constexpr std::size_t kBytes = (std::size_t{6} << 20) + 12345;
  for (const UINT flags :
       {UINT{GHND}, UINT{GMEM_MOVEABLE}, UINT{GMEM_FIXED}, UINT{GMEM_ZEROINIT}}) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    HGLOBAL block = GlobalAlloc(flags, kBytes);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(kBytes, GlobalSize(block));
    auto* data = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(nullptr, data);
    if ((flags & GMEM_MOVEABLE) == 0) {
      EXPECT_EQ(block, data);
    }
    if ((flags & GMEM_ZEROINIT) != 0) {
      EXPECT_TRUE(allBytesAre(data, kBytes, 0));
    }
    fill(data, kBytes, 3);
    GlobalUnlock(block);
    data = static_cast<unsigned char*>(GlobalLock(block));
    EXPECT_EQ(kBytes, firstUnlike(data, 0, kBytes, 3));
    GlobalUnlock(block);
    EXPECT_EQ(nullptr, GlobalFree(block));
  }
}

// A locked large block is cut where it stands and grown only with leave to move; its lock
// count comes along either way.
TEST(GlobalMemory, LockedLargeBlockStaysUnlessAllowedToMove) {
  constexpr std::size_t kBytes = std::size_t{8} << 20;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kBytes);
  ASSERT_NE(nullptr, block);
  auto* data = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(nullptr, data);
  fill(data, kBytes, 5);

  EXPECT_EQ(nullptr, GlobalReAlloc(block, 2 * kBytes, 0));
  EXPECT_EQ(kBytes, GlobalSize(block));
  ASSERT_EQ(block, GlobalReAlloc(block, kBytes / 4 + 1, 0));
  EXPECT_EQ(kBytes / 4 + 1, GlobalSize(block));
  EXPECT_EQ(data, GlobalLock(block));  // two locks now, at the same address
  EXPECT_EQ(kBytes / 4 + 1, firstUnlike(data, 0, kBytes / 4 + 1, 5));

  ASSERT_EQ(block, GlobalReAlloc(block, 3 * kBytes, GMEM_MOVEABLE));
  EXPECT_EQ(3 * kBytes, GlobalSize(block));
  auto* moved = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(nullptr, moved);
  EXPECT_EQ(kBytes / 4 + 1, firstUnlike(moved, 0, kBytes / 4 + 1, 5));
  moved[3 * kBytes - 1] = 1;
  EXPECT_NE(FALSE, GlobalUnlock(block));
  EXPECT_NE(FALSE, GlobalUnlock(block));
  EXPECT_EQ(FALSE, GlobalUnlock(block));  // the three locks, and no more
  EXPECT_EQ(nullptr, GlobalFree(block));
}

TEST(GlobalMemory, LargeFixedBlockIsItsAddress) {
  constexpr std::size_t kBytes = std::size_t{5} << 20;
  constexpr std::size_t kCut = kBytes / 2 + 1;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, kBytes);
  ASSERT_NE(nullptr, block);
  fill(static_cast<unsigned char*>(block), kBytes, 9);
  EXPECT_EQ(nullptr, GlobalReAlloc(block, 2 * kBytes, 0));
  ASSERT_EQ(block, GlobalReAlloc(block, kCut, 0));  // cut where it stands
  EXPECT_EQ(kCut, GlobalSize(block));
  EXPECT_EQ(kCut, firstUnlike(static_cast<unsigned char*>(block), 0, kCut, 9));

  HGLOBAL moved = GlobalReAlloc(block, 4 * kBytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(nullptr, moved);
  EXPECT_EQ(4 * kBytes, GlobalSize(moved));
  EXPECT_EQ(moved, GlobalLock(moved));
  auto* data = static_cast<unsigned char*>(moved);
  EXPECT_EQ(kCut, firstUnlike(data, 0, kCut, 9));
  EXPECT_TRUE(allBytesAre(data + kCut, 4 * kBytes - kCut, 0));
  EXPECT_EQ(nullptr, GlobalFree(moved));
}

#ifndef _WIN32
// The mapping that holds an address, as the process's map lists it.
struct Mapping {
  std::size_t from = 0;    // bytes from the address to the mapping's end; 0 when not listed
  bool hugePages = false;  // asked for huge pages, so never merged with a plain neighbour
};
Mapping mappingOf(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  Mapping found;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::istringstream fields(line);
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    if (fields >> std::hex >> start >> dash >> end && dash == '-') {
      if (inside) break;
      inside = start <= at && at < end;
      if (inside) found.from = end - at;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      found.hugePages = (line + " ").find(" hg ") != std::string::npos;
    }
  }
  return found;
}

// A host that imports sheet after sheet frees each output block before the next: the next
// large block takes the freed one's pages, which are in memory already, instead of new ones.
TEST(GlobalMemory, NextLargeBlockTakesTheFreedPages) {
  for (const std::size_t size : {std::size_t{868352}, std::size_t{12} << 20}) {
    SCOPED_TRACE(size);
    HGLOBAL first = GlobalAlloc(GHND, size);
    ASSERT_NE(nullptr, first);
    void* pages = GlobalLock(first);
    ASSERT_NE(nullptr, pages);
    GlobalUnlock(first);
    ASSERT_EQ(nullptr, GlobalFree(first));
    HGLOBAL next = GlobalAlloc(GHND, size - 5000);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(pages, GlobalLock(next));
    GlobalUnlock(next);
    ASSERT_EQ(nullptr, GlobalFree(next));
  }
}

// What a large block holds is its size and at most one huge page more, and never twice its
// size, however it got there.
TEST(GlobalMemory, LargeBlockHoldsItsSizeAndLittleMore) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64000);
  ASSERT_NE(nullptr, block);
  for (const std::size_t size : {std::size_t{40} << 20, std::size_t{28} << 20, std::size_t{3000000},
                                 std::size_t{33} << 20, (std::size_t{2} << 20) + 1}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(block, GlobalReAlloc(block, size, GMEM_MOVEABLE));
    auto* data = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(nullptr, data);
    data[size - 1] = 1;
    const Mapping mapping = mappingOf(data);
    // Without the flag the kernel may have joined the mapping to the next one.
    if (!mapping.hugePages) {
      GlobalUnlock(block);
      GlobalFree(block);
      GTEST_SKIP() << "this kernel keeps no huge-page flag on mappings";
    }
    const std::size_t mapped = mapping.from;
    EXPECT_GE(mapped, size);
    EXPECT_LT(mapped, size + kHugePage);
    EXPECT_LE(mapped, 2 * size);
    GlobalUnlock(block);
  }
  EXPECT_EQ(nullptr, GlobalFree(block));
}

// The seams fail large blocks as they fail small ones: nothing made, nothing changed.
TEST(GlobalMemory, FailedLargeAllocationsLeaveNothingChanged) {
  using kqcss::testseams::Call;
  constexpr std::size_t kBytes = std::size_t{3} << 20;
  const std::size_t before = kqcss::testseams::liveGlobalBlocks();
  kqcss::testseams::failNth(Call::GlobalAlloc, 1);
  EXPECT_EQ(nullptr, GlobalAlloc(GHND, kBytes));
  EXPECT_EQ(before, kqcss::testseams::liveGlobalBlocks());

  HGLOBAL block = GlobalAlloc(GHND, kBytes);
  ASSERT_NE(nullptr, block);
  auto* data = static_cast<unsigned char*>(GlobalLock(block));
  fill(data, kBytes, 11);
  GlobalUnlock(block);
  for (const std::size_t size : {4 * kBytes, kBytes / 2, std::size_t{100}}) {
    SCOPED_TRACE(size);
    kqcss::testseams::failNth(Call::GlobalReAlloc, 1);
    EXPECT_EQ(nullptr, GlobalReAlloc(block, size, GHND));
    EXPECT_EQ(kBytes, GlobalSize(block));
    kqcss::testseams::failNth(Call::GlobalLock, 1);
    EXPECT_EQ(nullptr, GlobalLock(block));
    data = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(kBytes, firstUnlike(data, 0, kBytes, 11));
    EXPECT_EQ(FALSE, GlobalUnlock(block));  // the failed lock took none
  }
  kqcss::testseams::reset();
  EXPECT_EQ(nullptr, GlobalFree(block));
  EXPECT_EQ(before, kqcss::testseams::liveGlobalBlocks());
}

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
