// Number reading with the "C" locale's atof and strtol rules, independent of the process locale.
#include "values/Numbers.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "values/Chars.h"

namespace kqcss {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Skips the white space that atof and strtol skip and reads an optional sign.
std::string_view skipSpaceAndSign(std::string_view text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return text.substr(i);
}

// Whether an out-of-range number text (without sign) is too large rather than too small:
// from_chars leaves its value untouched then, where atof gives infinity or zero.
// digitBits is 0 for decimal text, 4 for hexadecimal text with a binary exponent.
bool isTooLarge(std::string_view number, int digitBits) {
  const bool hex = digitBits != 0;
  const char exponentMark = hex ? 'p' : 'e';
  // Position of the first significant digit relative to the point: 1 for the units digit.
  std::int64_t leading = 0;
  bool seenPoint = false;
  bool seenDigit = false;
  std::size_t i = 0;
  for (; i < number.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(number[i]);
    if (c == '.') {
      seenPoint = true;
    } else if (hex ? isHexDigit(c) : isDigit(c)) {
      if (c != '0') seenDigit = true;
      if (seenDigit && !seenPoint) ++leading;
      if (!seenDigit && seenPoint) --leading;
    } else {
      break;
    }
  }
  if (!seenDigit) return false;
  std::int64_t exponent = 0;
  if (i < number.size() && toLowerAscii(number[i]) == exponentMark) {
    bool negative = false;
    std::string_view rest = number.substr(i + 1);
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
      negative = rest[0] == '-';
      rest.remove_prefix(1);
    }
    for (char c : rest) {
      if (!isDigit(static_cast<unsigned char>(c))) break;
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  // The magnitude is about base^(leading - 1) times 2^exponent or 10^exponent.
  const std::int64_t scale = hex ? (leading - 1) * digitBits + exponent : (leading - 1) + exponent;
  return scale >= 0;
}

}  // namespace

double readDouble(std::string_view text) {
  bool negative = false;
  std::string_view rest = skipSpaceAndSign(text, negative);
  // A second sign ends the number before it starts, as in strtod; from_chars would take a '-'.
  if (rest.empty() || rest[0] == '+' || rest[0] == '-') return 0.0;

  double value = 0.0;
  if (readShortDecimal(rest, value)) return negative ? -value : value;
  std::chars_format format = std::chars_format::general;
  int digitBits = 0;
  if (startsWithIgnoringCase(rest, "0x")) {
    // "0x" counts as the hexadecimal prefix only when a hexadecimal digit follows (after an
    // optional point); otherwise strtod reads just the 0.
    std::string_view digits = rest.substr(2);
    const std::size_t first = !digits.empty() && digits[0] == '.' ? 1 : 0;
    if (first < digits.size() && isHexDigit(static_cast<unsigned char>(digits[first]))) {
      rest = digits;
      format = std::chars_format::hex;
      digitBits = 4;
    }
  }
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, format);
  if (error == std::errc::invalid_argument) return 0.0;
  if (error == std::errc::result_out_of_range) {
    const std::string_view number(rest.data(), static_cast<std::size_t>(end - rest.data()));
    value = isTooLarge(number, digitBits) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::int32_t readLong(std::string_view text) {
  bool negative = false;
  const std::string_view digits = skipSpaceAndSign(text, negative);
  // Accumulate the magnitude in 64 bits and stop growing once it passes the 32-bit range.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (char c : digits) {
    if (!isDigit(static_cast<unsigned char>(c))) break;
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
  }
  if (negative) {
    return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min()
                               : static_cast<std::int32_t>(-magnitude);
  }
  return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max()
                             : static_cast<std::int32_t>(magnitude);
}

}  // namespace kqcss
