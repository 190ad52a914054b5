// The per-call arena, the base of the model's objects and the room of their texts.
#include "values/Arena.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace kqcss {
namespace {

// An object of the heap lies this far into its block, so that its address is eight past a
// 16-byte boundary; the block itself is 16-byte aligned.
constexpr std::size_t kHeapObjectBlockOffset = 8;
constexpr std::align_val_t kHeapObjectAlignment{16};

}  // namespace

Arena::~Arena() {
  while (chunks_ != nullptr) {
    Chunk* previous = chunks_->previous;
    ::operator delete(static_cast<void*>(chunks_));
    chunks_ = previous;
  }
}

void* Arena::allocateInNewChunk(std::size_t bytes, std::size_t alignment) {
  constexpr std::size_t kHeadBytes =
      (sizeof(Chunk) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  if (bytes > SIZE_MAX - kHeadBytes - alignment) throw std::bad_alloc();
  const std::size_t needed = kHeadBytes + bytes + alignment;
  // A request larger than the next chunk gets a chunk of its own, and the chunk being filled
  // stays in use for what follows.
  const bool ownChunk = needed > nextChunkBytes_;

  // Before the heap is asked, a large block given back (a grown table's old room) is filled
  // as chunks are: so the rooms that growing tables leave behind are used again.
  if (void* block = takeLarge(std::max(bytes + alignment, ownChunk ? 0 : kReusedRegionBytes), 64)) {
    auto* start = static_cast<char*>(static_cast<void*>(block));
    const std::size_t size = static_cast<LargeBlock*>(block)->bytes;
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (address + (alignment - 1)) & ~(alignment - 1);
    if (!ownChunk) {
      leaveRegion();
      regionStart_ = start;
      end_ = start + size;
      cursor_ = reinterpret_cast<char*>(aligned + bytes);
    }
    return reinterpret_cast<void*>(aligned);
  }

  const std::size_t size = ownChunk ? needed : nextChunkBytes_;
  auto* chunk = static_cast<Chunk*>(::operator new(size));
  chunk->bytes = size;
  ++chunkCount_;
  reservedBytes_ += size;

  char* start = reinterpret_cast<char*>(chunk) + kHeadBytes;
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t aligned = (address + (alignment - 1)) & ~(alignment - 1);
  if (ownChunk && cursor_ != nullptr) {
    // Keep the chunk being filled on top: the new one goes below it in the list.
    chunk->previous = chunks_->previous;
    chunks_->previous = chunk;
    return reinterpret_cast<void*>(aligned);
  }
  chunk->previous = chunks_;
  chunks_ = chunk;
  leaveRegion();
  regionIsChunk_ = true;
  regionStart_ = reinterpret_cast<char*>(chunk);
  end_ = reinterpret_cast<char*>(chunk) + size;
  cursor_ = reinterpret_cast<char*>(aligned + bytes);
  if (!ownChunk) nextChunkBytes_ = std::min(2 * nextChunkBytes_, kLargestChunkBytes);
  return reinterpret_cast<void*>(aligned);
}

void* Arena::takeLarge(std::size_t bytes, int listsAbove) {
  if (bytes <= kRecycledBytes) return nullptr;
  const int first = std::bit_width(bytes) - 1;
  // The request's own list holds blocks of up to twice its size: a few are tried. Any block of
  // the next listsAbove lists is large enough.
  LargeBlock** link = &freeLarge_[first];
  for (int tries = 0; *link != nullptr && tries < 4; ++tries, link = &(*link)->next) {
    if ((*link)->bytes >= bytes) {
      LargeBlock* block = *link;
      *link = block->next;
      return block;
    }
  }
  for (int list = first + 1; list < 64 && list <= first + listsAbove; ++list) {
    if (LargeBlock* block = freeLarge_[list]) {
      freeLarge_[list] = block->next;
      return block;
    }
  }
  return nullptr;
}

void* Arena::allocateLarge(std::size_t bytes) {
  if (void* block = takeLarge(bytes, 1)) return block;  // no much larger block for it
  return allocateBytes(bytes, alignof(void*));
}

void Arena::recycleLarge(void* block, std::size_t bytes) {
  if (static_cast<char*>(block) + bytes == cursor_) {
    cursor_ = static_cast<char*>(block);
    return;
  }
  const int list = std::bit_width(bytes) - 1;
  freeLarge_[list] = new (block) LargeBlock{freeLarge_[list], bytes};
}

std::string_view Arena::copy(std::string_view text) {
  if (text.empty()) return {};
  auto* room = static_cast<char*>(allocateBytes(text.size(), 1));
  std::memcpy(room, text.data(), text.size());
  return {room, text.size()};
}

void* ArenaAllocated::newOnHeap(std::size_t bytes) {
  if (bytes > SIZE_MAX - kHeapObjectBlockOffset) throw std::bad_alloc();
  auto* block =
      static_cast<char*>(::operator new(bytes + kHeapObjectBlockOffset, kHeapObjectAlignment));
  return block + kHeapObjectBlockOffset;
}

void ArenaAllocated::deleteOnHeap(void* object) noexcept {
  ::operator delete(static_cast<char*>(object) - kHeapObjectBlockOffset, kHeapObjectAlignment);
}

void TextRoom::makeOutside(std::size_t size, Arena* arena) {
  if (size > UINT32_MAX) throw std::bad_alloc();
  char* at;
  bool onHeap = false;
  if (arena != nullptr) {
    at = static_cast<char*>(arena->allocateBytes(size, 1));
  } else {
    at = static_cast<char*>(::operator new(size));
    onHeap = true;
  }
  std::memcpy(bytes_, &at, sizeof at);
  bytes_[kHeapFlagAt] = onHeap ? 1 : 0;
}

}  // namespace kqcss
