// The per-call arena: one monotonic memory resource over geometrically growing chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string_view>

namespace kqcss {

// Everything one conversion makes for itself is taken from its arena and given back at once
// when the arena goes, so the heap sees a handful of large chunks instead of one block per
// rule, selector and value. A small block given back (a vector's room it outgrew, a list whose
// elements moved on) is kept for the next request of its size; nothing else is given back
// before the end. Not shared between threads.
class Arena final : public std::pmr::memory_resource {
 public:
  // The first chunk; each further one doubles, so a call of any size takes few chunks, up to
  // the largest, which stays below 32 MB: the C library's heap maps any larger block afresh at
  // each request and hands its pages back at free, while smaller ones it may keep from call to
  // call, so a host importing sheet after sheet does not fault in every page of every chunk.
  static constexpr std::size_t kFirstChunkBytes = 64 * 1024;
  static constexpr std::size_t kLargestChunkBytes =
      (std::size_t{32} << 20) - (std::size_t{64} << 10);

  Arena() = default;
  ~Arena() override;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Tells a fresh arena about how many bytes the call will take: its first chunk is made that
  // large (within the chunk sizes above), so that a call of a foreseen size takes one chunk.
  // Does nothing once a chunk is made.
  void expectBytes(std::size_t bytes) {
    if (chunks_ != nullptr) return;
    nextChunkBytes_ = bytes < kFirstChunkBytes     ? kFirstChunkBytes
                      : bytes > kLargestChunkBytes ? kLargestChunkBytes
                                                   : bytes;
  }

  // Uninitialised room for bytes, aligned as asked (a power of two up to 16).
  void* allocateBytes(std::size_t bytes, std::size_t alignment = alignof(std::max_align_t)) {
    const auto address = reinterpret_cast<std::uintptr_t>(cursor_);
    const std::uintptr_t aligned = (address + (alignment - 1)) & ~(alignment - 1);
    if (cursor_ != nullptr && bytes <= static_cast<std::uintptr_t>(end_ - cursor_) &&
        aligned - address <= static_cast<std::uintptr_t>(end_ - cursor_) - bytes) {
      cursor_ = reinterpret_cast<char*>(aligned + bytes);
      return reinterpret_cast<void*>(aligned);
    }
    return allocateInNewChunk(bytes, alignment);
  }

  // A copy of the text that lives as long as the arena.
  std::string_view copy(std::string_view text);

  // Room for a block that may be given back with recycle, aligned for any object of up to
  // 8-byte alignment; and giving it back.
  void* allocateRecyclable(std::size_t bytes) {
    if (bytes == 0) return allocateBytes(bytes, alignof(void*));
    if (bytes > kRecycledBytes) return allocateLarge(bytes);
    const std::size_t sizeClass = (bytes + 7) / 8;
    if (FreeBlock* block = free_[sizeClass]) {
      free_[sizeClass] = block->next;
      return block;
    }
    return allocateBytes(sizeClass * 8, alignof(void*));
  }
  // The block last taken from the chunk being filled goes back to it whole, whatever its size
  // (a scratch buffer given back before anything else is made); a larger block given back
  // elsewhere is kept for a later request of up to its size.
  void recycle(void* block, std::size_t bytes) {
    if (block == nullptr || bytes == 0) return;
    if (bytes > kRecycledBytes) {
      recycleLarge(block, bytes);
      return;
    }
    const std::size_t sizeClass = (bytes + 7) / 8;
    if (static_cast<char*>(block) + sizeClass * 8 == cursor_) {
      cursor_ = static_cast<char*>(block);
      return;
    }
    free_[sizeClass] = new (block) FreeBlock{free_[sizeClass]};
  }

  // Room for one of the model's objects: 16-byte aligned, so that an object of the heap (which
  // lies eight bytes past such a boundary) is told apart by its address alone. Objects given
  // back are kept for the next object of their size, apart from the blocks above.
  void* allocateObject(std::size_t bytes) {
    const std::size_t sizeClass = (bytes + 15) / 16;
    if (sizeClass < kObjectClasses) {
      if (FreeBlock* block = freeObjects_[sizeClass]) {
        freeObjects_[sizeClass] = block->next;
        return block;
      }
    }
    return allocateBytes(sizeClass * 16, 16);
  }
  // Gives back an object of the chunk being filled; one of an older chunk, or of another
  // arena, stays where it is until its arena goes.
  void recycleObject(void* object, std::size_t bytes) {
    const std::size_t sizeClass = (bytes + 15) / 16;
    if (sizeClass == 0 || sizeClass >= kObjectClasses || !inNewestChunk(object)) return;
    freeObjects_[sizeClass] = new (object) FreeBlock{freeObjects_[sizeClass]};
  }

  // What the arena took from the heap: its chunks and their bytes.
  std::size_t chunkCount() const { return chunkCount_; }
  std::size_t reservedBytes() const { return reservedBytes_; }
  // About the bytes the arena has touched: its chunks less the room ahead of the cursor in the
  // chunk being filled and the room left unreached in the chunks it moved on from. A block
  // given back and handed out again counts once.
  std::size_t usedBytes() const {
    const std::size_t ahead = regionIsChunk_ ? static_cast<std::size_t>(end_ - cursor_) : 0;
    return reservedBytes_ - unreachedBytes_ - ahead;
  }

 private:
  struct Chunk {
    Chunk* previous;
    std::size_t bytes;  // the whole chunk, this head included
  };

  // Blocks up to this size are kept for reuse when given back.
  static constexpr std::size_t kRecycledBytes = 512;
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kObjectClasses = 17;  // objects of up to 256 bytes
  // A large block given back is filled again as a chunk once the chunk runs out, if it has
  // at least this much room.
  static constexpr std::size_t kReusedRegionBytes = 16 * 1024;

  bool inNewestChunk(const void* address) const {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return regionStart_ != nullptr && at >= reinterpret_cast<std::uintptr_t>(regionStart_) &&
           at < reinterpret_cast<std::uintptr_t>(end_);
  }

  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (alignment <= alignof(void*)) return allocateRecyclable(bytes);
    return allocateBytes(bytes, alignment);
  }
  void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
    if (alignment <= alignof(void*)) recycle(block, bytes);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  void* allocateInNewChunk(std::size_t bytes, std::size_t alignment);
  // The room being filled is left for another: what a fresh chunk's cursor never reached is
  // counted as unreached.
  void leaveRegion() {
    if (regionIsChunk_) unreachedBytes_ += static_cast<std::size_t>(end_ - cursor_);
    regionIsChunk_ = false;
  }
  // Blocks of more than kRecycledBytes given back: list k holds those of 2^k bytes to less
  // than twice that, each with its size.
  struct LargeBlock {
    LargeBlock* next;
    std::size_t bytes;
  };
  void* allocateLarge(std::size_t bytes);
  // A large block given back of at least the size, taken off its list, from the size's list
  // or one of the listsAbove lists above it; or null.
  void* takeLarge(std::size_t bytes, int listsAbove);
  void recycleLarge(void* block, std::size_t bytes);

  Chunk* chunks_ = nullptr;
  // The room being filled: the newest chunk, or a large block given back and taken up again.
  char* regionStart_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  std::size_t nextChunkBytes_ = kFirstChunkBytes;
  FreeBlock* free_[kRecycledBytes / 8 + 1] = {};
  FreeBlock* freeObjects_[kObjectClasses] = {};
  LargeBlock* freeLarge_[64] = {};
  std::size_t chunkCount_ = 0;
  std::size_t reservedBytes_ = 0;
  // The room never reached in the chunks left behind, and whether the room being filled is a
  // fresh chunk's (a large block taken up again was counted when it was first handed out).
  std::size_t unreachedBytes_ = 0;
  bool regionIsChunk_ = false;
};

// The resource of an arena, or the heap's for none.
inline std::pmr::memory_resource* resourceOf(Arena* arena) {
  if (arena != nullptr) return arena;
  return std::pmr::new_delete_resource();
}

// The arena behind a resource that resourceOf gave: null for the heap's.
inline Arena* arenaOfResource(std::pmr::memory_resource* resource) {
  return resource == std::pmr::new_delete_resource() ? nullptr : static_cast<Arena*>(resource);
}

// A base for the model's objects: made with new in the arena the caller names, or on the heap
// (plain new, or a null arena); delete gives back only what came from the heap. An object
// carries nothing to say where it came from: one of an arena starts on a 16-byte boundary,
// one of the heap eight bytes past one. Why the address and not a word in each object: a
// unique_ptr's delete and the sheet's check that it may leave everything to its arena have
// nothing else to go by, and a word of eight bytes would make a parse touch 14 % more arena
// (bootstrap.css, bulma.css) to 19 % more (60 000 generated selectors). Objects of these
// classes need no more than 8-byte alignment.
class ArenaAllocated {
 public:
  static void* operator new(std::size_t bytes) { return newOnHeap(bytes); }
  static void* operator new(std::size_t bytes, Arena* arena) {
    return arena != nullptr ? arena->allocateObject(bytes) : newOnHeap(bytes);
  }
  // Only for a constructor that throws after the form above: the room of an arena stays with
  // it.
  static void operator delete(void* object, Arena*) noexcept {
    if (object != nullptr && isOnHeap(object)) deleteOnHeap(object);
  }
  // What a unique_ptr's delete comes to: an object of the heap goes back to it, one of an
  // arena stays with its arena until the arena goes.
  static void operator delete(void* object, std::size_t bytes) noexcept {
    operator delete(object, bytes, nullptr);
  }
  // The same given back to the arena the caller knows it came from (null: none): for the
  // objects the reader makes and lets go by the hundred thousand. An object of an arena goes
  // back only when it lies in the chunk that arena is filling; otherwise it goes with its arena.
  static void operator delete(void* object, std::size_t bytes, Arena* arena) noexcept {
    if (object == nullptr) return;
    if (isOnHeap(object)) {
      deleteOnHeap(object);
    } else if (arena != nullptr) {
      arena->recycleObject(object, bytes);
    }
  }
  // True for an object that new placed on the heap.
  static bool isOnHeap(const void* object) {
    return (reinterpret_cast<std::uintptr_t>(object) & 15U) == kHeapObjectOffset;
  }

 private:
  static constexpr std::uintptr_t kHeapObjectOffset = 8;
  static void* newOnHeap(std::size_t bytes);
  static void deleteOnHeap(void* object) noexcept;

 protected:
  ~ArenaAllocated() = default;
};

// Sixteen bytes for a text the model keeps in its small objects: a text of up to sixteen
// bytes lies in place, a longer one in the arena the owner names (null: on the heap).
// The owner keeps the size beside its own fields and passes it in; texts of 4 GB or more are
// refused with std::bad_alloc. Not movable: a text in place is read where the owner is.
class TextRoom {
 public:
  static constexpr std::size_t kInPlaceBytes = 16;

  TextRoom() = default;
  TextRoom(const TextRoom&) = delete;
  TextRoom& operator=(const TextRoom&) = delete;

  // Room for size bytes (in place, or taken from the arena), to be filled through data(size).
  void make(std::size_t size, Arena* arena) {
    if (size > kInPlaceBytes) makeOutside(size, arena);
  }
  // Room for the text, and the text copied into it.
  void assign(std::string_view text, Arena* arena) {
    make(text.size(), arena);
    char* out = data(text.size());
    const char* in = text.data();
    const std::size_t size = text.size();
    if (size > kInPlaceBytes) {
      std::memcpy(out, in, size);
    } else if (size >= 8) {
      // Two words that overlap as much as they must: no call for a short text.
      std::memcpy(out, in, 8);
      std::memcpy(out + size - 8, in + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(out, in, 4);
      std::memcpy(out + size - 4, in + size - 4, 4);
    } else if (size != 0) {
      out[0] = in[0];
      out[size / 2] = in[size / 2];
      out[size - 1] = in[size - 1];
    }
  }
  // Gives back a text of the heap; the room is empty afterwards.
  void release(std::size_t size) noexcept {
    if (size > kInPlaceBytes && bytes_[kHeapFlagAt] != 0) ::operator delete(outside());
  }
  char* data(std::size_t size) { return size <= kInPlaceBytes ? bytes_ : outside(); }
  const char* data(std::size_t size) const { return size <= kInPlaceBytes ? bytes_ : outside(); }
  std::string_view view(std::size_t size) const { return {data(size), size}; }

 private:
  // A longer text: its address in the first eight bytes, and whether it is the heap's.
  static constexpr std::size_t kHeapFlagAt = sizeof(char*);
  void makeOutside(std::size_t size, Arena* arena);
  char* outside() const {
    char* at;
    std::memcpy(&at, bytes_, sizeof at);
    return at;
  }

  char bytes_[kInPlaceBytes] = {};
};

}  // namespace kqcss
