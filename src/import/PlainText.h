// Texts of the bytes 1 to 127 alone, which every code page this filter meets widens each to the
// unit of the same value: found eight bytes at a time, and widened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Every x86-64 processor has SSE2, and stores the units low byte first as the host reads them.
#if defined(__SSE2__)
#include <emmintrin.h>
#define KQCSS_SSE2_WIDEN 1
#endif

namespace kqcss {

// Whether every byte of the text lies from 1 to 127.
inline bool isPlainAscii(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size >= 8) {
    // Eight bytes at a time, the last eight overlapping the ones before: in w - 0x0101...
    // | w a byte has its high bit set when it is above 127, or zero (its borrow). Only a zero
    // byte borrows, so a borrow reaches the bytes above one only when the text fails anyway.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::uint64_t outside = 0;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      outside |= (word - kOnes) | word;
    }
    std::uint64_t last;
    std::memcpy(&last, bytes + size - 8, sizeof last);
    outside |= (last - kOnes) | last;
    return (outside & kHighBits) == 0;
  }
  // The same test a byte at a time: b - 1 has bit 7 set for zero and for 129 to 255, b itself
  // for 128 to 255.
  unsigned outside = 0;
  for (std::size_t i = 0; i < size; ++i) outside |= (bytes[i] - 1U) | bytes[i];
  return (outside & 0x80U) == 0;
}

// Writes each byte of the text as the UTF-16 unit of the same value, text.size() units and no
// terminator, in the order the host reads units (low byte first). The units may lie at an odd
// address in a record, so they are stored unaligned.
inline void widenBytes(std::string_view text, void* units) {
  auto* out = static_cast<unsigned char*>(units);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
#if defined(KQCSS_SSE2_WIDEN)
  // Sixteen bytes, then eight, interleaved with zeros: the units of each.
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(chunk, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(chunk, zero));
  }
  if (i + 8 <= text.size()) {
    const __m128i chunk = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(chunk, zero));
    i += 8;
  }
  if (i < text.size() && text.size() >= 8) {
    // The last eight bytes again, overlapping units already written with the same values.
    const std::size_t last = text.size() - 8;
    const __m128i chunk = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + last));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * last), _mm_unpacklo_epi8(chunk, zero));
    i = text.size();
  }
#endif
  for (; i < text.size(); ++i) {
    const auto unit = static_cast<char16_t>(bytes[i]);
    std::memcpy(out + i * sizeof unit, &unit, sizeof unit);
  }
}

}  // namespace kqcss
