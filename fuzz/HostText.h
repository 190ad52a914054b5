// Fuzz input as the host hands text over: a zero byte ends ANSI text, and a whole zero unit
// ends UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> hostText(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> text(data, data + size);
  text.push_back(0);
  if (text.size() % 2 != 0) text.push_back(0);
  text.push_back(0);
  text.push_back(0);
  return text;
}
