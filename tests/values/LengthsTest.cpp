// Length texts, twips, the font-size keyword scale and the number texts of the export.
#include "values/Lengths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "values/Numbers.h"

namespace kqcss {
namespace {

// Checks the path from a length text to twips and from numbers back to text. parseLength splits a
// text into value, unit and keyword, and lengthToTwips turns value and unit into a 32-bit count,
// clamped to the two limits below. Font-size keywords take a second route, through their index on
// a scale around medium. The last tests cover formatNumber, whose output must survive a round trip
// and ignore the locale, and the rounding of twips to pixels.
constexpr std::int32_t kMaxTwips = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinTwips = std::numeric_limits<std::int32_t>::min();

TEST(ParseLength, ReadsNumberAndUnit) {
  using U = LengthUnit;
  // Twips are cut toward zero, not rounded: 12.99pt is 259.8 and gives 259, -12.99pt gives -259,
  // and 0.5px is 7.5 and gives 7. An unknown unit keeps the number, so "12 pt" has value 12, but a
  // bare "12" leaves value 0. Em and percent keep value and unit yet convert to 0, as they have no
  // fixed size.
  const struct {
    std::string_view text;
    double value;
    LengthUnit unit;
    std::int32_t twips;
  } kCases[] = {
      {"12pt", 12, U::Points, 240},
      {"12PT", 12, U::Points, 240},
      {"-12px", -12, U::Pixels, -180},
      {"- 12px", 12, U::Pixels, 180},  // the sign counts only right before the digits
      {"12.99pt", 12.99, U::Points, 259},
      {"-12.99pt", -12.99, U::Points, -259},
      {"0.5px", 0.5, U::Pixels, 7},
      {".5in", 0.5, U::Inches, 720},
      {"1cm", 1, U::Centimetres, 566},
      {"2.54CM", 2.54, U::Centimetres, 1440},
      {"1mm", 1, U::Millimetres, 56},
      {"-1mm", -1, U::Millimetres, -56},
      {"1in", 1, U::Inches, 1440},
      {"1pc", 1, U::Picas, 240},
      {"1.5em", 1.5, U::Em, 0},
      {"50%", 50, U::Percent, 0},
      {"1.5.5pt", 1.5, U::Points, 30},  // the number ends where atof stops
      {".pt", 0, U::Points, 0},
      {"x12pt", 12, U::Points, 240},  // text before the number is skipped
      {"x-12pt", -12, U::Points, -240},
      {"12", 0, U::None, 0},  // a number alone is not taken
      {"-12", 0, U::None, 0},
      {"12 pt", 12, U::None, 0},
      {"12pt ", 12, U::None, 0},
      {"12ptx", 12, U::None, 0},
      {"12pT", 12, U::Points, 240},
      {"3Mm", 3, U::Millimetres, 170},
      {"12ptptptptptptptptptptptpt", 12, U::None, 0},  // a unit tail longer than any unit
      {"12p", 12, U::None, 0},
      {"12e3pt", 12, U::None, 0},  // "e3pt" is the unit text
      {"auto", 0, U::None, 0},
      {"", 0, U::None, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    const Length length = parseLength(c.text);
    EXPECT_EQ(c.value, length.value);
    EXPECT_EQ(c.unit, length.unit);
    // None of these texts is a font-size keyword, so the field must stay empty, for "auto" too.
    EXPECT_EQ("", length.keyword);
    EXPECT_EQ(c.twips, lengthToTwips(length.value, length.unit));
  }
}

// Keywords match in either case but are stored as written, and nothing is trimmed, so " large" is
// no keyword. The value stays 0 for each, so the size has to come from fontSizeKeywordIndex:
// "large" is index 1 and -264 twips there, not medium's -220.
TEST(ParseLength, KeepsFontSizeKeywordsAsWritten) {
  const struct {
    std::string_view text;
    LengthUnit unit;
    const char* keyword;
  } kCases[] = {
      {"large", LengthUnit::Keyword, "large"},
      {"XX-Small", LengthUnit::Keyword, "XX-Small"},
      {"medium", LengthUnit::Keyword, "medium"},
      {"larger", LengthUnit::None, ""},
      {" large", LengthUnit::None, ""},
      {"x-large2", LengthUnit::None, ""},  // a digit makes it a length text with unit none
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    const Length length = parseLength(c.text);
    EXPECT_EQ(0, length.value);
    EXPECT_EQ(c.unit, length.unit);
    EXPECT_EQ(c.keyword, length.keyword);
  }
  // The route through lengthToTwips gives every keyword medium's height.
  EXPECT_EQ(-220, lengthToTwips(0, LengthUnit::Keyword));
}

TEST(LengthToTwips, ClampsWhatDoesNotFit) {
  EXPECT_EQ(kMaxTwips, lengthToTwips(999999999999.0, LengthUnit::Points));
  EXPECT_EQ(kMinTwips, lengthToTwips(-999999999999.0, LengthUnit::Points));
  EXPECT_EQ(kMaxTwips, lengthToTwips(std::numeric_limits<double>::infinity(), LengthUnit::Inches));
  EXPECT_EQ(kMinTwips, lengthToTwips(-std::numeric_limits<double>::infinity(), LengthUnit::Pixels));
  // Converting NaN to an integer is undefined in C++, and NaN fails every range comparison, so it
  // needs an answer of its own.
  EXPECT_EQ(0, lengthToTwips(std::nan(""), LengthUnit::Points));
  // For the keyword unit the value acts as a step on the scale. A million steps up overflows, and
  // as keyword heights are negative, it clamps to the lower limit.
  EXPECT_EQ(kMinTwips, lengthToTwips(1e6, LengthUnit::Keyword));
  // Values close to the edges still convert exactly.
  EXPECT_EQ(2147483640, lengthToTwips(107374182, LengthUnit::Points));
  // 107374182 points times 20 is 2147483640, seven short of the upper limit, so clamping must not
  // set in early on either side.
  EXPECT_EQ(-2147483640, lengthToTwips(-107374182, LengthUnit::Points));

  const Length huge = parseLength("123456789012pt");
  EXPECT_EQ(kMaxTwips, lengthToTwips(huge.value, huge.unit));
  const Length hugeNegative = parseLength("-123456789012cm");
  EXPECT_EQ(kMinTwips, lengthToTwips(hugeNegative.value, hugeNegative.unit));
  // Four hundred nines exceed the largest double, about 1.8e308, so the clamp has to cope with a
  // number too big even before it is converted.
  const Length endless = parseLength(std::string(400, '9') + "px");
  EXPECT_EQ(kMaxTwips, lengthToTwips(endless.value, endless.unit));
}

TEST(FontSizeKeywords, FollowTheScale) {
  const struct {
    const char* keyword;
    std::int16_t index;
    std::int32_t twips;
  } kCases[] = {
      {"xx-small", -3, -127}, {"x-small", -2, -152}, {"small", -1, -183}, {"medium", 0, -220},
      {"large", 1, -264},     {"x-large", 2, -316},  {"xx-large", 3, -380},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(c.index, fontSizeKeywordIndex(c.keyword));
    EXPECT_EQ(c.twips, fontSizeKeywordTwips(c.index));
  }
  EXPECT_EQ(1, fontSizeKeywordIndex("LARGE"));
  EXPECT_EQ(-3, fontSizeKeywordIndex("Xx-Small"));
}

// Six significant digits, not six decimals: 123456.7 becomes 123457. The exponent form starts
// where rounding reaches a seventh digit, so 999999.5 turns into 1e+06, and below 0.0001.
TEST(FormatNumber, WritesPercentGWithSixDigits) {
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {0.0, "0"},
      {12.0, "12"},
      {12.25, "12.25"},
      {12.5, "12.5"},
      {0.05, "0.05"},
      {-14.15, "-14.15"},
      {1638.35, "1638.35"},
      {-1638.4, "-1638.4"},
      {123456.0, "123456"},
      {123456.7, "123457"},
      {1234567.0, "1.23457e+06"},
      {3.14159265, "3.14159"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {100.0, "100"},
      {999999.5, "1e+06"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, formatNumber(c.value));
  }
}

// Six digits are just enough here: the longest texts, such as 1638.35, have four digits before the
// point and two after it.
TEST(FormatNumber, WritesEveryPointValueOfTheExportExactly) {
  // The export writes 16-bit twips as points: each text is plain decimal and reads back to
  // the same twips.
  for (int twips = -32768; twips <= 32767; ++twips) {
    const std::string text = formatNumber(twips / 20.0);
    // The character check comes first, so an exponent or a decimal comma fails before the text is
    // read back. lround absorbs the tiny error of decimals such as 0.05, which have no exact
    // double.
    if (text.find_first_not_of("-0123456789.") != std::string::npos ||
        std::lround(readDouble(text) * 20) != twips) {
      // FAIL leaves the test at the first bad value, which avoids up to 65536 messages.
      FAIL() << twips << " twips gave " << text;
    }
  }
}

TEST(FormatNumber, IgnoresTheProcessLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer it returned.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
  bool found = false;
  for (const char* name : kCommaLocales) {
    // A failed setlocale returns null and leaves the locale as it was, so the loop can simply try
    // the next name.
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      found = true;
      break;
    }
  }
  // Nothing has to be restored on this way out, since no locale was switched.
  if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string text = formatNumber(12.5);
  // Restored before the comparison, so the process locale is back whatever the outcome. A
  // formatter that followed the locale would have given "12,5".
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ("12.5", text);
}

// A pixel is 15 twips, so the turning point is 7.5: 7 gives 0 and 8 gives 1, mirrored for negative
// values. At the 32-bit limits, adding half a pixel before dividing would overflow in 32-bit
// arithmetic. The quotients there are about 143165576.47 and -143165576.53, hence the different
// last digits.
TEST(TwipsToPixels, RoundsHalfAwayFromZero) {
  const struct {
    std::int32_t twips;
    std::int32_t pixels;
  } kCases[] = {
      {0, 0},     {15, 1},     {7, 0},     {8, 1},     {-7, 0},    {-8, -1},
      {22, 1},    {23, 2},     {-22, -1},  {-23, -2},  {1440, 96}, {-1440, -96},
      {kMaxTwips, 143165576}, {kMinTwips, -143165577},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.twips);
    EXPECT_EQ(c.pixels, twipsToPixels(c.twips));
  }
}

}  // namespace
}  // namespace kqcss
