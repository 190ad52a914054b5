// Fitting computed values into the host's fixed-width fields: saturating, never wrapping.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kqcss {

// A value beyond a field's range takes the nearest end of it, so a huge margin stays huge
// instead of wrapping to a negative one.
constexpr std::int16_t clampToInt16(std::int64_t value) {
  if (value < std::numeric_limits<std::int16_t>::min())
    return std::numeric_limits<std::int16_t>::min();
  if (value > std::numeric_limits<std::int16_t>::max())
    return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(value);
}

constexpr std::uint16_t clampToUint16(std::int64_t value) {
  if (value < 0) return 0;
  if (value > std::numeric_limits<std::uint16_t>::max())
    return std::numeric_limits<std::uint16_t>::max();
  return static_cast<std::uint16_t>(value);
}

constexpr std::int64_t clampTo(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value < low ? low : (value > high ? high : value);
}

// Truncates toward zero into 32 bits; beyond the range the nearest end, NaN gives 0.
inline std::int32_t truncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace kqcss
