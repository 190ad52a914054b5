// A number and the unit after it read without the general reading's search and unit table,
// and texts without a number that no keyword can be; the rest goes to parseLength. The number
// itself is read as the general reading reads it.
#include "import/LengthTexts.h"

#include <cstddef>

#include "values/Chars.h"
#include "values/Numbers.h"

namespace kqcss {
namespace {

// The lengths of the shortest and the longest keyword of the font-size scale, "small" and
// "xx-large".
constexpr std::size_t kShortestKeyword = 5;
constexpr std::size_t kLongestKeyword = 8;

// Whether a digit or a point lies anywhere in the text: where the general reading looks for
// its number.
bool hasNumberByte(std::string_view text) {
  for (const char c : text) {
    if (isDigit(static_cast<unsigned char>(c)) || c == '.') return true;
  }
  return false;
}

// The unit of the text after the number, A to Z folded, when it is one of the eight.
bool unitOf(std::string_view text, LengthUnit& unit) {
  if (text.size() == 1) {
    unit = LengthUnit::Percent;
    return text[0] == '%';
  }
  if (text.size() != 2) return false;
  const char first = toLowerAscii(text[0]);
  const char second = toLowerAscii(text[1]);
  switch (first) {
    case 'p':
      unit = second == 't'   ? LengthUnit::Points
             : second == 'x' ? LengthUnit::Pixels
             : second == 'c' ? LengthUnit::Picas
                             : LengthUnit::None;
      return unit != LengthUnit::None;
    case 'c':
      unit = LengthUnit::Centimetres;
      return second == 'm';
    case 'm':
      unit = LengthUnit::Millimetres;
      return second == 'm';
    case 'i':
      unit = LengthUnit::Inches;
      return second == 'n';
    case 'e':
      unit = LengthUnit::Em;
      return second == 'm';
    default:
      return false;
  }
}

}  // namespace

Length readLength(std::string_view text) {
  // An optional minus, digits with at most one point among them, and the unit right after.
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  Length length;
  double value = 0;
  const std::size_t end = start + readExactDecimal(text.substr(start), value);
  if (end == start) {
    // A number not read exactly, or none in front. A text without a number anywhere is a
    // keyword of the font-size scale or nothing, and every keyword of the scale has five to
    // eight letters.
    const bool scaleSized = text.size() >= kShortestKeyword && text.size() <= kLongestKeyword;
    return scaleSized || hasNumberByte(text) ? parseLength(text) : length;
  }
  // A second point: the general reading takes it into the number.
  if (end < text.size() && text[end] == '.') return parseLength(text);
  // A number with nothing after it is not taken: the value stays 0 and the unit none. Any
  // other text after it gives the number's value, and the unit when it is one of the eight.
  if (end == text.size()) return length;
  if (!unitOf(text.substr(end), length.unit)) length.unit = LengthUnit::None;
  length.value = start != 0 ? -value : value;
  return length;
}

}  // namespace kqcss
