// Counts the heap calls of the process by replacing malloc and its kin with glibc's own entry
// points behind a counter. A program linking this file counts every allocation of the
// library it calls, whether linked in or loaded, because the program's malloc comes first.
#include "bench/HeapCounter.h"

#if defined(__GLIBC__) && !defined(_WIN32)

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<std::uint64_t> allocations{0};
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> baseBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void gained(void* p) {
  if (p == nullptr) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  auto live = liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)),
                                  std::memory_order_relaxed) +
              static_cast<std::int64_t>(malloc_usable_size(p));
  auto peak = peakBytes.load(std::memory_order_relaxed);
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
}

void lost(void* p) {
  if (p == nullptr) return;
  liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(std::size_t bytes) {
  void* p = __libc_malloc(bytes);
  gained(p);
  return p;
}

void* calloc(std::size_t count, std::size_t bytes) {
  void* p = __libc_calloc(count, bytes);
  gained(p);
  return p;
}

void* realloc(void* old, std::size_t bytes) {
  if (old == nullptr) return malloc(bytes);
  if (bytes == 0) {  // glibc frees the block and answers nothing
    free(old);
    return nullptr;
  }
  auto oldBytes = static_cast<std::int64_t>(malloc_usable_size(old));
  void* p = __libc_realloc(old, bytes);
  if (p == nullptr) return nullptr;
  liveBytes.fetch_sub(oldBytes, std::memory_order_relaxed);
  gained(p);  // a resize counts as one allocation
  return p;
}

void free(void* p) {
  lost(p);
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t bytes) {
  void* p = __libc_memalign(alignment, bytes);
  gained(p);
  return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t bytes) { return memalign(alignment, bytes); }

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) {
  void* p = memalign(alignment, bytes);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

namespace kqcss::bench {

bool heapCounted() { return true; }

void resetHeapCounts() {
  allocations.store(0);
  baseBytes.store(liveBytes.load());
  peakBytes.store(liveBytes.load());
}

HeapCounts heapCounts() {
  HeapCounts counts;
  counts.allocations = allocations.load();
  counts.peakBytes = static_cast<std::uint64_t>(peakBytes.load() - baseBytes.load());
  return counts;
}

}  // namespace kqcss::bench

#else

namespace kqcss::bench {

bool heapCounted() { return false; }
void resetHeapCounts() {}
HeapCounts heapCounts() { return {}; }

}  // namespace kqcss::bench

#endif
