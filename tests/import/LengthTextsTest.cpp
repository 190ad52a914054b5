// The mapping's own reading of length texts gives what parseLength gives, to the bit, for the
// texts it reads itself and for the ones it hands on.
#include "import/LengthTexts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace kqcss {
namespace {

void expectSameAsParseLength(const std::string& text) {
  SCOPED_TRACE("\"" + text + "\"");
  const Length expected = parseLength(text);
  const Length read = readLength(text);
  EXPECT_EQ(expected.unit, read.unit);
  EXPECT_EQ(expected.keyword, read.keyword);
  // The bits, so that -0 and 0 differ and a value off by one unit in the last place shows.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(expected.value), std::bit_cast<std::uint64_t>(read.value))
      << expected.value << " against " << read.value;
}

TEST(LengthTexts, EveryPieceOfALengthText) {
  const char* const kPrefixes[] = {"", "-", "--", "+", " ", "x", "-x"};
  const char* const kNumbers[] = {"0",     "5",       "12",       "1.5",
                                  ".5",    "5.",      ".",        "007",
                                  "0.1",   "0.3",     "2.675",    "1.2.3",
                                  "..5",   "0x1",     "1e3",      "123456789012345",
                                  "1234567890123456",   "12345678901234.5",
                                  ".123456789012345",   ".1234567890123456",
                                  "999999999999999",    "0.000000000000001"};
  const char* const kUnits[] = {"pt", "PT", "Px", "px", "cm", "CM", "mm", "pc", "in", "IN",
                                "em", "Em", "%",  "",   "p",  "ptx", "ex", " pt", "pt ", "pt;",
                                "pq", "cn", "mn", "im", "en", "%%", "\xC4\xB1n"};
  for (const char* prefix : kPrefixes) {
    for (const char* number : kNumbers) {
      for (const char* unit : kUnits) expectSameAsParseLength(std::string(prefix) + number + unit);
    }
  }
}

TEST(LengthTexts, KeywordsAndTextsWithoutANumber) {
  for (const char* text : {"", "large", "LARGE", "xx-small", "XX-Large", "x-small", "medium",
                           "small", "auto", "normal", "-", "-x", "pt", "%", "inherit", "thin",
                           "xxx-large", "smal", "x-large ", "a.b", "calc(1px)", "var(--x)",
                           " 12pt", "+3pt", "-.pt", ".pt", "-.", "\xA9large"}) {
    expectSameAsParseLength(text);
  }
}

// Decimal texts of every length the reading takes itself, and just beyond it, with the point
// anywhere: each rounds as the general reading rounds it.
TEST(LengthTexts, DecimalsRoundAsTheGeneralReadingRounds) {
  std::uint64_t state = 0x9E3779B97F4A7C15;
  auto next = [&state] {
    state = state * 6364136223846793005 + 1442695040888963407;
    return static_cast<std::uint32_t>(state >> 33);
  };
  const char* const kUnits[] = {"pt", "px", "em", "%", "in"};
  for (int i = 0; i < 20000; ++i) {
    const int length = 1 + static_cast<int>(next() % 17);
    std::string digits;
    for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + next() % 10);
    const std::size_t point = next() % (digits.size() + 2);
    if (point <= digits.size()) digits.insert(point, ".");
    const std::string sign = next() % 3 == 0 ? "-" : "";
    expectSameAsParseLength(sign + digits + kUnits[next() % std::size(kUnits)]);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace kqcss
