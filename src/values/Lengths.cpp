// CSS length texts to twips and back, and the font-size keyword scale.
#include "values/Lengths.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "values/Chars.h"
#include "values/Numbers.h"

namespace kqcss {
namespace {

// In scale order: an index is the position minus 3, so "medium" is 0.
constexpr std::array<std::string_view, 7> kFontSizeKeywords = {
    "xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large",
};
constexpr int kMediumPosition = 3;
constexpr double kMediumTwips = -220;  // 11 pt, negative as the host keeps font heights
constexpr double kFontSizeStep = 1.2;

struct UnitText {
  std::string_view text;
  LengthUnit unit;
};

constexpr UnitText kUnitTexts[] = {
    {"pt", LengthUnit::Points},      {"px", LengthUnit::Pixels},
    {"cm", LengthUnit::Centimetres}, {"mm", LengthUnit::Millimetres},
    {"pc", LengthUnit::Picas},       {"in", LengthUnit::Inches},
    {"em", LengthUnit::Em},          {"%", LengthUnit::Percent},
};

// The position of a keyword in the scale, in any case, or -1.
int fontSizePosition(std::string_view keyword) {
  for (std::size_t i = 0; i < kFontSizeKeywords.size(); ++i) {
    if (equalsIgnoringAsciiCase(kFontSizeKeywords[i], keyword)) return static_cast<int>(i);
  }
  return -1;
}

bool isNumberChar(char c) { return isDigit(static_cast<unsigned char>(c)) || c == '.'; }

// Truncates toward zero into the 32-bit range; NaN has no twips and gives 0.
std::int32_t truncateToInt32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

}  // namespace

Length parseLength(std::string_view text) {
  Length length;
  std::size_t start = 0;
  while (start < text.size() && !isNumberChar(text[start])) ++start;
  if (start == text.size()) {
    if (fontSizePosition(text) >= 0) {
      length.unit = LengthUnit::Keyword;
      length.keyword.assign(text);
    }
    return length;
  }

  std::size_t end = start;
  while (end < text.size() && isNumberChar(text[end])) ++end;
  // A number with nothing after it is not taken: the value stays 0 and the unit none.
  if (end == text.size()) return length;
  if (start > 0 && text[start - 1] == '-') --start;

  // Compared in any case where it lies: a lowered copy of a long tail would cost a heap block.
  const std::string_view unit = text.substr(end);
  for (const UnitText& candidate : kUnitTexts) {
    if (equalsIgnoringAsciiCase(candidate.text, unit)) {
      length.unit = candidate.unit;
      break;
    }
  }
  length.value = readDouble(text.substr(start, end - start));
  return length;
}

std::int32_t lengthToTwips(double value, LengthUnit unit) {
  double twips = 0;
  switch (unit) {
    case LengthUnit::Points: twips = 20 * value; break;
    case LengthUnit::Pixels: twips = value * 1440 / 96; break;
    case LengthUnit::Centimetres: twips = value * 144000 / 254; break;
    case LengthUnit::Millimetres: twips = value * 14400 / 254; break;
    case LengthUnit::Picas: twips = 240 * value; break;
    case LengthUnit::Inches: twips = value * 365760 / 254; break;
    case LengthUnit::Keyword: twips = kMediumTwips * std::pow(kFontSizeStep, value); break;
    case LengthUnit::None:
    case LengthUnit::Em:
    case LengthUnit::Percent: return 0;
  }
  return truncateToInt32(twips);
}

std::int16_t fontSizeKeywordIndex(std::string_view keyword) {
  const int position = fontSizePosition(keyword);
  // Callers pass only keywords parseLength recognised; anything else reads as medium.
  return static_cast<std::int16_t>(position < 0 ? 0 : position - kMediumPosition);
}

std::int32_t fontSizeKeywordTwips(std::int16_t index) {
  return truncateToInt32(kMediumTwips * std::pow(kFontSizeStep, index));
}

std::string formatNumber(double value) {
  // to_chars with the general format and a precision is printf's %g in the "C" locale.
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::int32_t twipsToPixels(std::int32_t twips) {
  const double pixels = static_cast<double>(twips) * 96 / 1440;
  return static_cast<std::int32_t>(pixels > 0 ? std::trunc(pixels + 0.5)
                                              : std::trunc(pixels - 0.5));
}

}  // namespace kqcss
