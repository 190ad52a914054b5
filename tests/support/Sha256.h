// SHA-256 of byte strings, for golden digests of whole outputs and for comparing two builds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kqcss::test {

// An incremental SHA-256: update with the bytes in order, then finish once.
class Sha256 {
 public:
  Sha256();
  void update(const void* data, std::size_t size);
  // The 32-byte digest; the object is spent afterwards.
  std::array<std::uint8_t, 32> finish();

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
};

// The digest of the bytes as 64 lower-case hex digits.
std::string sha256Hex(const void* data, std::size_t size);
inline std::string sha256Hex(std::string_view bytes) {
  return sha256Hex(bytes.data(), bytes.size());
}

}  // namespace kqcss::test
