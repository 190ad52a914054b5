// ASCII case in eight bytes at once, for the vocabulary's names and the value checks.
#pragma once

#include <cstdint>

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

}  // namespace kqcss
