// Little-endian reads and writes on byte buffers, for the host layouts the tool decodes and builds.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/Layouts.h"

namespace kqcss::tool {

using Bytes = std::span<const std::uint8_t>;
using ByteVector = std::vector<std::uint8_t>;

// True when count bytes starting at offset lie inside bytes; never overflows.
inline bool fitsIn(Bytes bytes, std::uint64_t offset, std::uint64_t count) {
  return offset <= bytes.size() && count <= bytes.size() - offset;
}

// A value or one of the host's layouts, as it lies at offset. The caller has checked the bounds
// with fitsIn.
template <typename T>
T loadLe(Bytes bytes, std::size_t offset) {
  assert(fitsIn(bytes, offset, sizeof(T)));
  return loadAt<T>(bytes.data(), offset);
}

template <typename T>
void storeLe(ByteVector& bytes, std::size_t offset, T value) {
  assert(offset + sizeof(T) <= bytes.size());
  storeAt<T>(bytes.data(), offset, value);
}

template <typename T>
void appendLe(ByteVector& bytes, T value) {
  std::size_t at = bytes.size();
  bytes.resize(at + sizeof(T));
  storeAt<T>(bytes.data(), at, value);
}

}  // namespace kqcss::tool
