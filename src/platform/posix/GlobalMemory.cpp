// Global memory blocks with movable handles, lock counts and a registry of live handles.
//
// Small blocks live on the C heap. A large block gets pages of its own: the heap would map it
// afresh and hand it back at every free anyway, and the next block of that size would fault in
// every page again one at a time. Our mapping is aligned to and sized in huge pages and asks
// the kernel for huge pages, so a block is faulted in a few large pages at a time; it grows and
// shrinks by moving its page tables, without copying its bytes. A block holds at most its size
// and one huge page.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/Platform.h"
#include "platform/posix/TestSeams.h"

namespace {

using kqcss::testseams::Call;
using kqcss::testseams::takeFailure;

// GlobalReAlloc with this flag changes a block's attributes on Windows; we do not support it.
constexpr unsigned kModifyFlag = 0x80;

// From one huge page on a block is mapped by itself, in huge pages of the size below, so that
// it holds at most twice its size (only a locked block cut in place below this size keeps its
// mapping). Smaller blocks would fault in faster in a huge page too, but a host keeping many of
// them would hold a huge page for each.
constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

struct Block {
  void* data = nullptr;  // null while a movable block is empty
  std::size_t size = 0;
  std::size_t mappedBytes = 0;  // the block's own mapping; 0 when data is on the C heap
  unsigned locks = 0;           // movable blocks only
  bool fixed = false;
};

// Every live block by its handle: a movable block's handle is the address of its Block, a fixed
// block's handle is its data. Looking a handle up before use lets an invalid or freed handle be
// answered as Windows answers it instead of being followed.
struct Registry {
  std::mutex mutex;
  std::unordered_map<void*, std::unique_ptr<Block>> blocks;

  Block* find(void* handle) {
    auto it = blocks.find(handle);
    return it == blocks.end() ? nullptr : it->second.get();
  }
};

// Never destroyed, so a host may free its blocks from its own static destructors.
Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

std::size_t mappingFor(std::size_t size) {
  return (size + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

// A fresh mapping of length bytes (a multiple of the huge page) at an address aligned to the
// huge page, so that every huge page of it can be one; zero-filled. Null on failure.
void* mapAligned(std::size_t length) {
  if (length == 0 || length > SIZE_MAX - kHugePageBytes) return nullptr;
  constexpr int kProtection = PROT_READ | PROT_WRITE;
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
  // The kernel usually places a mapping of whole huge pages on a huge page's boundary itself.
  void* data = mmap(nullptr, length, kProtection, kFlags, -1, 0);
  if (data == MAP_FAILED) return nullptr;
  if ((reinterpret_cast<std::uintptr_t>(data) & (kHugePageBytes - 1)) != 0) {
    // Otherwise map one huge page more and give back what lies before and after the aligned
    // part.
    munmap(data, length);
    const std::size_t span = length + kHugePageBytes;
    void* mapped = mmap(nullptr, span, kProtection, kFlags, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (aligned != start) munmap(mapped, aligned - start);
    const std::size_t after = start + span - (aligned + length);
    if (after != 0) munmap(reinterpret_cast<void*>(aligned + length), after);
    data = reinterpret_cast<void*>(aligned);
  }
  // Only a hint: without huge pages the block works the same.
  madvise(data, length, MADV_HUGEPAGE);
  return data;
}

// The block's data and size after a resize; data is null when the resize failed, and then the
// block is as it was.
struct Resized {
  void* data = nullptr;
  std::size_t mappedBytes = 0;
};

// Grows or shrinks a block's data to size bytes, zeroing the grown part when asked. A size of
// 0 still allocates, so a fixed block always has an address. mayMove: the data may change its
// address. Returns null data (the block untouched) on failure.
Resized resizeData(const Block& block, std::size_t size, bool zeroGrowth, bool mayMove) {
  const std::size_t oldSize = block.size;
  auto* const old = static_cast<unsigned char*>(block.data);
  Resized out;
  if (block.mappedBytes != 0) {
    if (size < kLargeBlockBytes && mayMove) {
      // Small again: back to the heap, which holds it more closely.
      out.data = std::malloc(size == 0 ? 1 : size);
      if (out.data == nullptr) return out;
      std::memcpy(out.data, old, size < oldSize ? size : oldSize);
      munmap(old, block.mappedBytes);
    } else {
      const std::size_t length = mappingFor(size == 0 ? 1 : size);
      out.mappedBytes = length;
      if (length == block.mappedBytes) {
        out.data = old;
      } else if (length < block.mappedBytes) {
        // Cutting the tail off whole huge pages keeps the block where it is.
        munmap(old + length, block.mappedBytes - length);
        out.data = old;
      } else if (mremap(old, block.mappedBytes, length, 0) != MAP_FAILED) {
        out.data = old;  // the pages after the mapping were free
      } else if (mayMove) {
        // Move the block's pages to the start of a fresh mapping of the new length.
        void* fresh = mapAligned(length);
        if (fresh == nullptr) return Resized{};
        if (mremap(old, block.mappedBytes, block.mappedBytes, MREMAP_MAYMOVE | MREMAP_FIXED,
                   fresh) == MAP_FAILED) {
          munmap(fresh, length);
          return Resized{};
        }
        out.data = fresh;
      } else {
        return Resized{};
      }
    }
    // Bytes after the old size within the old mapping may hold what a shrink left there; the
    // pages beyond it are new and zero.
    if (zeroGrowth && size > oldSize) {
      const std::size_t kept = block.mappedBytes < size ? block.mappedBytes : size;
      if (kept > oldSize)
        std::memset(static_cast<unsigned char*>(out.data) + oldSize, 0, kept - oldSize);
    }
    return out;
  }
  if (size >= kLargeBlockBytes && mayMove) {
    const std::size_t length = mappingFor(size);
    out.data = mapAligned(length);
    if (out.data == nullptr) return out;
    out.mappedBytes = length;
    if (old != nullptr) {
      std::memcpy(out.data, old, oldSize < size ? oldSize : size);
      std::free(old);
    }
    return out;  // the mapping's fresh pages are zero
  }
  if (!mayMove && size > oldSize) return out;
  out.data = std::realloc(old, size == 0 ? 1 : size);
  if (out.data != nullptr && zeroGrowth && size > oldSize) {
    std::memset(static_cast<unsigned char*>(out.data) + oldSize, 0, size - oldSize);
  }
  return out;
}

void releaseData(const Block& block) {
  if (block.mappedBytes != 0) {
    munmap(block.data, block.mappedBytes);
  } else {
    std::free(block.data);
  }
}

HGLOBAL reallocMovable(HGLOBAL handle, Block& block, SIZE_T bytes, UINT flags) {
  if (bytes == 0) {
    // An empty movable block keeps its handle; a locked one cannot be emptied.
    if (block.locks > 0) return nullptr;
    releaseData(block);
    block.data = nullptr;
    block.size = 0;
    block.mappedBytes = 0;
    return handle;
  }
  // Without GMEM_MOVEABLE a locked block must stay where it is, which growing cannot promise.
  const bool mayMove = block.locks == 0 || (flags & GMEM_MOVEABLE) != 0;
  if (!mayMove && bytes > block.size) return nullptr;
  const Resized resized = resizeData(block, bytes, (flags & GMEM_ZEROINIT) != 0, mayMove);
  if (resized.data == nullptr) return nullptr;
  block.data = resized.data;
  block.size = bytes;
  block.mappedBytes = resized.mappedBytes;
  return handle;
}

HGLOBAL reallocFixed(Registry& live, HGLOBAL handle, Block& block, SIZE_T bytes, UINT flags) {
  if ((flags & GMEM_MOVEABLE) == 0) {
    // The handle is the address, so without leave to move only shrinking can succeed.
    if (bytes > block.size) return nullptr;
    if (block.mappedBytes != 0) {
      // A mapped block gives back the huge pages it no longer needs, in place.
      const Resized resized = resizeData(block, bytes, false, false);
      if (resized.data == nullptr) return nullptr;
      block.mappedBytes = resized.mappedBytes;
    }
    block.size = bytes;
    return handle;
  }
  auto entry = live.blocks.extract(handle);
  const Resized resized = resizeData(block, bytes, (flags & GMEM_ZEROINIT) != 0, true);
  if (resized.data != nullptr) {
    block.data = resized.data;
    block.size = bytes;
    block.mappedBytes = resized.mappedBytes;
    entry.key() = resized.data;
  }
  live.blocks.insert(std::move(entry));
  return resized.data;
}

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (takeFailure(Call::GlobalAlloc)) return nullptr;
  try {
    auto block = std::make_unique<Block>();
    block->fixed = (flags & GMEM_MOVEABLE) == 0;
    block->size = bytes;
    if (bytes >= kLargeBlockBytes) {
      // The fresh pages of the mapping are zero.
      const std::size_t length = mappingFor(bytes);
      block->data = mapAligned(length);
      if (block->data == nullptr) return nullptr;
      block->mappedBytes = length;
    } else if (bytes > 0 || block->fixed) {
      block->data = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(bytes == 0 ? 1 : bytes, 1)
                                                 : std::malloc(bytes == 0 ? 1 : bytes);
      if (block->data == nullptr) return nullptr;
    }
    void* handle = block->fixed ? block->data : block.get();
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.mutex);
    const Block kept = *block;
    try {
      live.blocks.emplace(handle, std::move(block));
    } catch (...) {
      releaseData(kept);
      throw;
    }
    return handle;
  } catch (...) {
    return nullptr;
  }
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
  if ((flags & kModifyFlag) != 0) return nullptr;
  if (takeFailure(Call::GlobalReAlloc)) return nullptr;
  Registry& live = registry();
  std::lock_guard<std::mutex> guard(live.mutex);
  Block* block = live.find(handle);
  if (block == nullptr) return nullptr;
  return block->fixed ? reallocFixed(live, handle, *block, bytes, flags)
                      : reallocMovable(handle, *block, bytes, flags);
}

LPVOID GlobalLock(HGLOBAL handle) {
  if (takeFailure(Call::GlobalLock)) return nullptr;
  Registry& live = registry();
  std::lock_guard<std::mutex> guard(live.mutex);
  Block* block = live.find(handle);
  if (block == nullptr || block->data == nullptr) return nullptr;
  if (!block->fixed) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Registry& live = registry();
  std::lock_guard<std::mutex> guard(live.mutex);
  Block* block = live.find(handle);
  if (block == nullptr) return FALSE;
  // A fixed block keeps no lock count and always answers that it is still locked.
  if (block->fixed) return TRUE;
  if (block->locks == 0) return FALSE;
  --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  Registry& live = registry();
  std::lock_guard<std::mutex> guard(live.mutex);
  Block* block = live.find(handle);
  return block == nullptr ? 0 : block->size;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  if (handle == nullptr) return nullptr;
  Registry& live = registry();
  std::lock_guard<std::mutex> guard(live.mutex);
  auto it = live.blocks.find(handle);
  if (it == live.blocks.end()) return handle;
  releaseData(*it->second);
  live.blocks.erase(it);
  return nullptr;
}

}  // extern "C"

#ifdef KQCSS_TEST_SEAMS
std::size_t kqcss::testseams::liveGlobalBlocks() {
  Registry& live = registry();
  std::lock_guard<std::mutex> guard(live.mutex);
  return live.blocks.size();
}
#endif
