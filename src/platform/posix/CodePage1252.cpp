// Code page 1252: its byte table and the way back.
#include "platform/posix/CodePageTables.h"

namespace kqcss::posix {
namespace {

// Bytes 0x80-0x9F; every other byte is the unit of the same value.
constexpr char16_t kHighControlUnits[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

}  // namespace

char16_t unitFromCp1252(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControlUnits[byte - 0x80] : char16_t{byte};
}

EncodedChar cp1252FromUnit(char16_t unit) {
  EncodedChar encoded;
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
    encoded.length = 1;
    encoded.bytes[0] = static_cast<std::uint8_t>(unit);
    return encoded;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControlUnits[i] == unit) {
      encoded.length = 1;
      encoded.bytes[0] = static_cast<std::uint8_t>(0x80 + i);
      break;
    }
  }
  return encoded;
}

}  // namespace kqcss::posix
