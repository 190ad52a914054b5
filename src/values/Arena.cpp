// The per-call arena, the current arena of a thread and the model's kept texts.
#include "values/Arena.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace kqcss {
namespace {

thread_local Arena* tCurrentArena = nullptr;

// An object made by ArenaAllocated carries one word before it: the arena it came from, or null
// for the heap.
constexpr std::size_t kObjectHeadBytes = sizeof(void*);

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
  end_ = reinterpret_cast<char*>(chunk) + size;
  cursor_ = reinterpret_cast<char*>(aligned + bytes);
  if (!ownChunk && nextChunkBytes_ < kLargestChunkBytes) nextChunkBytes_ *= 2;
  return reinterpret_cast<void*>(aligned);
}

std::string_view Arena::copy(std::string_view text) {
  if (text.empty()) return {};
  auto* room = static_cast<char*>(allocateBytes(text.size(), 1));
  std::memcpy(room, text.data(), text.size());
  return {room, text.size()};
}

Arena* currentArena() { return tCurrentArena; }

std::pmr::memory_resource* currentResource() {
  if (tCurrentArena != nullptr) return tCurrentArena;
  return std::pmr::new_delete_resource();
}

ArenaScope::ArenaScope(Arena& arena) : previous_(tCurrentArena) { tCurrentArena = &arena; }

ArenaScope::~ArenaScope() { tCurrentArena = previous_; }

void* ArenaAllocated::operator new(std::size_t bytes) {
  Arena* arena = tCurrentArena;
  void* block = arena != nullptr ? arena->allocateRecyclable(kObjectHeadBytes + bytes)
                                 : ::operator new(kObjectHeadBytes + bytes);
  std::memcpy(block, &arena, sizeof arena);
  return static_cast<char*>(block) + kObjectHeadBytes;
}

void ArenaAllocated::operator delete(void* object, std::size_t bytes) noexcept {
  if (object == nullptr) return;
  void* block = static_cast<char*>(object) - kObjectHeadBytes;
  Arena* arena = nullptr;
  std::memcpy(&arena, block, sizeof arena);
  if (arena == nullptr) {
    ::operator delete(block);
  } else {
    arena->recycle(block, kObjectHeadBytes + bytes);
  }
}

KeptText::KeptText(std::string_view text) : KeptText(withRoom(text.size())) {
  if (!text.empty()) std::memcpy(data_, text.data(), text.size());
}

KeptText KeptText::withRoom(std::size_t size) {
  KeptText kept;
  if (size == 0) return kept;
  if (size > UINT32_MAX) throw std::bad_alloc();
  if (Arena* arena = tCurrentArena) {
    kept.data_ = static_cast<char*>(arena->allocateBytes(size, 1));
  } else {
    kept.data_ = static_cast<char*>(::operator new(size));
    kept.onHeap_ = true;
  }
  kept.size_ = static_cast<std::uint32_t>(size);
  return kept;
}

KeptText::KeptText(KeptText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      onHeap_(std::exchange(other.onHeap_, false)) {}

KeptText& KeptText::operator=(KeptText&& other) noexcept {
  if (this != &other) {
    if (onHeap_) ::operator delete(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    onHeap_ = std::exchange(other.onHeap_, false);
  }
  return *this;
}

KeptText::~KeptText() {
  if (onHeap_) ::operator delete(data_);
}

}  // namespace kqcss
