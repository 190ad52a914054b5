// Byte classes and case folding of the "C" locale, on unsigned bytes: 0x80 to 0xFF are in no class.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kqcss {

// A table with an entry for each of the 256 bytes, the class the function gives it: built at
// compile time for the scans that classify a byte by one look-up.
template <typename Entry = std::uint8_t, typename Classify>
constexpr std::array<Entry, 256> byteTable(Classify classify) {
  std::array<Entry, 256> table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = classify(static_cast<unsigned char>(c));
  return table;
}

constexpr bool isSpace(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }
constexpr bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isUpperAscii(unsigned char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLowerAscii(unsigned char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isAlpha(unsigned char c) { return isUpperAscii(c) || isLowerAscii(c); }
constexpr bool isAlnum(unsigned char c) { return isAlpha(c) || isDigit(c); }
constexpr bool isHexDigit(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr char toLowerAscii(char c) {
  return isUpperAscii(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char toUpperAscii(char c) {
  return isLowerAscii(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'a' + 'A') : c;
}

// A copy with A to Z folded to a to z; every other byte unchanged.
inline std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toLowerAscii(c);
  return out;
}

// True when both texts are equal once A to Z are folded: bytes of CSS text, or the UTF-16 units
// of a style's name, whose units above 0x7F fold to nothing else either.
template <typename Char>
constexpr bool equalsIgnoringAsciiCase(std::basic_string_view<Char> a,
                                       std::basic_string_view<Char> b) {
  const auto lower = [](Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
  };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return equalsIgnoringAsciiCase<char>(a, b);
}
constexpr bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return equalsIgnoringAsciiCase<char16_t>(a, b);
}

// The text without trailing white space.
constexpr std::string_view trimTrailingSpace(std::string_view text) {
  while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace kqcss
