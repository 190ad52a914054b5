// The median of repeated runs, as both timing programs take it.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace kqcss::bench {

inline double seconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Calls `timedOnce` until a second has passed or 200 runs are done, at least once, and gives
// the median of the times it answers, in seconds; negative as soon as a run answers a negative
// time (a failure). The first run warms the caches and the heap up; it counts only when it is
// nearly all.
template <typename F>
double medianOfRuns(F timedOnce) {
  std::vector<double> times;
  double total = 0;
  while (times.empty() || (total < 1.0 && times.size() < 200)) {
    const double took = timedOnce();
    if (took < 0) return -1;
    times.push_back(took);
    total += took;
  }
  if (times.size() > 2) times.erase(times.begin());
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace kqcss::bench
