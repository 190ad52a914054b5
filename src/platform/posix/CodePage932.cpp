// Code page 932: the lookups on its pair table and the way back from UTF-16.
#include "platform/posix/CodePageTables.h"

namespace kqcss::posix {
namespace {

int leadRow(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

// The column of a trail byte, or -1 when the byte cannot end a pair.
int trailColumn(unsigned char trail) {
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return -1;
  return trail < 0x7F ? trail - 0x40 : trail - 0x41;
}

unsigned char leadOfRow(int row) {
  return static_cast<unsigned char>(row < 31 ? 0x81 + row : 0xE0 + row - 31);
}
unsigned char trailOfColumn(int column) {
  return static_cast<unsigned char>(column < 63 ? 0x40 + column : 0x41 + column);
}

// Some characters have several pairs, because the NEC and IBM extensions repeat symbols and
// kanji. The way back takes the pair of the most preferred group (lowest rank): the standard
// rows, then the NEC row 0x87, then the IBM rows 0xFA-0xFC, last the NEC-selected IBM rows
// 0xED-0xEE; within a group the lowest pair.
int groupRank(unsigned char lead) {
  if (lead == 0x87) return 1;
  if (lead >= 0xFA) return 2;
  if (lead == 0xED || lead == 0xEE) return 3;
  return 0;
}

// The bytes of every UTF-16 unit: 0 when 932 lacks it, else the single byte or lead << 8 | trail.
// U+0000 is byte 0 and handled apart.
struct ReverseTable {
  std::uint16_t bytes[0x10000] = {};

  ReverseTable() {
    for (int byte = 1; byte < 0x100; ++byte) {
      auto b = static_cast<unsigned char>(byte);
      if (!isCp932LeadByte(b)) bytes[unitFromCp932Single(b)] = static_cast<std::uint16_t>(byte);
    }
    for (int row = 0; row < kCp932LeadCount; ++row) {
      unsigned char lead = leadOfRow(row);
      for (int column = 0; column < kCp932TrailCount; ++column) {
        char16_t unit = kCp932PairUnits[row][column];
        if (unit == 0) continue;
        std::uint16_t& slot = bytes[unit];
        if (slot != 0 &&
            (slot < 0x100 || groupRank(static_cast<unsigned char>(slot >> 8)) <= groupRank(lead))) {
          continue;
        }
        slot = static_cast<std::uint16_t>(lead << 8 | trailOfColumn(column));
      }
    }
  }
};

}  // namespace

bool isCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

char16_t unitFromCp932Single(unsigned char byte) {
  if (byte < 0x80) return byte;
  // Half-width katakana.
  if (byte >= 0xA1 && byte <= 0xDF) return static_cast<char16_t>(0xFF61 + (byte - 0xA1));
  // The bytes that no standard assigns keep a unit of their own.
  if (byte == 0x80) return u'\u0080';
  if (byte == 0xA0) return u'\uF8F0';
  if (byte >= 0xFD) return static_cast<char16_t>(0xF8F1 + (byte - 0xFD));
  return kCp932DefaultUnit;  // a lead byte on its own
}

char16_t unitFromCp932Pair(unsigned char lead, unsigned char trail) {
  int column = trailColumn(trail);
  if (!isCp932LeadByte(lead) || column < 0) return 0;
  return kCp932PairUnits[leadRow(lead)][column];
}

EncodedChar cp932FromUnit(char16_t unit) {
  static const ReverseTable reverse;  // built on first use, read-only afterwards
  EncodedChar encoded;
  if (unit == 0) {
    encoded.length = 1;
    return encoded;
  }
  std::uint16_t bytes = reverse.bytes[unit];
  if (bytes == 0) return encoded;
  if (bytes < 0x100) {
    encoded.length = 1;
    encoded.bytes[0] = static_cast<std::uint8_t>(bytes);
  } else {
    encoded.length = 2;
    encoded.bytes[0] = static_cast<std::uint8_t>(bytes >> 8);
    encoded.bytes[1] = static_cast<std::uint8_t>(bytes & 0xFF);
  }
  return encoded;
}

}  // namespace kqcss::posix
