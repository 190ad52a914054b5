// A number of at most fifteen digits and what follows it read in one pass, and texts without a
// number that no keyword can be; the rest goes to parseLength.
#include "import/LengthTexts.h"

#include <cstddef>
#include <cstdint>

#include "values/Chars.h"

namespace kqcss {
namespace {

// Every integer of fifteen digits is a double exactly, and so is every power of ten up to
// 10^15: one division of the two rounds once, correctly, as the general reading rounds the
// decimal text.
constexpr int kMaxDigits = 15;
constexpr double kPowersOfTen[kMaxDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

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
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) at = 1;
  std::uint64_t digits = 0;
  int count = 0;
  int fraction = -1;  // digits after the point; -1 before one
  for (; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (isDigit(c)) {
      if (count == kMaxDigits) return parseLength(text);
      digits = digits * 10 + (c - '0');
      ++count;
      if (fraction >= 0) ++fraction;
    } else if (c == '.') {
      if (fraction >= 0) return parseLength(text);
      fraction = 0;
    } else {
      break;
    }
  }
  Length length;
  if (count == 0) {
    // No number in front. A text without a number anywhere is a keyword of the font-size
    // scale or nothing, and every keyword of the scale has five to eight letters.
    const bool scaleSized = text.size() >= kShortestKeyword && text.size() <= kLongestKeyword;
    return scaleSized || hasNumberByte(text) ? parseLength(text) : length;
  }
  // A number with nothing after it is not taken: the value stays 0 and the unit none. Any
  // other text after it gives the number's value, and the unit when it is one of the eight.
  if (at == text.size()) return length;
  if (!unitOf(text.substr(at), length.unit)) length.unit = LengthUnit::None;
  double value = static_cast<double>(digits);
  if (fraction > 0) value /= kPowersOfTen[fraction];
  length.value = negative ? -value : value;
  return length;
}

}  // namespace kqcss
