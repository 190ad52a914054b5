// readDouble and readLong: the C library's number reading in the "C" locale.
#include "values/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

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
