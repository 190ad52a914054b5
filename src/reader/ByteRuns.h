// Runs of ordinary bytes sixteen at a time: how many bytes from a place the selector
// normalisation may take in as they are, without a look at each on its own.
//
// The question has two answers that must agree byte for byte: a portable one, a table look-up
// per byte, compiled on every build, and one with SSE2, which every x86-64 processor has. The
// normalisation uses the SSE2 one where the compiler offers it and the portable one elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/Chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KQCSS_SSE2_RUNS 1
#endif

namespace kqcss::runs {

inline constexpr std::size_t kChunk = 16;

// A byte the selector normalisation keeps as it is: neither white space, nor a control byte,
// nor a ">" or "+".
constexpr bool isPlainSelectorByte(unsigned char c) {
  return !isSpace(c) && !isControl(c) && c != '>' && c != '+';
}

// How many of the sixteen bytes from p are plain selector bytes, one after the other.
inline unsigned plainSelectorPrefixPortable(const unsigned char* p) {
  for (unsigned i = 0; i < kChunk; ++i) {
    if (!isPlainSelectorByte(p[i])) return i;
  }
  return kChunk;
}

#if KQCSS_SSE2_RUNS
namespace sse2 {

inline __m128i equals(__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); }

// The count of the leading bytes set in a mask of 0xFF and 0x00 bytes.
inline unsigned leadingSet(__m128i mask) {
  const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(mask));
  return bits == 0xFFFF ? static_cast<unsigned>(kChunk)
                        : static_cast<unsigned>(__builtin_ctz(~bits & 0xFFFF));
}

}  // namespace sse2

inline unsigned plainSelectorPrefixSse2(const unsigned char* p) {
  using namespace sse2;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // White space and control bytes are all from 0x00 to 0x20, or 0x7F.
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x20)), x);
  const __m128i special = _mm_or_si128(_mm_or_si128(low, equals(x, 0x7F)),
                                       _mm_or_si128(equals(x, '>'), equals(x, '+')));
  return leadingSet(_mm_xor_si128(special, _mm_set1_epi8(static_cast<char>(0xFF))));
}

#endif

// The answer the normalisation uses.
inline unsigned plainSelectorPrefix(const unsigned char* p) {
#if KQCSS_SSE2_RUNS
  return plainSelectorPrefixSse2(p);
#else
  return plainSelectorPrefixPortable(p);
#endif
}

}  // namespace kqcss::runs
