// The CSS named colours with their value texts, in the order ColorTable is built from.
#pragma once

#include <array>
#include <string_view>

namespace kqcss {

struct NamedColor {
  std::string_view name;   // lower case
  std::string_view value;  // "#rrggbb", lower-case digits
};

inline constexpr std::size_t kNamedColorCount = 147;

// Sorted by byte-wise comparison of the names.
extern const std::array<NamedColor, kNamedColorCount> kNamedColors;

}  // namespace kqcss
