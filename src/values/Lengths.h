// CSS lengths and the host's twips: parsing, conversion, font-size keywords, number texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kqcss {

inline constexpr int kTwipsPerPoint = 20;
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kTwipsPerInch = 1440;

enum class LengthUnit : std::int32_t {
  None = 0,
  Points = 1,
  Pixels = 2,
  Em = 3,
  Centimetres = 4,
  Millimetres = 5,
  Picas = 6,
  Inches = 7,
  Percent = 8,
  Keyword = 9,
};

// The parsed form of a length text.
struct Length {
  double value = 0;                     // 0 when no number, or nothing followed it
  LengthUnit unit = LengthUnit::None;
  std::string keyword;                  // the text as written when unit is Keyword
};

// True for the units that convert to twips: pt, px, cm, mm, pc, in.
constexpr bool isAbsolute(LengthUnit unit) {
  return unit == LengthUnit::Points || unit == LengthUnit::Pixels ||
         unit == LengthUnit::Centimetres || unit == LengthUnit::Millimetres ||
         unit == LengthUnit::Picas || unit == LengthUnit::Inches;
}

// Reads a length text such as "12pt", "-1.5em", "50%" or "large".
Length parseLength(std::string_view text);

// Twips of a length, truncated toward zero and clamped to the 32-bit range; 0 for em, percent
// and no unit.
std::int32_t lengthToTwips(double value, LengthUnit unit);

// Index of a font-size keyword ("xx-small" -3 ... "xx-large" 3), ignoring ASCII case.
std::int16_t fontSizeKeywordIndex(std::string_view keyword);

// -220 x 1.2^index, truncated toward zero: the host keeps font heights negative.
std::int32_t fontSizeKeywordTwips(std::int16_t index);

// printf's %g with precision 6, "." as the decimal point.
std::string formatNumber(double value);

// Pixels of twips at 96 pixels per inch, rounded half away from zero.
std::int32_t twipsToPixels(std::int32_t twips);

}  // namespace kqcss
