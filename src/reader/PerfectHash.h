// A perfect hash over a fixed set of names, searched for at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kqcss {

// FNV-1a mixed with a seed, with a final avalanche so that the low bits used as the slot
// depend on every byte.
constexpr std::uint32_t hashName(std::string_view text, std::uint32_t seed) {
  std::uint32_t h = 2166136261u ^ (seed * 0x9E3779B9u);
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Slots hold the name's index plus one (0 is an empty slot); complete is false when no seed
// below the search limit spreads the names without a collision.
template <std::size_t N, std::size_t Slots>
struct PerfectHash {
  static_assert(N < 255, "slots store the index in one byte");
  static_assert((Slots & (Slots - 1)) == 0, "the slot count is a power of two");

  std::uint32_t seed = 0;
  bool complete = false;
  std::array<std::uint8_t, Slots> slots{};

  // The index of the name in keys, or -1; one hash and one comparison.
  constexpr int find(std::string_view text, const std::array<std::string_view, N>& keys) const {
    const std::uint8_t slot = slots[hashName(text, seed) & (Slots - 1)];
    if (slot == 0) return -1;
    const int index = slot - 1;
    return keys[static_cast<std::size_t>(index)] == text ? index : -1;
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
