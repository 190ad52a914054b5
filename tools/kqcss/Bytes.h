// Little-endian reads and writes on byte buffers, for the host layouts the tool decodes and builds.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace kqcss::tool {

static_assert(std::endian::native == std::endian::little,
              "the host's layouts are little-endian and are copied as they lie in memory");

using Bytes = std::span<const std::uint8_t>;
using ByteVector = std::vector<std::uint8_t>;

// True when count bytes starting at offset lie inside bytes; never overflows.
inline bool fitsIn(Bytes bytes, std::uint64_t offset, std::uint64_t count) {
  return offset <= bytes.size() && count <= bytes.size() - offset;
}

// The caller has checked the bounds with fitsIn.
template <typename T>
T loadLe(Bytes bytes, std::size_t offset) {
  assert(fitsIn(bytes, offset, sizeof(T)));
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

template <typename T>
void storeLe(ByteVector& bytes, std::size_t offset, T value) {
  assert(offset + sizeof(T) <= bytes.size());
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T>
void appendLe(ByteVector& bytes, T value) {
  std::size_t at = bytes.size();
  bytes.resize(at + sizeof(T));
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

}  // namespace kqcss::tool
