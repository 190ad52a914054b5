// Counts the heap calls of the process: malloc and its kin are replaced in the benchmark
// programs (glibc only), so every allocation of the library, operator new's included, passes here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kqcss::bench {

struct HeapCounts {
  std::uint64_t allocations = 0;  // malloc, calloc, realloc and the aligned allocations
  std::uint64_t peakBytes = 0;    // the most bytes live at once since the counts were reset
};

// False where the heap is not counted (the Windows build); the counts stay zero there.
bool heapCounted();
// Starts counting afresh: no allocations yet, the peak at what is live now.
void resetHeapCounts();
// The counts since the last reset; the peak is measured above what was live at the reset.
HeapCounts heapCounts();

}  // namespace kqcss::bench
