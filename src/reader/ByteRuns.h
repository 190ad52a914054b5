// Runs of ordinary bytes sixteen at a time: how many bytes from a place the tokenizer may take
// into a prelude or a block, or the selector normalisation keep, as they are, without a look at
// each on its own. Which bytes those are is the table's (reader/ByteClasses.h).
//
// Each question has two answers that must agree byte for byte: a portable one, which asks the
// table about each byte, compiled on every build, and one with SSE2, which every x86-64
// processor has, and which names the same bytes by comparisons (tests/reader/ByteRunsTest.cpp
// holds the two to each other on every byte at every place of a chunk). The reading uses the
// SSE2 one where the compiler offers it and the portable one elsewhere.
// Beside each SSE2 scan stands its BM_Scan figure (bench/TrickBench.cpp): one walk over every run
// of a sheet, short ones included, which the reader mostly steps over before it calls a scan, so
// a loss there is not yet a loss in the reading. The scans that lost there were timed in their
// callers as well (kqcss_timing import and scale, kqcss_parse_timing, bench preset, the portable
// form built from the same source, seven rounds, median): the part scan gains there and keeps its
// SSE2 form; the name and selector scans gained nothing and have only their portable one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "reader/ByteClasses.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KQCSS_SSE2_RUNS 1
#endif

namespace kqcss::runs {

inline constexpr std::size_t kChunk = 16;

// The end of a run of bytes from at: sixteen at a time with scan (which gives how many of them
// are in the run) while the chunk and the kAhead bytes the scan's test may look at after it lie
// before size, then one at a time while inRun(at) holds. A scan that stops short has found the
// end.
template <std::size_t kAhead, typename Scan, typename InRun>
inline std::size_t runEnd(const unsigned char* bytes, std::size_t at, std::size_t size, Scan scan,
                          InRun inRun) {
  while (at + kChunk + kAhead <= size) {
    const unsigned plain = scan(bytes + at);
    at += plain;
    if (plain != kChunk) return at;
  }
  while (inRun(at)) ++at;
  return at;
}

// The classes of src/reader/ByteClasses.h that the scans find the end of.
using byteclass::isPlainPartByte;
using byteclass::isPlainSelectorByte;
using byteclass::isPlainUnitByte;
using byteclass::mayEndDroppedValue;
constexpr bool isNameRunByte(unsigned char c) { return byteclass::has(c, byteclass::kName); }
constexpr bool isValueRunByte(unsigned char c) { return byteclass::keptAsItLies(c); }

// How many of the sixteen bytes from p are name bytes, and how many are value bytes as they
// stand, one after the other. Read p[0] to p[15]. The name scan has no SSE2 form: names are
// short runs, and in its caller one gained nothing (import MB/s +1 to +4 % on bootstrap.css,
// -3 to -4 % on generated sheets).
inline unsigned nameRunPrefix(const unsigned char* p) {
  for (unsigned i = 0; i < kChunk; ++i) {
    if (!isNameRunByte(p[i])) return i;
  }
  return kChunk;
}
inline unsigned valueRunPrefixPortable(const unsigned char* p) {
  for (unsigned i = 0; i < kChunk; ++i) {
    if (!isValueRunByte(p[i])) return i;
  }
  return kChunk;
}

// How many of the sixteen bytes from p are plain in a prelude or a block, one after the
// other. Reads p[0] to p[16].
template <bool kPrelude>
inline unsigned plainUnitPrefixPortable(const unsigned char* p) {
  for (unsigned i = 0; i < kChunk; ++i) {
    if (!isPlainUnitByte<kPrelude>(p[i], p[i + 1])) return i;
  }
  return kChunk;
}

// How many of the sixteen bytes from p are plain in a selector prelude, one after the other.
// Reads p[0] to p[16].
inline unsigned plainPartPrefixPortable(const unsigned char* p) {
  for (unsigned i = 0; i < kChunk; ++i) {
    if (!isPlainPartByte(p[i], p[i + 1])) return i;
  }
  return kChunk;
}

// How many of the sixteen bytes from p are no control bytes, one after the other.
inline unsigned nonControlPrefixPortable(const unsigned char* p) {
  for (unsigned i = 0; i < kChunk; ++i) {
    if (byteclass::has(p[i], byteclass::kControl)) return i;
  }
  return kChunk;
}

// How many of the sixteen places from p are plain in a dropped value, one after the other.
// Reads p[0] to p[17].
inline unsigned plainDroppedPrefixPortable(const unsigned char* p) {
  for (unsigned i = 0; i < kChunk; ++i) {
    if (mayEndDroppedValue(p + i)) return i;
  }
  return kChunk;
}

// How many of the sixteen bytes from p are plain selector bytes, one after the other. No SSE2
// form: in its callers, the selector normalisation, one gained nothing (import MB/s -2 to +1 %
// on bootstrap.css, -3 to -6 % on generated sheets).
inline unsigned plainSelectorPrefix(const unsigned char* p) {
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

// 0xFF where a byte lies from lo to hi.
inline __m128i within(__m128i x, unsigned char lo, unsigned char hi) {
  const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo))), shifted);
}

// 0xFF where a comment or a marker may open, as byteclass::mayOpenSkipped tells it of one place.
inline __m128i mayOpenSkipped(__m128i x, __m128i next) {
  using byteclass::kCommentOpen;
  using byteclass::kMarkerClose;
  using byteclass::kMarkerOpen;
  const auto opens = [&](std::string_view what) {
    return _mm_and_si128(equals(x, what[0]), equals(next, what[1]));
  };
  return _mm_or_si128(_mm_or_si128(opens(kCommentOpen), opens(kMarkerOpen)), opens(kMarkerClose));
}

// 0xFF at a letter or a digit.
inline __m128i alnum(__m128i x) {
  return _mm_or_si128(within(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z'), within(x, '0', '9'));
}

}  // namespace sse2

// BM_Scan, time saved against the portable scan: +23 % bootstrap, -16 % generated.
inline unsigned valueRunPrefixSse2(const unsigned char* p) {
  using namespace sse2;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // The punctuation lies from " " to "." but for !$&*+.
  const __m128i gaps = _mm_or_si128(
      _mm_or_si128(equals(x, '!'), equals(x, '$')),
      _mm_or_si128(equals(x, '&'), _mm_or_si128(equals(x, '*'), equals(x, '+'))));
  const __m128i punctuation = _mm_andnot_si128(gaps, within(x, ' ', '.'));
  const __m128i high = _mm_cmplt_epi8(x, _mm_setzero_si128());
  return leadingSet(_mm_or_si128(_mm_or_si128(alnum(x), high), punctuation));
}

// BM_Scan, time saved against the portable scan: prelude +53 % bootstrap, +46 % generated; block
// +52 %, +78 %.
template <bool kPrelude>
inline unsigned plainUnitPrefixSse2(const unsigned char* p) {
  using namespace sse2;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  // Control bytes are those from 0x00 to 0x1F, and 0x7F.
  const __m128i control = _mm_or_si128(
      _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x), equals(x, 0x7F));
  __m128i ends;
  if constexpr (kPrelude) {
    ends = _mm_or_si128(_mm_or_si128(equals(x, '{'), equals(x, ';')), equals(x, '@'));
  } else {
    ends = equals(x, '}');
  }
  const __m128i opens = mayOpenSkipped(x, next);
  const __m128i special = _mm_or_si128(_mm_or_si128(control, ends), opens);
  return leadingSet(_mm_xor_si128(special, _mm_set1_epi8(static_cast<char>(0xFF))));
}

// BM_Scan, time saved against the portable scan: -42 % bootstrap, -142 % generated (slower).
// In its caller, the quick prelude, import MB/s against the portable scan: +8 to +13 % bootstrap.
inline unsigned plainPartPrefixSse2(const unsigned char* p) {
  using namespace sse2;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  // White space and control bytes are all from 0x00 to 0x20, or 0x7F.
  const __m128i low = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x20)), x),
                                   equals(x, 0x7F));
  const __m128i ends = _mm_or_si128(_mm_or_si128(equals(x, '{'), equals(x, ';')),
                                    _mm_or_si128(equals(x, '@'), equals(x, ',')));
  const __m128i combinators = _mm_or_si128(equals(x, '>'), equals(x, '+'));
  const __m128i opens = mayOpenSkipped(x, next);
  const __m128i special =
      _mm_or_si128(_mm_or_si128(low, ends), _mm_or_si128(combinators, opens));
  return leadingSet(_mm_xor_si128(special, _mm_set1_epi8(static_cast<char>(0xFF))));
}

// BM_Scan, time saved against the portable scan: -14 % bootstrap, +72 % generated.
inline unsigned nonControlPrefixSse2(const unsigned char* p) {
  using namespace sse2;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i control = _mm_or_si128(
      _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x), equals(x, 0x7F));
  return leadingSet(_mm_xor_si128(control, _mm_set1_epi8(static_cast<char>(0xFF))));
}

// Most bytes of a dropped value are no stop, and the stops are rare: the sixteen bytes are
// looked at once for every byte a stop may start or end with (";", "}", "/", "<", and the ">"
// of a "-->"), and each such byte then on its own, the first to make a stop deciding. A "-->"
// that starts in the last two places ends past the sixteen bytes and is looked for there.
// BM_Scan, time saved against the portable scan: +88 % bootstrap, +67 % generated.
inline unsigned plainDroppedPrefixSse2(const unsigned char* p) {
  using namespace sse2;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i candidates = _mm_or_si128(
      _mm_or_si128(equals(x, ';'), equals(x, '}')),
      _mm_or_si128(
          _mm_or_si128(equals(x, byteclass::kCommentOpen[0]), equals(x, byteclass::kMarkerOpen[0])),
          equals(x, byteclass::kMarkerClose[2])));
  unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(candidates));
  while (bits != 0) {
    const unsigned at = static_cast<unsigned>(__builtin_ctz(bits));
    bits &= bits - 1;
    // A ">" may end a "-->" that starts two places before, inside the sixteen.
    if (p[at] == byteclass::kMarkerClose[2]) {
      if (at >= 2 && mayEndDroppedValue(p + at - 2)) return at - 2;
    } else if (mayEndDroppedValue(p + at)) {
      return at;
    }
  }
  // A "-->" that starts in the last two places, the one stop the candidates cannot show.
  if (mayEndDroppedValue(p + kChunk - 2)) return kChunk - 2;
  if (mayEndDroppedValue(p + kChunk - 1)) return kChunk - 1;
  return kChunk;
}

#endif

// The answers the reading uses: the SSE2 scans where the compiler has SSE2, else the portable
// ones, which the tests hold to the same answers.
// clang-format off: one dispatch a line, as a table.
#if KQCSS_SSE2_RUNS
#define KQCSS_SCAN(name) name##Sse2
#else
#define KQCSS_SCAN(name) name##Portable
#endif
template <bool kPrelude>
inline unsigned plainUnitPrefix(const unsigned char* p) {
  return KQCSS_SCAN(plainUnitPrefix)<kPrelude>(p);
}
inline unsigned nonControlPrefix(const unsigned char* p) { return KQCSS_SCAN(nonControlPrefix)(p); }
inline unsigned plainDroppedPrefix(const unsigned char* p) {
  return KQCSS_SCAN(plainDroppedPrefix)(p);
}
inline unsigned valueRunPrefix(const unsigned char* p) { return KQCSS_SCAN(valueRunPrefix)(p); }
inline unsigned plainPartPrefix(const unsigned char* p) { return KQCSS_SCAN(plainPartPrefix)(p); }
#undef KQCSS_SCAN
// clang-format on

// The length of a text up to its terminating zero, as strlen gives it, but sixteen bytes at a
// time wherever SSE2 is there (the C runtime of a Windows build looks at each byte on its own,
// which on a sheet of megabytes is a pass of its own). Each load is aligned, so none reaches
// past the sixteen bytes that hold the terminator, and none into a page the text does not
// touch. Such a load reads bytes before the text and after its terminator, inside those
// sixteen: the address checks of a sanitised build are left out here for that reason alone.
// kqcss_trick_timing length: saves 3.8 % of a bootstrap import under Wine, costs 0.5 % natively.
#if KQCSS_SSE2_RUNS
#if defined(__GNUC__)
#define KQCSS_NO_ADDRESS_CHECKS __attribute__((no_sanitize_address))
#else
#define KQCSS_NO_ADDRESS_CHECKS
#endif
KQCSS_NO_ADDRESS_CHECKS inline std::size_t textLength(const char* text) {
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  const auto* block = reinterpret_cast<const __m128i*>(address & ~std::uintptr_t{kChunk - 1});
  const __m128i zero = _mm_setzero_si128();
  // The bytes of the first block that lie before the text are shifted out.
  unsigned zeros =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(block), zero))) >>
      (address & (kChunk - 1));
  if (zeros != 0) return static_cast<std::size_t>(__builtin_ctz(zeros));
  for (;;) {
    ++block;
    zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(block), zero)));
    if (zeros != 0) {
      return static_cast<std::size_t>(reinterpret_cast<const char*>(block) - text) +
             static_cast<std::size_t>(__builtin_ctz(zeros));
    }
  }
}
#else
inline std::size_t textLength(const char* text) { return std::strlen(text); }
#endif

}  // namespace kqcss::runs
