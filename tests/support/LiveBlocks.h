// The number of global blocks alive, for tests that prove a conversion leaves none behind.
// Where the platform layer has no seams (the real Windows API) it counts nothing and gives 0.
#pragma once

#include <cstddef>

#ifdef KQCSS_TEST_SEAMS
#include "platform/posix/TestSeams.h"
#endif

namespace kqcss::test {

inline std::size_t liveBlocks() {
#ifdef KQCSS_TEST_SEAMS
  return testseams::liveGlobalBlocks();
#else
  return 0;
#endif
}

}  // namespace kqcss::test
