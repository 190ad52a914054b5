// readDouble and readLong: the C library's number reading in the "C" locale.
#include "values/Numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace kqcss {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ReadDouble, ReadsAsAtofDoes) {
  const struct {
    std::string_view text;
    double expected;
  } kCases[] = {
      {"12", 12},
      {"-1.5", -1.5},
      {"+.5", 0.5},
      {"5.", 5},
      {" \t\n\v\f\r7", 7},
      {"1.5.5", 1.5},  // stops at the second point
      {"12pt", 12},
      {"2.5e3x", 2500},
      {"1E-2", 0.01},
      {"1e", 1},  // an exponent mark without digits is not part of the number
      {"1e+", 1},
      {"00012.50", 12.5},
      {"0x1A", 26},
      {"0X1.8p1", 3},
      {"-0x10", -16},
      {"0x.8", 0.5},
      {"0x", 0},  // "0x" without a hexadecimal digit reads only the 0
      {"0xg", 0},
      {"", 0},
      {".", 0},
      {"-", 0},
      {"abc", 0},
      {"--5", 0},
      {"+-5", 0},
      {"- 5", 0},
      {"\xA0" "5", 0},  // bytes above 0x7F are no white space
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0},
      {"0.0000000000000000000000000000000000000001e-300", 0},
      {"1000000000000000000000000000000000000000e300", kInf},
      {"0x1p2000", kInf},
      {"0x1p-2000", 0},
      {"inf", kInf},
      {"-Infinity", -kInf},
      {"INFINITE", kInf},  // not quite "infinity": only "INF" is read
      {"info", kInf},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(c.expected, readDouble(c.text));
  }
}

// A mantissa too long for the quick reading whose exponent takes the number out of range:
// whether it is too large or too small counts its digits, not its exponent alone.
TEST(ReadDouble, LongMantissasOutOfRangeGoTheWayTheirDigitsSay) {
  const std::string zeros(500, '0');
  const struct {
    std::string text;
    double expected;
  } kCases[] = {
      {"1" + zeros + "e-100", kInf},   // 1e400
      {"1" + zeros + "e-500", 1},      // back in range
      {"1" + zeros + "e-900", 0},      // 1e-400
      {"1" + zeros + ".5e-100", kInf},
      {"0." + zeros + "1e100", 0},     // 1e-401
      {"0." + zeros + "1e900", kInf},  // 1e399
      {"-1" + zeros + "e-100", -kInf},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 3) + "..." + c.text.substr(c.text.size() - 6));
    EXPECT_EQ(c.expected, readDouble(c.text));
  }
}

TEST(ReadDouble, ReadsNotANumber) {
  EXPECT_TRUE(std::isnan(readDouble("nan")));
  EXPECT_TRUE(std::isnan(readDouble("  -NaN(123)")));
}

TEST(ReadDouble, ReadsOnlyTheGivenBytes) {
  const std::string text = "12345";
  EXPECT_EQ(12, readDouble(std::string_view(text).substr(0, 2)));
}

TEST(ReadDouble, IgnoresTheProcessLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
  const char* found = nullptr;
  for (const char* name : kCommaLocales) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      found = name;
      break;
    }
  }
  if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const double value = readDouble("1.5");
  const double comma = readDouble("1,5");
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(1.5, value);
  EXPECT_EQ(1, comma);
}

// What from_chars makes of a number text without its sign, signed as readDouble signs it: the
// reading every short decimal must match bit for bit.
double fromChars(std::string_view body, bool negative) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  EXPECT_TRUE(error == std::errc{} || error == std::errc::invalid_argument) << body;
  return negative ? -value : value;
}

void expectSameBits(std::string_view body) {
  for (const bool negative : {false, true}) {
    const std::string text = (negative ? "-" : "") + std::string(body);
    SCOPED_TRACE(text);
    const double read = readDouble(text);
    const double expected = fromChars(body, negative);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expected), std::bit_cast<std::uint64_t>(read))
        << read << " against " << expected;
  }
}

// Short decimals are read by hand; they must give exactly from_chars's doubles, rounding and
// zeros' signs included, up to the longest digit runs and the farthest points the hand reading
// takes, and past them, where from_chars reads again.
TEST(ReadDouble, ShortDecimalsReadAsFromCharsDoes) {
  const std::string_view cases[] = {
      "0", "0.0", "00", ".0", "0.", "1", "9", "10", "0.1", "0.2", "0.3", "0.7", "1.1", "2.675",
      "0.1px", "12.5em", "1.5.5", "3..", ".5%", "4.35", "1.005", "123456789012345678",
      "9007199254740992", "9007199254740993", "9007199254740991.5", "0.9007199254740993",
      "1234567890123456789", "12345678901234567890", "9999999999999999999", "0.0000000000000000000001",
      "0.00000000000000000000001", "1.0000000000000000000001", "0.1234567890123456789",
      "179769313486231570000000000", "4.9406564584124654e-324", "1e5", "1E5", "1e", "2.5e-3",
      "0x", "0xg", "1x", "5.x", "007", "0.000001", "3.14159265358979323846",
      "72.27", "0.35146", "1.333333333333333", "0.6666666666666667", "25.4", "2.54", "0.75",
  };
  for (const std::string_view body : cases) expectSameBits(body);

  // Random digit runs with a point anywhere and an end of every kind.
  std::mt19937_64 random(1224);
  const std::string_view ends[] = {"", "px", "%", " ", ".", "e", "e2", "x", ";", "..1"};
  for (int n = 0; n < 200000; ++n) {
    std::string body;
    const int length = static_cast<int>(random() % 24) + 1;
    const int point = static_cast<int>(random() % (length + 2)) - 1;
    for (int i = 0; i < length; ++i) {
      if (i == point) body += '.';
      // Mostly nines and zeros at the ends, where rounding and the limits are met.
      const auto kind = random() % 4;
      body += kind == 0 ? '9' : kind == 1 ? '0' : static_cast<char>('0' + random() % 10);
    }
    if (point == length) body += '.';
    body += ends[random() % std::size(ends)];
    expectSameBits(body);
  }
}

TEST(ReadLong, ReadsAsStrtolWithA32BitLong) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    std::string_view text;
    std::int32_t expected;
  } kCases[] = {
      {"123", 123},
      {" \t-42abc", -42},
      {"+7", 7},
      {"00012", 12},
      {"1.9", 1},
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"99999999999999999999999", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"-99999999999999999999999", kMin},
      {"0x10", 0},
      {"", 0},
      {"x1", 0},
      {"--1", 0},
      {"+", 0},
      {"\xA0" "1", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(c.expected, readLong(c.text));
  }
}

}  // namespace
}  // namespace kqcss
