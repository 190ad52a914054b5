// Global memory blocks with movable handles, lock counts and a registry of live handles.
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

struct Block {
  void* data = nullptr;  // null while a movable block is empty
  std::size_t size = 0;
  unsigned locks = 0;  // movable blocks only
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

// Grows or shrinks data to size bytes, zeroing the grown part when asked. A size of 0 still
// allocates, so a fixed block always has an address. Returns null (data untouched) on failure.
void* resizeData(void* data, std::size_t oldSize, std::size_t size, bool zeroGrowth) {
  void* resized = std::realloc(data, size == 0 ? 1 : size);
  if (resized != nullptr && zeroGrowth && size > oldSize) {
    std::memset(static_cast<unsigned char*>(resized) + oldSize, 0, size - oldSize);
  }
  return resized;
}

HGLOBAL reallocMovable(HGLOBAL handle, Block& block, SIZE_T bytes, UINT flags) {
  if (bytes == 0) {
    // An empty movable block keeps its handle; a locked one cannot be emptied.
    if (block.locks > 0) return nullptr;
    std::free(block.data);
    block.data = nullptr;
    block.size = 0;
    return handle;
  }
  // Without GMEM_MOVEABLE a locked block must stay where it is, which growing cannot promise.
  if (block.locks > 0 && (flags & GMEM_MOVEABLE) == 0 && bytes > block.size) return nullptr;
  void* data = resizeData(block.data, block.size, bytes, (flags & GMEM_ZEROINIT) != 0);
  if (data == nullptr) return nullptr;
  block.data = data;
  block.size = bytes;
  return handle;
}

HGLOBAL reallocFixed(Registry& live, HGLOBAL handle, Block& block, SIZE_T bytes, UINT flags) {
  if ((flags & GMEM_MOVEABLE) == 0) {
    // The handle is the address, so without leave to move only shrinking can succeed.
    if (bytes > block.size) return nullptr;
    block.size = bytes;
    return handle;
  }
  auto entry = live.blocks.extract(handle);
  void* data = resizeData(block.data, block.size, bytes, (flags & GMEM_ZEROINIT) != 0);
  if (data != nullptr) {
    block.data = data;
    block.size = bytes;
    entry.key() = data;
  }
  live.blocks.insert(std::move(entry));
  return data;
}

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (takeFailure(Call::GlobalAlloc)) return nullptr;
  try {
    auto block = std::make_unique<Block>();
    block->fixed = (flags & GMEM_MOVEABLE) == 0;
    block->size = bytes;
    if (bytes > 0 || block->fixed) {
      block->data = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(bytes == 0 ? 1 : bytes, 1)
                                                 : std::malloc(bytes == 0 ? 1 : bytes);
      if (block->data == nullptr) return nullptr;
    }
    void* handle = block->fixed ? block->data : block.get();
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.mutex);
    void* data = block->data;
    try {
      live.blocks.emplace(handle, std::move(block));
    } catch (...) {
      std::free(data);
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
  std::free(it->second->data);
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
