// Test seams of the POSIX platform layer: make chosen calls fail, count the live global blocks.
// They exist only in builds with KQCSS_TEST_SEAMS (never in the shipped library).
#pragma once

#include <cstddef>

namespace kqcss::testseams {

// The calls that a test can make fail.
enum class Call {
  GlobalAlloc,     // returns NULL
  GlobalReAlloc,   // returns NULL, the block unchanged
  GlobalLock,      // returns NULL, no lock taken
  WriteFile,       // returns FALSE, nothing written
  WriteFileShort,  // a WriteFile call writes and reports only half the bytes, and returns TRUE
  SetEndOfFile,    // returns FALSE, the file unchanged
};

#ifdef KQCSS_TEST_SEAMS

// Arms the seam: the nth next call of that kind fails (1: the very next one); calls before it
// succeed. Each arming fails one call; n of 0 disarms. WriteFile and WriteFileShort count
// WriteFile calls separately.
void failNth(Call call, int n);

// Disarms every seam.
void reset();

// The number of global memory blocks allocated and not yet freed, in the whole process.
std::size_t liveGlobalBlocks();

// For the platform layer: counts one call of that kind and tells whether it is the one to fail.
bool takeFailure(Call call);

#else

inline bool takeFailure(Call) { return false; }

#endif

}  // namespace kqcss::testseams
