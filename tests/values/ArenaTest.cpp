// The per-call arena: alignment, chunk growth, the current arena of a thread, kept texts.
#include "values/Arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kqcss {
namespace {

bool isAligned(const void* address, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(address) % alignment == 0;
}

TEST(Arena, AllocationsAreAlignedAndDoNotOverlap) {
  Arena arena;
  struct Piece {
    unsigned char* at;
    std::size_t bytes;
  };
  std::vector<Piece> pieces;
  const std::size_t kAlignments[] = {1, 2, 4, 8, 16};
  for (int i = 0; i < 20000; ++i) {
    const std::size_t bytes = 1 + static_cast<std::size_t>(i * 7919 % 97);
    const std::size_t alignment = kAlignments[i % 5];
    auto* at = static_cast<unsigned char*>(arena.allocateBytes(bytes, alignment));
    ASSERT_TRUE(isAligned(at, alignment)) << i;
    std::memset(at, i & 0xFF, bytes);
    pieces.push_back({at, bytes});
  }
  // Each piece still holds its own bytes: none was handed out twice.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    for (std::size_t b = 0; b < pieces[i].bytes; ++b) {
      ASSERT_EQ(static_cast<unsigned char>(i & 0xFF), pieces[i].at[b]) << i;
    }
  }
}

TEST(Arena, ChunksGrowGeometrically) {
  Arena arena;
  EXPECT_EQ(0u, arena.chunkCount());
  // 64 MB in small pieces: doubling chunks take about log2(64 MB / 64 kB) = 10 of them, where
  // chunks of a fixed size would take a thousand.
  for (int i = 0; i < 1'000'000; ++i) arena.allocateBytes(64, 8);
  EXPECT_LE(arena.chunkCount(), 12u);
  EXPECT_GE(arena.reservedBytes(), 64'000'000u);
  EXPECT_LE(arena.reservedBytes(), 4 * 64'000'000u);
}

TEST(Arena, ALargeRequestTakesAChunkOfItsOwn) {
  Arena arena;
  auto* first = static_cast<char*>(arena.allocateBytes(16, 1));
  ASSERT_EQ(1u, arena.chunkCount());
  const std::size_t large = 10 * Arena::kFirstChunkBytes;
  auto* big = static_cast<char*>(arena.allocateBytes(large, 16));
  std::memset(big, 0xAB, large);
  EXPECT_EQ(2u, arena.chunkCount());
  // The chunk being filled goes on: the next small piece follows the first one.
  auto* next = static_cast<char*>(arena.allocateBytes(16, 1));
  EXPECT_EQ(first + 16, next);
  EXPECT_EQ(2u, arena.chunkCount());
}

// Vectors that grow one element at a time give back the room they outgrow; the next vectors
// take it again, so many short lists cost about their final sizes, not the sum of their steps.
TEST(Arena, SmallBlocksGivenBackAreReused) {
  Arena arena;
  void* first = arena.allocateRecyclable(40);
  arena.recycle(first, 40);
  EXPECT_EQ(first, arena.allocateRecyclable(36));  // the same class of eight bytes
  void* other = arena.allocateRecyclable(48);
  EXPECT_NE(first, other);

  Arena lists;
  std::size_t elements = 0;
  {
    std::vector<std::pmr::vector<std::uint64_t>> kept;
    for (int i = 0; i < 20000; ++i) {
      std::pmr::vector<std::uint64_t> list(&lists);
      for (int e = 0; e < 12; ++e) list.push_back(static_cast<std::uint64_t>(e));
      elements += list.capacity();
      kept.push_back(std::move(list));
    }
  }
  // 16-element rooms at the end, 2.5 MB; without reuse the rooms of 1, 2, 4 and 8 would nearly
  // double what is used, and doubling chunks would reserve 8 MB.
  EXPECT_LE(lists.reservedBytes(), 2 * elements * 8);
}

TEST(Arena, CopyKeepsTheBytes) {
  Arena arena;
  std::string source("a\0b", 3);
  const std::string_view copy = arena.copy(source);
  source.assign("xyz");
  EXPECT_EQ(std::string_view("a\0b", 3), copy);
  EXPECT_TRUE(arena.copy("").empty());
}

// An object made while an arena is current lives in it; delete leaves it there.
struct Made : ArenaAllocated {
  explicit Made(int value) : value(value) {}
  virtual ~Made() = default;
  int value;
};

TEST(ArenaScope, ObjectsComeFromTheCurrentArenaOfTheirThread) {
  EXPECT_EQ(nullptr, currentArena());
  Arena outer;
  Arena inner;
  std::unique_ptr<Made> onHeap = std::make_unique<Made>(1);
  std::unique_ptr<Made> inOuter;
  {
    const ArenaScope outerScope(outer);
    EXPECT_EQ(&outer, currentArena());
    EXPECT_EQ(&outer, currentResource());
    inOuter = std::make_unique<Made>(2);
    {
      const ArenaScope innerScope(inner);
      EXPECT_EQ(&inner, currentArena());
      // Another thread has no current arena.
      Arena* seen = &inner;
      std::thread([&seen] { seen = currentArena(); }).join();
      EXPECT_EQ(nullptr, seen);
    }
    EXPECT_EQ(&outer, currentArena());
  }
  EXPECT_EQ(nullptr, currentArena());
  EXPECT_EQ(std::pmr::new_delete_resource(), currentResource());
  EXPECT_EQ(1u, outer.chunkCount());
  EXPECT_EQ(0u, inner.chunkCount());
  EXPECT_EQ(1, onHeap->value);
  EXPECT_EQ(2, inOuter->value);
  // Deleting either kind after its scope is gone is safe; the sanitizers see the heap one freed.
  onHeap.reset();
  inOuter.reset();
}

TEST(KeptText, LivesInTheArenaOrOnTheHeap) {
  Arena arena;
  KeptText onHeap("heap text");
  {
    const ArenaScope scope(arena);
    KeptText inArena("arena text");
    EXPECT_EQ("arena text", inArena.view());
    EXPECT_EQ(1u, arena.chunkCount());
    KeptText moved(std::move(inArena));
    EXPECT_EQ("arena text", moved.view());
    EXPECT_EQ("", inArena.view());  // NOLINT: a moved-from text is empty
  }
  KeptText target("old");
  target = std::move(onHeap);
  EXPECT_EQ("heap text", target.view());
  EXPECT_EQ("", KeptText().view());
  EXPECT_EQ("", KeptText(std::string_view()).view());
}

}  // namespace
}  // namespace kqcss
