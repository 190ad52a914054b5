// The per-call arena: alignment, chunk growth, the current arena of a thread, kept texts.
#include "values/Arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <string>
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

// An arena told what the call will take makes its first chunk that large (within the chunk
// sizes) and goes on doubling from there; told once it has a chunk, it keeps its course.
TEST(Arena, ExpectedBytesSizeTheFirstChunk) {
  struct Case {
    std::size_t expected;
    std::size_t firstChunk;
  };
  for (const Case c : {Case{5'000'000, 5'000'000}, Case{100, Arena::kFirstChunkBytes},
                       Case{SIZE_MAX, Arena::kLargestChunkBytes}}) {
    SCOPED_TRACE(c.expected);
    Arena arena;
    arena.expectBytes(c.expected);
    arena.allocateBytes(16, 8);
    EXPECT_EQ(1u, arena.chunkCount());
    EXPECT_EQ(c.firstChunk, arena.reservedBytes());
  }

  Arena arena;
  arena.expectBytes(3'000'000);
  for (int i = 0; i < 40'000; ++i) arena.allocateBytes(64, 8);  // 2.56 MB in small pieces
  EXPECT_EQ(1u, arena.chunkCount());
  for (int i = 0; i < 40'000; ++i) arena.allocateBytes(64, 8);
  EXPECT_EQ(2u, arena.chunkCount());
  EXPECT_EQ(3'000'000u + 6'000'000u, arena.reservedBytes());
  arena.expectBytes(100'000'000);
  for (int i = 0; i < 100'000; ++i) arena.allocateBytes(64, 8);
  EXPECT_EQ(3u, arena.chunkCount());
  EXPECT_EQ(3'000'000u + 6'000'000u + 12'000'000u, arena.reservedBytes());

  // Doubling stops at the largest chunk.
  Arena large;
  large.expectBytes(20'000'000);
  for (int i = 0; i < 330'000; ++i) large.allocateBytes(64, 8);  // 21.1 MB
  EXPECT_EQ(2u, large.chunkCount());
  EXPECT_EQ(20'000'000u + Arena::kLargestChunkBytes, large.reservedBytes());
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

// A scratch buffer given back before anything else is made leaves no trace in the chunk;
// large blocks given back out of order serve later requests of up to their size.
TEST(Arena, TheLastBlockGoesBackWholeAndLargeBlocksAreReused) {
  Arena arena;
  void* kept = arena.allocateRecyclable(24);
  void* scratchA = arena.allocateRecyclable(5000);
  void* scratchB = arena.allocateRecyclable(700);
  arena.recycle(scratchB, 700);
  arena.recycle(scratchA, 5000);
  EXPECT_EQ(scratchA, arena.allocateRecyclable(24));  // the cursor is back where A began
  EXPECT_NE(kept, scratchA);

  void* large = arena.allocateRecyclable(3000);
  void* after = arena.allocateRecyclable(8);
  arena.recycle(large, 3000);                        // not the last block: kept with its size
  EXPECT_NE(large, arena.allocateRecyclable(3100));  // too small for this one
  EXPECT_EQ(large, arena.allocateRecyclable(2900));
  std::memset(large, 0x5A, 2900);  // the block is whole
  EXPECT_NE(after, large);
  void* small = arena.allocateRecyclable(1500);
  arena.allocateRecyclable(8);
  arena.recycle(small, 1500);
  EXPECT_EQ(small, arena.allocateRecyclable(1000));  // a smaller request takes it as well

  // A vector that grows after another one went takes the rooms the first one gave back, and
  // the arena takes nothing more from the heap.
  Arena lists;
  const auto grow = [&lists] {
    std::pmr::vector<std::uint64_t> other(&lists);  // made last, gone last: the list's room
    std::pmr::vector<std::uint64_t> list(&lists);   // is not the last block when it goes
    for (int i = 0; i < 1'000'000; ++i) list.push_back(static_cast<std::uint64_t>(i));
    other.push_back(1);
  };
  grow();
  const std::size_t reserved = lists.reservedBytes();
  grow();
  EXPECT_EQ(reserved, lists.reservedBytes());
}

// The room a grown table left behind is filled again once the chunk runs out, before the heap
// is asked for another chunk.
TEST(Arena, ALargeBlockGivenBackIsFilledBeforeANewChunk) {
  Arena arena;
  auto* old = static_cast<char*>(arena.allocateRecyclable(40000));
  arena.allocateRecyclable(8);  // so that the block is not the last one
  arena.recycle(old, 40000);
  ASSERT_EQ(1u, arena.chunkCount());
  std::size_t inOld = 0;
  for (int i = 0; i < 1000; ++i) {  // 48 kB: more than the chunk has left
    auto* piece = static_cast<char*>(arena.allocateBytes(48, 8));
    std::memset(piece, 0x11, 48);
    if (piece >= old && piece < old + 40000) ++inOld;
  }
  EXPECT_EQ(1u, arena.chunkCount());
  EXPECT_GT(inOld, 0u);
}

// The touched figure counts what was handed out, not the room a chunk still has ahead of it
// or the room a chunk was left with when the next one began; a block taken up again after it
// was given back is not counted twice.
TEST(Arena, UsedBytesCountWhatWasHandedOut) {
  Arena arena;
  EXPECT_EQ(0u, arena.usedBytes());
  arena.allocateBytes(1000, 8);
  const std::size_t afterFirst = arena.usedBytes();
  EXPECT_GE(afterFirst, 1000u);
  EXPECT_LT(afterFirst, 1100u);  // the chunk's head and nothing of its 64 kB beyond
  arena.allocateBytes(24, 8);
  EXPECT_EQ(afterFirst + 24, arena.usedBytes());

  // 80 kB more in pieces that do not fit the first chunk's last bytes: its unreached tail is
  // not counted, though the chunk is.
  for (int i = 0; i < 40; ++i) arena.allocateBytes(2000, 8);
  ASSERT_EQ(2u, arena.chunkCount());
  EXPECT_GE(arena.usedBytes(), afterFirst + 24 + 80000);
  EXPECT_LT(arena.usedBytes(), afterFirst + 24 + 80000 + 2100);
  EXPECT_LT(arena.usedBytes(), arena.reservedBytes() / 2);

  // A large block given back and filled again as room adds nothing.
  Arena reused;
  void* old = reused.allocateRecyclable(40000);
  reused.allocateRecyclable(8);
  reused.recycle(old, 40000);
  const std::size_t before = reused.usedBytes();
  for (int i = 0; i < 1000; ++i) reused.allocateBytes(48, 8);  // more than the chunk has left
  ASSERT_EQ(1u, reused.chunkCount());
  EXPECT_LE(reused.usedBytes(), Arena::kFirstChunkBytes);
  EXPECT_GT(reused.usedBytes(), before);
}

TEST(Arena, CopyKeepsTheBytes) {
  Arena arena;
  std::string source("a\0b", 3);
  const std::string_view copy = arena.copy(source);
  source.assign("xyz");
  EXPECT_EQ(std::string_view("a\0b", 3), copy);
  EXPECT_TRUE(arena.copy("").empty());
}

// An object made in an arena lives in it; delete leaves it there.
struct Made : ArenaAllocated {
  explicit Made(int value) : value(value) {}
  virtual ~Made() = default;
  int value;
};

// Gives an object back as the reader does, to the arena it names.
void deleteInto(Made* object, Arena* arena) {
  object->~Made();
  Made::operator delete(object, sizeof(Made), arena);
}

TEST(ArenaAllocated, ObjectsComeFromTheArenaTheyAreMadeIn) {
  Arena arena;
  std::unique_ptr<Made> onHeap = std::make_unique<Made>(1);
  std::unique_ptr<Made> alsoOnHeap(new (static_cast<Arena*>(nullptr)) Made(2));
  std::unique_ptr<Made> inArena(new (&arena) Made(3));
  EXPECT_EQ(1u, arena.chunkCount());
  EXPECT_EQ(1, onHeap->value);
  EXPECT_EQ(2, alsoOnHeap->value);
  EXPECT_EQ(3, inArena->value);
  // A unique_ptr deletes either kind; the sanitizers see the heap ones freed.
  EXPECT_TRUE(ArenaAllocated::isOnHeap(onHeap.get()));
  EXPECT_TRUE(ArenaAllocated::isOnHeap(alsoOnHeap.get()));
  EXPECT_FALSE(ArenaAllocated::isOnHeap(inArena.get()));
  onHeap.reset();
  alsoOnHeap.reset();
  inArena.reset();
}

// An object carries nothing but its fields; one given back to the arena it came from is taken
// again by the next object of its size, while one a plain delete lets go stays with its arena.
TEST(ArenaAllocated, ObjectsCarryNoHeadAndAreReused) {
  Arena arena;
  auto* first = new (&arena) Made(1);
  auto* second = new (&arena) Made(2);
  EXPECT_TRUE(isAligned(first, 16));
  EXPECT_EQ(reinterpret_cast<char*>(first) + 16, reinterpret_cast<char*>(second));
  const auto firstAt = reinterpret_cast<std::uintptr_t>(first);
  deleteInto(first, &arena);
  auto* third = new (&arena) Made(3);
  EXPECT_EQ(firstAt, reinterpret_cast<std::uintptr_t>(third));
  EXPECT_EQ(2, second->value);
  const auto secondAt = reinterpret_cast<std::uintptr_t>(second);
  delete second;
  auto* fourth = new (&arena) Made(4);
  EXPECT_NE(secondAt, reinterpret_cast<std::uintptr_t>(fourth));
  deleteInto(third, &arena);
  deleteInto(fourth, &arena);
  // Made elsewhere, an object of another arena is left alone by this one.
  Arena other;
  Made* foreign = new (&other) Made(5);
  const auto foreignAt = reinterpret_cast<std::uintptr_t>(foreign);
  deleteInto(foreign, &arena);
  auto* fifth = new (&arena) Made(6);
  EXPECT_NE(foreignAt, reinterpret_cast<std::uintptr_t>(fifth));
  deleteInto(fifth, &arena);
}

// Texts of up to sixteen bytes lie in their owner; longer ones in the arena or on the heap
// (the sanitizers see those freed).
TEST(TextRoom, ShortTextsInPlaceLongerOnesTaken) {
  struct Owner {
    Owner(std::string_view text, Arena* arena) : size(text.size()) {
      room.make(size, arena);
      std::memcpy(room.data(size), text.data(), size);
    }
    ~Owner() { room.release(size); }
    TextRoom room;
    std::size_t size;
  };
  const std::string kTexts[] = {"", "a", "sixteen bytes 16", "seventeen bytes 7",
                                std::string(5000, 'x')};
  Arena arena;
  for (const std::string& text : kTexts) {
    const Owner onHeap(text, nullptr);
    EXPECT_EQ(text, onHeap.room.view(onHeap.size));
    const char* at = onHeap.room.data(onHeap.size);
    const bool inPlace = at >= reinterpret_cast<const char*>(&onHeap) &&
                         at < reinterpret_cast<const char*>(&onHeap + 1);
    EXPECT_EQ(text.size() <= TextRoom::kInPlaceBytes, inPlace) << text.size();
    const Owner inArena(text, &arena);
    EXPECT_EQ(text, inArena.room.view(inArena.size));
  }
  EXPECT_EQ(1u, arena.chunkCount());
}

// assign copies short texts a word or a byte at a time: every size up to past the room in
// place keeps every byte, read from a text with other bytes around it.
TEST(TextRoom, AssignKeepsEveryByteOfEverySize) {
  std::string source;
  for (int i = 0; i < 64; ++i) source.push_back(static_cast<char>('A' + i % 53));
  Arena arena;
  for (std::size_t size = 0; size <= 40; ++size) {
    const std::string_view text = std::string_view(source).substr(5, size);
    for (const bool inArena : {false, true}) {
      TextRoom room;
      std::memset(room.data(0), '~', TextRoom::kInPlaceBytes);
      room.assign(text, inArena ? &arena : nullptr);
      EXPECT_EQ(text, room.view(size)) << size << (inArena ? " in the arena" : " on the heap");
      if (size <= TextRoom::kInPlaceBytes) {
        // Nothing written past the text in the room.
        const std::string_view rest(room.data(0) + size, TextRoom::kInPlaceBytes - size);
        EXPECT_EQ(std::string(rest.size(), '~'), rest) << size;
      }
      room.release(size);
    }
  }
}

}  // namespace
}  // namespace kqcss
