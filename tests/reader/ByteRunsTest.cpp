// The sixteen-byte scans of preludes, blocks, dropped values and selector texts: the SSE2 answers agree with the
// portable ones on every byte at every place of a chunk and on random chunks of the bytes that
// matter, and the portable ones stop where the tokenizer and the normalisation look at a byte
// on their own.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string_view>

#include "reader/ByteRuns.h"

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kqcss::runs {
namespace {

using namespace std::string_view_literals;

// The chunk and the byte after it, which decides about a "/", "<" or "-" at its end in a prelude
// or a block.
// A dropped value also looks at the second byte after a "-".
using Chunk = std::array<unsigned char, kChunk + 2>;

Chunk chunkOf(std::string_view text) {
  Chunk chunk{};
  for (std::size_t i = 0; i < chunk.size() && i < text.size(); ++i) {
    chunk[i] = static_cast<unsigned char>(text[i]);
  }
  return chunk;
}

void expectSameAnswers(const Chunk& chunk) {
#if KQCSS_SSE2_RUNS
  EXPECT_EQ(plainUnitPrefixPortable<true>(chunk.data()), plainUnitPrefixSse2<true>(chunk.data()));
  EXPECT_EQ(plainUnitPrefixPortable<false>(chunk.data()), plainUnitPrefixSse2<false>(chunk.data()));
  EXPECT_EQ(plainPartPrefixPortable(chunk.data()), plainPartPrefixSse2(chunk.data()));
  EXPECT_EQ(nonControlPrefixPortable(chunk.data()), nonControlPrefixSse2(chunk.data()));
  EXPECT_EQ(plainDroppedPrefixPortable(chunk.data()), plainDroppedPrefixSse2(chunk.data()));
  EXPECT_EQ(valueRunPrefixPortable(chunk.data()), valueRunPrefixSse2(chunk.data()));
#else
  (void)chunk;
  GTEST_SKIP() << "no SSE2 on this build";
#endif
}

TEST(ByteRunsTest, PortableScansStopWhereTheReadingLooksAtAByte) {
  struct Case {
    std::string_view text;
    unsigned prelude;
    unsigned block;
    unsigned selector;
    unsigned clean;
    unsigned dropped;
  };
  const Case cases[] = {
      {"margin-top:1px 2", 16, 16, 14, 16, 16},
      {"abcdefghijklmnop", 16, 16, 16, 16, 16},
      {"0 0 0.25rem #fff;", 16, 16, 1, 16, 16},
      {"var(--bs-x)     ", 4, 4, 11, 16, 16},
      {"a--b            ", 1, 1, 4, 16, 16},
      {"url(a/b.png) x  ", 16, 16, 12, 16, 16},
      {"'A' \"B\" (c), 5% ", 16, 16, 3, 16, 16},
      {"a!important     ", 16, 16, 11, 16, 16},
      {"a_b a*b a<b a}b ", 16, 13, 3, 16, 13},
      {"\xe9t\xe9 \x81\x40       ", 5, 13, 3, 13, 16},
      {"h1>a+b~c.d#e    ", 16, 16, 2, 16, 16},
      {"p\tq\x7fr\x01s       ", 1, 1, 1, 1, 16},
      {"p;q", 1, 3, 3, 3, 1},
      {"a/*b <!-- c -->d", 1, 1, 4, 16, 1},
      {"a/b <!x - c ->d ", 4, 4, 3, 16, 4},
      {"p{q}r@s         ", 1, 3, 7, 16, 3},
      {"abcdefghijklmno/", 16, 16, 16, 16, 16},
      {"x--y-->z        ", 1, 1, 6, 16, 4},
      {"abcdefghijklmn-->", 14, 14, 16, 16, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const Chunk chunk = chunkOf(c.text);
    EXPECT_EQ(c.prelude, plainUnitPrefixPortable<true>(chunk.data()));
    EXPECT_EQ(c.block, plainUnitPrefixPortable<false>(chunk.data()));
    EXPECT_EQ(c.selector, plainSelectorPrefix(chunk.data()));
    EXPECT_EQ(c.clean, nonControlPrefixPortable(chunk.data()));
    EXPECT_EQ(c.dropped, plainDroppedPrefixPortable(chunk.data()));
    expectSameAnswers(chunk);
  }
}

// A selector prelude's part as it lies: the scan stops where the tokenizer or the normalisation
// looks at a byte, and at the comma that ends the part.
TEST(ByteRunsTest, PartScanStopsWhereAPreludeOrASelectorNeedsALook) {
  struct Case {
    std::string_view text;
    unsigned part;
  };
  const Case cases[] = {
      {".btn-primary:hov", 16},  {".a,.b{color:red}", 2},    {".nav-link.active", 16},
      {"h1 a            ", 2},   {"a>b             ", 1},    {"a+b             ", 1},
      {"a~b[x=\"y\"]:not(", 15}, {"abc{def         ", 3},    {"abc;def         ", 3},
      {"ab@media        ", 2},   {"a/b/*c          ", 3},    {"a<b<!--         ", 3},
      {"a-b--c          ", 3},   {"ab\tc           ", 2},    {"ab\x7f\xe9        ", 2},
      {"\xe9\xe0}x#y*z(1)_ ", 12}, {"abcdefghijklmno-", 16},  {"abcdefghijklmno/", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const Chunk chunk = chunkOf(c.text);
    EXPECT_EQ(c.part, plainPartPrefixPortable(chunk.data()));
    expectSameAnswers(chunk);
  }
  // The byte after the chunk decides about a "-" at its end.
  Chunk chunk = chunkOf("abcdefghijklmno--");
  EXPECT_EQ(15u, plainPartPrefixPortable(chunk.data()));
  expectSameAnswers(chunk);
}

// A declaration's name and value as they lie: the scans stop at the first byte the name or the
// value does not keep as it is.
TEST(ByteRunsTest, NameAndValueScansStopAtTheFirstByteNotKeptAsItIs) {
  struct Case {
    std::string_view text;
    unsigned name;
    unsigned value;
  };
  const Case cases[] = {
      {"margin-top:1px 2", 10, 10},
      {"ABCXYZabcxyz0189", 16, 16},
      {"*zoom-a--b*c-d-e", 16, 0},
      {"0 0 0.25rem #fff;", 1, 16},
      {"'A' \"B\" (c), 5% ", 0, 16},
      {"red !important   ", 3, 4},
      {"a/b               ", 1, 1},
      {"a_b@c[d`e{f       ", 1, 1},
      {"\xe9t\xe9 \x80\xff\x7f    ", 0, 6},
      {"abc\tdef          ", 3, 3},
      {"a$b&c*d+e:f;g<h>i", 1, 1},
      {"abc=def?ghi\\jkl   ", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const Chunk chunk = chunkOf(c.text);
    EXPECT_EQ(c.name, nameRunPrefix(chunk.data()));
    EXPECT_EQ(c.value, valueRunPrefixPortable(chunk.data()));
    expectSameAnswers(chunk);
  }
}

// Every byte at every place of a chunk of plain letters, and after it every byte that can
// finish a comment's or a marker's opening.
TEST(ByteRunsTest, EveryByteAtEveryPlaceGetsTheSameAnswer) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 0; at <= kChunk; ++at) {
      for (const unsigned char after : {'a', ' ', '*', '!', '-'}) {
        Chunk chunk;
        chunk.fill('a');
        chunk[kChunk] = after;
        chunk[kChunk + 1] = '>';
        chunk[at] = static_cast<unsigned char>(byte);
        SCOPED_TRACE(testing::Message() << "byte " << byte << " at " << at);
        expectSameAnswers(chunk);
      }
    }
  }
}

// The stops of a dropped value that span two or three bytes, and the bytes that only look like
// their start or end, two at a time at every place of the chunk and of the two bytes after it:
// a "-->" whose ">" lies past the sixteen bytes, a ">" whose "--" would lie before them, a stop
// behind a byte that opens none.
TEST(ByteRunsTest, DroppedValueStopsOfSeveralBytesAtEveryPlaceGetTheSameAnswer) {
  static constexpr std::string_view kPieces[] = {"-->", "->", "--", "-", ">", "/*", "/", "*/",
                                                 "<!", "<",  "!",  ";", "}", "--->", "<!--"};
  for (const std::string_view first : kPieces) {
    for (const std::string_view second : kPieces) {
      for (std::size_t a = 0; a < kChunk + 2; ++a) {
        for (std::size_t b = 0; b < kChunk + 2; ++b) {
          Chunk chunk;
          chunk.fill('k');
          for (std::size_t i = 0; i < first.size() && a + i < chunk.size(); ++i) {
            chunk[a + i] = static_cast<unsigned char>(first[i]);
          }
          for (std::size_t i = 0; i < second.size() && b + i < chunk.size(); ++i) {
            chunk[b + i] = static_cast<unsigned char>(second[i]);
          }
          SCOPED_TRACE(testing::Message() << '"' << first << "\" at " << a << ", \"" << second
                                          << "\" at " << b);
          expectSameAnswers(chunk);
        }
      }
    }
  }
}

TEST(ByteRunsTest, RandomChunksGetTheSameAnswer) {
  static constexpr std::string_view kBytes =
      "aZ09-*/ \t\n\x01\x7f\x80\xff:;{}<>+~!_#.()%,'\"@[\\]^`|=?$&\x00"sv;
  std::mt19937 random(1224);
  std::uniform_int_distribution<std::size_t> pick(0, kBytes.size() - 1);
  std::uniform_int_distribution<int> plainShare(0, 16);
  for (int n = 0; n < 50000; ++n) {
    // Mostly plain chunks with a few special bytes, at every density.
    const int share = plainShare(random);
    Chunk chunk;
    for (unsigned char& c : chunk) {
      const bool plain = static_cast<int>(random() % 16) < share;
      c = plain ? 'k' : static_cast<unsigned char>(kBytes[pick(random)]);
    }
    expectSameAnswers(chunk);
  }
}

// Every start within a block, every length across three blocks, and bytes on both sides of the
// text that are neither all zero nor all set: the answer is strlen's.
TEST(ByteRunsTest, TextLengthIsStrlenAtEveryPlace) {
  alignas(16) std::array<char, 128> bytes{};
  for (std::size_t start = 0; start < 16; ++start) {
    for (std::size_t length = 0; length < 50; ++length) {
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A zero before the text and plain bytes after its terminator, where a scan must not
        // look.
        bytes[i] = i + 1 == start ? '\0' : static_cast<char>(i % 3 == 0 ? 0x80 | i : 'a' + i % 26);
      }
      bytes[start + length] = '\0';
      SCOPED_TRACE(testing::Message() << "start " << start << ", length " << length);
      EXPECT_EQ(textLength(bytes.data() + start), length);
      EXPECT_EQ(textLength(bytes.data() + start), std::strlen(bytes.data() + start));
    }
  }
}

#ifndef _WIN32
// A text whose terminator is the last byte before a page that cannot be read is measured
// without a fault: no load reaches into that page.
TEST(ByteRunsTest, TextLengthStopsAtThePageOfTheTerminator) {
  const long page = sysconf(_SC_PAGESIZE);
  void* mapped = mmap(nullptr, 2 * static_cast<std::size_t>(page), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* bytes = static_cast<char*>(mapped);
  ASSERT_EQ(mprotect(bytes + page, static_cast<std::size_t>(page), PROT_NONE), 0);
  std::memset(bytes, 'x', static_cast<std::size_t>(page));
  for (std::size_t length : {0, 1, 15, 16, 17, 100}) {
    char* text = bytes + page - 1 - length;
    text[length] = '\0';
    EXPECT_EQ(textLength(text), length);
    text[length] = 'x';
  }
  munmap(mapped, 2 * static_cast<std::size_t>(page));
}
#endif

}  // namespace
}  // namespace kqcss::runs
