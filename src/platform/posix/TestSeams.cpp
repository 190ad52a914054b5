// The failure counters behind the test seams.
#ifdef KQCSS_TEST_SEAMS

#include "platform/posix/TestSeams.h"

#include <atomic>

namespace kqcss::testseams {
namespace {

constexpr int kCallKinds = static_cast<int>(Call::SetEndOfFile) + 1;

// Calls left before the armed failure of each kind; 0 when disarmed.
std::atomic<int> countdowns[kCallKinds];

}  // namespace

void failNth(Call call, int n) { countdowns[static_cast<int>(call)].store(n > 0 ? n : 0); }

void reset() {
  for (auto& countdown : countdowns) countdown.store(0);
}

bool takeFailure(Call call) {
  auto& countdown = countdowns[static_cast<int>(call)];
  int left = countdown.load();
  while (left > 0) {
    if (countdown.compare_exchange_weak(left, left - 1)) return left == 1;
  }
  return false;
}

}  // namespace kqcss::testseams

#endif  // KQCSS_TEST_SEAMS
