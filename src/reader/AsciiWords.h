// ASCII case in eight bytes at once, for the vocabulary's names and the value checks.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "values/Chars.h"

namespace kqcss {

// 0x80 in every byte of the word that is A to Z, 0 in every other. A byte's low seven bits plus
// 0x80 - 'A' carry into its top bit exactly when they are 'A' or more, plus 0x80 - 'Z' - 1
// exactly when they are past 'Z', and never into the next byte; a byte from 0x80 up is no
// capital.
constexpr std::uint64_t capitalBits(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const std::uint64_t low = word & ~kHighBits;
  const std::uint64_t fromA = low + (0x80 - 'A') * kOnes;
  const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
  return fromA & ~pastZ & ~word & kHighBits;
}

// The word with A to Z folded to a to z: 0x20 added to each capital.
constexpr std::uint64_t lowerCaseWord(std::uint64_t word) {
  return word | (capitalBits(word) >> 2);
}

// True when a byte of the text is A to Z; eight bytes are looked at in one step.
inline bool holdsCapital(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::memcpy(&word, bytes + i, 8);
      if (capitalBits(word) != 0) return true;
    }
    // The last bytes in a word that ends with the text, read again in part.
    std::memcpy(&word, bytes + size - 8, 8);
    return capitalBits(word) != 0;
  }
  if (size >= 4) {
    // The first and the last four bytes, which overlap unless there are eight.
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, bytes, 4);
    std::memcpy(&tail, bytes + size - 4, 4);
    return capitalBits(head | std::uint64_t{tail} << 32) != 0;
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (isUpperAscii(static_cast<unsigned char>(bytes[i]))) return true;
  }
  return false;
}

}  // namespace kqcss
