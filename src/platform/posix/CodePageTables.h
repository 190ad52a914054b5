// The ANSI code pages of Windows that the POSIX layer converts, as tables, and the lookups on
// them. The tables (CodePage<N>Table.cpp) are generated from the conversions of Windows itself
// by tools/codepage-gen/generate.sh and are constant data: nothing is built at load or on use.
#pragma once

#include <cstdint>

namespace kqcss::posix {

// Both sparse maps of a page (a lead and trail byte pair to its unit, a unit to its bytes) keep
// their 65536 entries in blocks of 64: index[key >> 6] is the block that holds key, and
// blocks[64 * block + (key & 63)] its value. Equal blocks are stored once; block 0 is all zero.
constexpr int kCodePageBlockShift = 6;

struct SparseMap16 {
  const std::uint16_t* index;   // 1024 block numbers
  const std::uint16_t* blocks;  // 64 values a block

  std::uint16_t operator[](std::uint16_t key) const {
    constexpr unsigned kMask = (1u << kCodePageBlockShift) - 1;
    return blocks[(static_cast<unsigned>(index[key >> kCodePageBlockShift])
                   << kCodePageBlockShift) |
                  (key & kMask)];
  }
};

// One code page as Windows converts it with the flags the filter passes.
struct CodePageTable {
  std::uint16_t number;
  // WideCharToMultiByte's default character, which a character the page lacks becomes.
  std::uint8_t defaultBytes[2];
  std::uint8_t defaultLength;
  // The unit of every byte on its own; of a lead byte, when no trail byte pairs with it (at the
  // end of the text, before a zero byte, or before a byte that does not pair with it).
  const char16_t* byteUnits;
  // Double-byte pages: 32 bytes, bit b & 7 of byte b >> 3 set for a lead byte; null otherwise.
  const std::uint8_t* leadBytes;
  // Double-byte pages: the unit of lead << 8 | trail, 0 where the trail byte does not pair with
  // the lead (the lead then stands alone and the trail byte is read on its own).
  SparseMap16 pairs;
  // The bytes of every unit but U+0000: one byte below 0x100, lead << 8 | trail above, 0 where
  // the page lacks the character. Best-fit mappings (an A for an A with a macron) are included.
  SparseMap16 encodings;

  bool isLead(unsigned char byte) const {
    return leadBytes != nullptr && (leadBytes[byte >> 3] >> (byte & 7) & 1) != 0;
  }
  std::uint16_t pairUnit(unsigned char lead, unsigned char trail) const {
    return pairs[static_cast<std::uint16_t>(lead << 8 | trail)];
  }
};

extern const CodePageTable kCodePage874;
extern const CodePageTable kCodePage932;
extern const CodePageTable kCodePage936;
extern const CodePageTable kCodePage949;
extern const CodePageTable kCodePage950;
extern const CodePageTable kCodePage1250;
extern const CodePageTable kCodePage1251;
extern const CodePageTable kCodePage1252;
extern const CodePageTable kCodePage1253;
extern const CodePageTable kCodePage1254;
extern const CodePageTable kCodePage1255;
extern const CodePageTable kCodePage1256;
extern const CodePageTable kCodePage1257;
extern const CodePageTable kCodePage1258;

// The table of a code page, or null when the POSIX layer does not know it.
const CodePageTable* codePageTable(unsigned codePage);

}  // namespace kqcss::posix
