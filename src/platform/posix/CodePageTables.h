// The byte tables of the two ANSI code pages that the POSIX layer converts, 1252 and 932, and
// the lookups on them.
#pragma once

#include <cstdint>

namespace kqcss::posix {

// The bytes of one character in a code page: length 0 when the page lacks the character.
struct EncodedChar {
  std::uint8_t length = 0;
  std::uint8_t bytes[2] = {};
};

// Code page 1252 gives every byte one UTF-16 unit, the five bytes it leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) included, which become U+0081 and so on.
char16_t unitFromCp1252(unsigned char byte);
EncodedChar cp1252FromUnit(char16_t unit);

// Code page 932 (Shift-JIS with the Windows extensions): lead bytes 0x81-0x9F and 0xE0-0xFC
// start a pair; every other byte stands alone.
constexpr char16_t kCp932DefaultUnit = u'\u30FB';  // what an unassigned pair or a lone lead becomes
constexpr int kCp932LeadCount = 60;
constexpr int kCp932TrailCount = 188;  // trail bytes 0x40-0x7E and 0x80-0xFC
extern const std::uint16_t kCp932PairUnits[kCp932LeadCount][kCp932TrailCount];

bool isCp932LeadByte(unsigned char byte);
// The unit of a byte that is not a lead byte.
char16_t unitFromCp932Single(unsigned char byte);
// The unit of a lead and trail byte pair, or 0 when the pair is unassigned.
char16_t unitFromCp932Pair(unsigned char lead, unsigned char trail);
EncodedChar cp932FromUnit(char16_t unit);

}  // namespace kqcss::posix
