// A perfect hash over a fixed set of names, searched for at compile time.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string_view>

namespace kqcss {

// The hash found at compile time must be the one computed at run time from loaded words.
static_assert(std::endian::native == std::endian::little, "names are loaded as little-endian words");

// Four or eight bytes of the text from at, the first in the lowest bits.
template <std::size_t Count>
constexpr std::uint64_t nameBytes(std::string_view text, std::size_t at) {
  if (!std::is_constant_evaluated()) {
    std::conditional_t<Count == 8, std::uint64_t, std::uint32_t> word;
    std::memcpy(&word, text.data() + at, Count);
    return word;
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
  }
  return word;
}

// The names are short: a few words that cover all of a name of up to sixteen bytes (its first
// and last eight of a longer one) and its length, mixed with a seed and a final avalanche so
// that the low bits used as the slot depend on all of them. Names alike in all of these would
// share a slot, which the search of a seed refuses.
constexpr std::uint32_t mixNameWords(std::uint64_t head, std::uint64_t tail, std::size_t size,
                                     std::uint32_t seed) {
  std::uint64_t h = (head ^ (std::uint64_t{seed} * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
  h ^= (tail + size) * 0x94D049BB133111EBULL;
  h ^= h >> 31;
  h *= 0xD6E8FEB86659FD93ULL;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}
// The head is the first eight bytes of a name of eight or more and the tail its last eight; a
// shorter name has no tail, and its head is its first and last four bytes (of four to seven)
// or its first, middle and last byte.
constexpr std::uint32_t hashName(std::string_view text, std::uint32_t seed) {
  const std::size_t size = text.size();
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (size >= 8) {
    head = nameBytes<8>(text, 0);
    tail = nameBytes<8>(text, size - 8);
  } else if (size >= 4) {
    head = nameBytes<4>(text, 0) | (nameBytes<4>(text, size - 4) << 32);
  } else if (size != 0) {
    head = static_cast<unsigned char>(text[0]) |
           (std::uint64_t{static_cast<unsigned char>(text[size / 2])} << 8) |
           (std::uint64_t{static_cast<unsigned char>(text[size - 1])} << 16);
  }
  return mixNameWords(head, tail, size, seed);
}

// True when the two texts of the same size hold the same bytes. The names are short, so a few
// loads of eight or four bytes cover them (the last load overlapping the one before) where a
// call to memcmp would cost more than the comparison.
constexpr bool sameShortBytes(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (std::is_constant_evaluated()) return a == b;
  if (size < 4) {
    for (std::size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  if (size < 8) {
    return nameBytes<4>(a, 0) == nameBytes<4>(b, 0) &&
           nameBytes<4>(a, size - 4) == nameBytes<4>(b, size - 4);
  }
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    if (nameBytes<8>(a, at) != nameBytes<8>(b, at)) return false;
  }
  return nameBytes<8>(a, size - 8) == nameBytes<8>(b, size - 8);
}

// Measured (BM_PropertyName): 86 % (bootstrap) and 82 % (generated) less time than a binary
// search of the sorted name table.
// Slots hold the name's index plus one (0 is an empty slot); complete is false when no seed
// below the search limit spreads the names without a collision.
template <std::size_t N, std::size_t Slots>
struct PerfectHash {
  static_assert(N < 255, "slots store the index in one byte");
  static_assert((Slots & (Slots - 1)) == 0, "the slot count is a power of two");

  std::uint32_t seed = 0;
  bool complete = false;
  std::array<std::uint8_t, Slots> slots{};

  // The index of the only key the text can be, or -1 when it is none.
  constexpr int slotIndex(std::string_view text) const {
    return slots[hashName(text, seed) & (Slots - 1)] - 1;
  }
  // The same for a name whose head and tail words, as hashName takes them, are at hand.
  constexpr int slotIndexOfWords(std::uint64_t head, std::uint64_t tail, std::size_t size) const {
    return slots[mixNameWords(head, tail, size, seed) & (Slots - 1)] - 1;
  }
  // The index of the name in keys, or -1; one hash and one comparison.
  constexpr int find(std::string_view text, const std::array<std::string_view, N>& keys) const {
    const int index = slotIndex(text);
    if (index < 0) return -1;
    const std::string_view key = keys[static_cast<std::size_t>(index)];
    return key.size() == text.size() && sameShortBytes(key, text) ? index : -1;
  }
};

inline constexpr std::uint32_t kPerfectHashSeedLimit = 4096;

template <std::size_t Slots, std::size_t N>
consteval PerfectHash<N, Slots> buildPerfectHash(const std::array<std::string_view, N>& keys) {
  PerfectHash<N, Slots> table;
  for (std::uint32_t seed = 1; seed < kPerfectHashSeedLimit; ++seed) {
    table.slots.fill(0);
    bool collided = false;
    for (std::size_t i = 0; i < N && !collided; ++i) {
      std::uint8_t& slot = table.slots[hashName(keys[i], seed) & (Slots - 1)];
      if (slot != 0) collided = true;
      slot = static_cast<std::uint8_t>(i + 1);
    }
    if (!collided) {
      table.seed = seed;
      table.complete = true;
      return table;
    }
  }
  return table;
}

// True when every key is found at its own index.
template <std::size_t N, std::size_t Slots>
consteval bool findsEveryKey(const PerfectHash<N, Slots>& table,
                             const std::array<std::string_view, N>& keys) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table.find(keys[i], keys) != static_cast<int>(i)) return false;
  }
  return table.complete;
}

}  // namespace kqcss
