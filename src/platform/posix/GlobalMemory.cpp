// Global memory blocks with movable handles, lock counts and a registry of live handles.
//
// Small blocks live on the C heap. A large block gets pages of its own: the heap would map it
// afresh and hand it back at every free anyway, and the next block of that size would fault in
// every page again one at a time. A block grows and shrinks by moving its page tables, without
// copying its bytes. From one huge page on, the mapping is aligned to and sized in huge pages
// and asks the kernel for huge pages, so a block is faulted in a few large pages at a time; it
// holds at most its size and one huge page.
//
// The mapping of the large block freed last is kept for the next large block, as a heap keeps
// what is freed: a host that imports sheet after sheet gets each output block in pages it has
// touched before, instead of faulting in every page of every block.
#include <sys/mman.h>
#include <unistd.h>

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

// From this size on a block is mapped by itself, in pages (only a locked block cut in place
// below this size keeps its mapping).
constexpr std::size_t kLargeBlockBytes = std::size_t{256} << 10;
// From one huge page on a mapping is made of huge pages, so that it holds at most twice its
// size. Smaller blocks would fault in faster in a huge page too, but a host keeping many of
// them would hold a huge page for each.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// The largest freed mapping kept for the next block; a larger one goes back at once.
constexpr std::size_t kSpareLimitBytes = std::size_t{64} << 20;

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
  // The mapping of the large block freed last, its pages holding what that block held.
  void* spare = nullptr;
  std::size_t spareBytes = 0;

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

std::size_t pageBytes() {
  static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}

std::size_t mappingFor(std::size_t size) {
  const std::size_t unit = size < kHugePageBytes ? pageBytes() : kHugePageBytes;
  return (size + unit - 1) & ~(unit - 1);
}

bool isHuge(std::size_t length) { return length >= kHugePageBytes; }

// A fresh zero-filled mapping of length bytes (from mappingFor); one of huge pages starts at an
// address aligned to the huge page, so that every huge page of it can be one. Null on failure.
void* mapAligned(std::size_t length) {
  if (length == 0 || length > SIZE_MAX - kHugePageBytes) return nullptr;
  constexpr int kProtection = PROT_READ | PROT_WRITE;
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
  // The kernel usually places a mapping of whole huge pages on a huge page's boundary itself.
  void* data = mmap(nullptr, length, kProtection, kFlags, -1, 0);
  if (data == MAP_FAILED) return nullptr;
  if (!isHuge(length)) return data;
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

// Brings a mapping of oldLength bytes to length bytes (both from mappingFor): cut or grown
// where it stands, or, with leave to move, its pages moved to the start of a fresh mapping.
// A mapping that grows into huge pages moves to one made for them when it may. Null when it
// cannot; the mapping is then as it was.
void* remap(void* data, std::size_t oldLength, std::size_t length, bool mayMove) {
  auto* const old = static_cast<unsigned char*>(data);
  if (length == oldLength) return old;
  if (length < oldLength) {
    munmap(old + length, oldLength - length);
    return old;
  }
  const bool newKind = isHuge(length) && !isHuge(oldLength);
  if (!(newKind && mayMove) && mremap(old, oldLength, length, 0) != MAP_FAILED) {
    return old;  // the pages after the mapping were free
  }
  if (!mayMove) return nullptr;
  // A fresh mapping only holds the place: the old one, grown, takes all of it. Moving a
  // mapping moves its page tables, so the pages come along without a copy.
  void* fresh = mapAligned(length);
  if (fresh == nullptr) return nullptr;
  if (mremap(old, oldLength, length, MREMAP_MAYMOVE | MREMAP_FIXED, fresh) == MAP_FAILED) {
    munmap(fresh, length);
    return nullptr;
  }
  // The moved mapping keeps its own advice.
  if (newKind) madvise(fresh, length, MADV_HUGEPAGE);
  return fresh;
}

// A mapping for a new large block: the spare brought to length when there is one, else a
// fresh one. dirtyBytes: how many bytes at its start may hold an earlier block's bytes (the
// rest is zero). Null data on failure.
struct Taken {
  void* data = nullptr;
  std::size_t dirtyBytes = 0;
};
Taken takeMapping(Registry& live, std::size_t length) {
  Taken out;
  if (live.spare != nullptr) {
    void* const spare = live.spare;
    const std::size_t spareBytes = live.spareBytes;
    live.spare = nullptr;
    live.spareBytes = 0;
    out.data = remap(spare, spareBytes, length, true);
    if (out.data != nullptr) {
      out.dirtyBytes = length < spareBytes ? length : spareBytes;
      return out;
    }
    munmap(spare, spareBytes);
  }
  out.data = mapAligned(length);
  return out;
}

// Gives a large block's mapping back, keeping it as the spare unless it is too large; the
// spare it replaces goes back to the system.
void releaseMapping(Registry& live, void* data, std::size_t length) {
  if (length > kSpareLimitBytes) {
    munmap(data, length);
    return;
  }
  if (live.spare != nullptr) munmap(live.spare, live.spareBytes);
  live.spare = data;
  live.spareBytes = length;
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
Resized resizeData(Registry& live, const Block& block, std::size_t size, bool zeroGrowth,
                   bool mayMove) {
  const std::size_t oldSize = block.size;
  auto* const old = static_cast<unsigned char*>(block.data);
  Resized out;
  if (block.mappedBytes != 0) {
    if (size < kLargeBlockBytes && mayMove) {
      // Small again: back to the heap, which holds it more closely.
      out.data = std::malloc(size == 0 ? 1 : size);
      if (out.data == nullptr) return out;
      std::memcpy(out.data, old, size < oldSize ? size : oldSize);
      releaseMapping(live, old, block.mappedBytes);
      return out;
    }
    const std::size_t length = mappingFor(size == 0 ? 1 : size);
    out.data = remap(old, block.mappedBytes, length, mayMove);
    if (out.data == nullptr) return out;
    out.mappedBytes = length;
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
    const Taken taken = takeMapping(live, length);
    if (taken.data == nullptr) return out;
    out.data = taken.data;
    out.mappedBytes = length;
    const std::size_t kept = oldSize < size ? oldSize : size;
    if (old != nullptr) {
      std::memcpy(out.data, old, kept);
      std::free(old);
    }
    if (zeroGrowth && taken.dirtyBytes > kept) {
      std::memset(static_cast<unsigned char*>(out.data) + kept, 0, taken.dirtyBytes - kept);
    }
    return out;
  }
  if (!mayMove && size > oldSize) return out;
  out.data = std::realloc(old, size == 0 ? 1 : size);
  if (out.data != nullptr && zeroGrowth && size > oldSize) {
    std::memset(static_cast<unsigned char*>(out.data) + oldSize, 0, size - oldSize);
  }
  return out;
}

void releaseData(Registry& live, const Block& block) {
  if (block.mappedBytes != 0) {
    releaseMapping(live, block.data, block.mappedBytes);
  } else {
    std::free(block.data);
  }
}

HGLOBAL reallocMovable(Registry& live, HGLOBAL handle, Block& block, SIZE_T bytes,
                       UINT flags) {
  if (bytes == 0) {
    // An empty movable block keeps its handle; a locked one cannot be emptied.
    if (block.locks > 0) return nullptr;
    releaseData(live, block);
    block.data = nullptr;
    block.size = 0;
    block.mappedBytes = 0;
    return handle;
  }
  // Without GMEM_MOVEABLE a locked block must stay where it is, which growing cannot promise.
  const bool mayMove = block.locks == 0 || (flags & GMEM_MOVEABLE) != 0;
  if (!mayMove && bytes > block.size) return nullptr;
  const Resized resized =
      resizeData(live, block, bytes, (flags & GMEM_ZEROINIT) != 0, mayMove);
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
      const Resized resized = resizeData(live, block, bytes, false, false);
      if (resized.data == nullptr) return nullptr;
      block.mappedBytes = resized.mappedBytes;
    }
    block.size = bytes;
    return handle;
  }
  auto entry = live.blocks.extract(handle);
  const Resized resized = resizeData(live, block, bytes, (flags & GMEM_ZEROINIT) != 0, true);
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
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.mutex);
    if (bytes >= kLargeBlockBytes) {
      const std::size_t length = mappingFor(bytes);
      const Taken taken = takeMapping(live, length);
      if (taken.data == nullptr) return nullptr;
      block->data = taken.data;
      block->mappedBytes = length;
      // Fresh pages are zero; only what the spare held needs clearing.
      if ((flags & GMEM_ZEROINIT) != 0) {
        std::memset(block->data, 0, taken.dirtyBytes < bytes ? taken.dirtyBytes : bytes);
      }
    } else if (bytes > 0 || block->fixed) {
      block->data = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(bytes == 0 ? 1 : bytes, 1)
                                                 : std::malloc(bytes == 0 ? 1 : bytes);
      if (block->data == nullptr) return nullptr;
    }
    void* handle = block->fixed ? block->data : block.get();
    const Block kept = *block;
    try {
      live.blocks.emplace(handle, std::move(block));
    } catch (...) {
      releaseData(live, kept);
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
                      : reallocMovable(live, handle, *block, bytes, flags);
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
  releaseData(live, *it->second);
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
