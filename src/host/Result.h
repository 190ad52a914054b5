// Result codes of a conversion and the one way a failing step raises them.
#pragma once

#include <cstdint>

namespace kqcss {

enum class Result : std::uint16_t {
  Ok = 0,
  BadInput = 1,
  MemoryFailure = 3,
  OutputFailure = 5,
  BadArgument = 9,
  NewerData = 10,
  BadStyleName = 11,
};

// A failing step throws its code; only the entry points (the two conversions and the check)
// catch it.
[[noreturn]] inline void fail(Result code) { throw code; }

}  // namespace kqcss
