// Number reading as the C library's atof and strtol do it in the "C" locale, whatever the
// process locale is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "values/Chars.h"

namespace kqcss {

// Reads a number the way atof does: leading white space, an optional sign, then the longest
// decimal (or hexadecimal, "inf", "nan") number; 0 when none.
double readDouble(std::string_view text);

// Reads a base-10 integer the way strtol does where long is 32 bits (the host's platform):
// leading white space, an optional sign, digits; 0 when none; clamped to the 32-bit range.
std::int32_t readLong(std::string_view text);

namespace numbers_detail {
// The powers of ten a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
}  // namespace numbers_detail

// A decimal of digits with at most one point among them, read exactly when its digits make an
// integer of at most 2^53 and the point stands at most 22 places from its end: the integer
// and the power of ten are then both exact doubles and their quotient is the correctly
// rounded value, the one readDouble gives the same digits. Gives the bytes of the decimal
// (the first point and every digit up to the first other byte) with its value, or 0, and the
// value untouched, when there are no digits or the decimal is not read exactly. Inline, for
// the mapping reads lengths by the dozen a record.
inline std::size_t readExactDecimal(std::string_view text, double& value) {
  constexpr std::size_t kMostDigits = 19;  // fewer than 10^19 fits 64 bits
  std::uint64_t digits = 0;
  std::size_t count = 0;
  std::size_t places = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (isDigit(c)) {
      if (++count > kMostDigits) return 0;
      digits = digits * 10 + (c - '0');
      if (point) ++places;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (count == 0 || digits > (std::uint64_t{1} << 53) ||
      places >= std::size(numbers_detail::kExactPowersOfTen)) {
    return 0;
  }
  value = static_cast<double>(digits) / numbers_detail::kExactPowersOfTen[places];
  return i;
}

// The quick part of readDouble, for a text with no white space or sign in front: a decimal
// read exactly as above that no exponent's "e" or hexadecimal number's "x" follows. Its value
// and true; false for any other text, which only readDouble reads.
inline bool readShortDecimal(std::string_view text, double& value) {
  double read = 0;
  const std::size_t end = readExactDecimal(text, read);
  if (end == 0) return false;
  if (end < text.size() && (toLowerAscii(text[end]) == 'e' || toLowerAscii(text[end]) == 'x')) {
    return false;
  }
  value = read;
  return true;
}

}  // namespace kqcss
