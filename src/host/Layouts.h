// The host's binary layouts: the import block, the document block, the style record head,
// attribute blocks and the table part. Little-endian, packed; lengths in twips.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kqcss {

static_assert(std::endian::native == std::endian::little,
              "the host's layouts are little-endian and are copied as they lie in memory");

// Unaligned little-endian access to bytes the host hands over or receives.
template <typename T>
inline T loadAt(const void* base, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof(T));
  return value;
}

template <typename T>
inline void storeAt(void* base, std::size_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(base) + offset, &value, sizeof(T));
}

#pragma pack(push, 1)

// Header of the block that the import hands to the host; the records follow it.
struct ImportBlockHeader {
  std::uint32_t totalSize;    // offset 0: 12 plus the sum of the record lengths
  std::uint32_t firstRecord;  // offset 4: always 12
  std::uint32_t recordCount;  // offset 8
};

// The first 14 bytes of the host's document block: all the export reads of it directly.
struct DocumentHeader {
  std::uint16_t version;     // offset 0: data version, 900 to 2000 accepted
  std::uint16_t chunkCount;  // offset 2: at least 1
  std::uint32_t firstChunk;  // offset 4: at least 14
  std::uint16_t entryCount;  // offset 8: when not 0 the entry list is walked instead
  std::uint32_t firstEntry;  // offset 10
};

// Between the document header and the style table lie chunks, or entries when the header
// counts any; the host gives them meaning, the filter only steps over them. A chunk is a 32-bit
// tag whose high half is kChunkTagHigh and whose low half is a count L, then L + 1 16-bit units,
// then a 32-bit length N, then N bytes.
inline constexpr std::uint32_t kChunkTagHigh = 2;
inline constexpr std::uint32_t kChunkTagBytes = 4;
inline constexpr std::uint32_t kChunkLengthBytes = 4;

constexpr bool isChunkTag(std::uint32_t tag) { return (tag >> 16) == kChunkTagHigh; }

// Where a chunk's 32-bit length lies, from the chunk's start, after its tag and its units.
constexpr std::uint64_t chunkLengthAt(std::uint32_t tag) {
  return kChunkTagBytes + 2 * (std::uint64_t{tag & 0xFFFF} + 1);
}

// An entry is kEntryBytes plus the 32-bit value at its offset kEntryExtraAt.
inline constexpr std::uint32_t kEntryBytes = 36;
inline constexpr std::uint32_t kEntryExtraAt = 22;

// The section that holds the style table, directly after the last chunk or entry; the table
// head follows it.
struct TableSectionHead {
  std::uint32_t reserved;  // offset 0
  std::uint32_t length;    // offset 4: kLongestEmptySection or less means no style table
};

inline constexpr std::uint32_t kLongestEmptySection = 48;

// What the filter reads of the style table's head; the other bytes of it are the host's. The
// three sizes add up to the distance from the table head to the first record.
struct TableHead {
  std::uint16_t firstSize;     // offset 0
  std::uint8_t reserved2[26];  // offset 2
  std::uint16_t secondSize;    // offset 28
  std::uint16_t thirdSize;     // offset 30
  std::uint16_t recordCount;   // offset 32
};

// The fixed head of a style record; the UTF-16 name and the attribute blocks follow it.
struct StyleRecordHead {
  std::uint32_t length;            // offset 0: head + name + attribute blocks, in bytes
  std::uint16_t kind;              // offset 4: 1 paragraph, 2 character, 0 neither
  std::uint8_t reserved6[2];       // offset 6
  std::int16_t parent;             // offset 8: 1-based table position of the parent; <= 1 none
  std::int16_t fontSize;           // offset 10: negative height in twips (-240 is 12pt)
  std::uint8_t reserved12[6];      // offset 12
  std::int16_t fontWeight;         // offset 18: 400 normal, 700 bold
  std::uint8_t italic;             // offset 20
  std::uint8_t underline;          // offset 21
  std::uint8_t strikeOut;          // offset 22
  std::uint8_t reserved23[5];      // offset 23
  char faceName[32];               // offset 28: ANSI, zero-padded, no terminator when full
  std::uint8_t reserved60[16];     // offset 60
  std::uint16_t wideFaceName[32];  // offset 76: UTF-16, zero-padded, no terminator when full
  std::uint8_t reserved140[2];     // offset 140
  std::uint32_t textColor;         // offset 142: 0x40000000 when not set
  std::uint32_t backColor;         // offset 146: 0x50000000 when not set
  std::uint16_t paraFlags;         // offset 150: bits 14-15 alignment, bits 0-13 page breaks
  std::int16_t leftIndent;         // offset 152
  std::int16_t rightIndent;        // offset 154
  std::int16_t firstIndent;        // offset 156
  std::int16_t spaceBefore;        // offset 158
  std::int16_t spaceAfter;         // offset 160
  std::uint16_t lineSpacing;       // offset 162: percent, or 0x8000 + twips; 0 not set
  std::uint16_t frameFlags;        // offset 164
  std::uint16_t frameWidth;        // offset 166
  std::uint16_t frameDistance;     // offset 168
  std::uint8_t reserved170[42];    // offset 170
  std::uint16_t listType;          // offset 212
  std::uint16_t listA;             // offset 214
  std::uint8_t listB;              // offset 216
  std::uint16_t listF;             // offset 217
  std::uint16_t listC;             // offset 219
  std::uint16_t listG;             // offset 221
  std::uint16_t listD;             // offset 223
  std::uint8_t bullet;             // offset 225: ANSI bullet character
  std::int16_t listE;              // offset 226
  std::uint8_t reserved228[18];    // offset 228
  std::uint16_t nameSize;          // offset 246: bytes of the UTF-16 name, terminator included
  std::uint32_t attrFlags;         // offset 248
  std::uint32_t paraAttrFlags;     // offset 252
  std::uint8_t reserved256[18];    // offset 256
};

// The head of one attribute block; the payload follows it.
struct BlockHead {
  std::uint32_t size;   // offset 0: head included
  std::uint32_t kind;   // offset 4
  std::uint32_t value;  // offset 8: a code, or the value type of the payload
  std::uint32_t form;   // offset 12: 0 none, 3 32-bit signed, 17 8-bit
};

// The 84-byte payload of a display block of size 100, for tables, rows and cells.
// Sides run left, top, right, bottom.
struct TablePart {
  std::int16_t frameWidth[4];    // offset 0
  std::uint16_t padding[4];      // offset 8: left and right default to 30
  std::uint32_t backColor;       // offset 16: 0x50000000 when not set
  std::uint8_t verticalAlign;    // offset 20: 0 top, 1 middle, 2 bottom
  std::uint8_t reserved21[11];   // offset 21
  std::uint32_t lineColor[4];    // offset 32
  std::uint8_t reserved48[32];   // offset 48
  std::uint32_t mask;            // offset 80
};

#pragma pack(pop)

static_assert(sizeof(ImportBlockHeader) == 12);
static_assert(sizeof(DocumentHeader) == 14);
static_assert(offsetof(DocumentHeader, chunkCount) == 2);
static_assert(offsetof(DocumentHeader, firstChunk) == 4);
static_assert(offsetof(DocumentHeader, entryCount) == 8);
static_assert(offsetof(DocumentHeader, firstEntry) == 10);

static_assert(sizeof(TableSectionHead) == 8);
static_assert(offsetof(TableSectionHead, length) == 4);
static_assert(sizeof(TableHead) == 34);
static_assert(offsetof(TableHead, secondSize) == 28);
static_assert(offsetof(TableHead, thirdSize) == 30);
static_assert(offsetof(TableHead, recordCount) == 32);

static_assert(sizeof(StyleRecordHead) == 274);
static_assert(offsetof(StyleRecordHead, kind) == 4);
static_assert(offsetof(StyleRecordHead, parent) == 8);
static_assert(offsetof(StyleRecordHead, fontSize) == 10);
static_assert(offsetof(StyleRecordHead, fontWeight) == 18);
static_assert(offsetof(StyleRecordHead, italic) == 20);
static_assert(offsetof(StyleRecordHead, underline) == 21);
static_assert(offsetof(StyleRecordHead, strikeOut) == 22);
static_assert(offsetof(StyleRecordHead, faceName) == 28);
static_assert(offsetof(StyleRecordHead, wideFaceName) == 76);
static_assert(offsetof(StyleRecordHead, textColor) == 142);
static_assert(offsetof(StyleRecordHead, backColor) == 146);
static_assert(offsetof(StyleRecordHead, paraFlags) == 150);
static_assert(offsetof(StyleRecordHead, leftIndent) == 152);
static_assert(offsetof(StyleRecordHead, rightIndent) == 154);
static_assert(offsetof(StyleRecordHead, firstIndent) == 156);
static_assert(offsetof(StyleRecordHead, spaceBefore) == 158);
static_assert(offsetof(StyleRecordHead, spaceAfter) == 160);
static_assert(offsetof(StyleRecordHead, lineSpacing) == 162);
static_assert(offsetof(StyleRecordHead, frameFlags) == 164);
static_assert(offsetof(StyleRecordHead, frameWidth) == 166);
static_assert(offsetof(StyleRecordHead, frameDistance) == 168);
static_assert(offsetof(StyleRecordHead, listType) == 212);
static_assert(offsetof(StyleRecordHead, listA) == 214);
static_assert(offsetof(StyleRecordHead, listB) == 216);
static_assert(offsetof(StyleRecordHead, listF) == 217);
static_assert(offsetof(StyleRecordHead, listC) == 219);
static_assert(offsetof(StyleRecordHead, listG) == 221);
static_assert(offsetof(StyleRecordHead, listD) == 223);
static_assert(offsetof(StyleRecordHead, bullet) == 225);
static_assert(offsetof(StyleRecordHead, listE) == 226);
static_assert(offsetof(StyleRecordHead, nameSize) == 246);
static_assert(offsetof(StyleRecordHead, attrFlags) == 248);
static_assert(offsetof(StyleRecordHead, paraAttrFlags) == 252);

static_assert(sizeof(BlockHead) == 16);
static_assert(sizeof(TablePart) == 84);
static_assert(offsetof(TablePart, padding) == 8);
static_assert(offsetof(TablePart, backColor) == 16);
static_assert(offsetof(TablePart, verticalAlign) == 20);
static_assert(offsetof(TablePart, lineColor) == 32);
static_assert(offsetof(TablePart, mask) == 80);

inline constexpr std::uint32_t kImportHeaderBytes = 12;  // also the first record's offset
inline constexpr std::uint32_t kDocumentHeaderBytes = 14;
inline constexpr std::uint32_t kRecordHeadBytes = 274;
inline constexpr std::uint32_t kBlockHeadBytes = 16;
inline constexpr std::uint32_t kTablePartBytes = 84;
inline constexpr std::uint32_t kSectionHeadBytes = sizeof(TableSectionHead);
inline constexpr std::uint32_t kTableHeadBytes = sizeof(TableHead);  // up to the record count
inline constexpr std::uint32_t kLowestVersion = 900;
inline constexpr std::uint32_t kHighestVersion = 2000;

// Style kinds (record offset 4).
inline constexpr std::uint16_t kKindNone = 0;
inline constexpr std::uint16_t kKindParagraph = 1;
inline constexpr std::uint16_t kKindCharacter = 2;

// The host's "not set" colour values.
inline constexpr std::uint32_t kTextColorNotSet = 0x40000000;
inline constexpr std::uint32_t kBackColorNotSet = 0x50000000;
inline constexpr std::uint32_t kBackColorNone = 0x80000000;

// Attribute flags (record offset 248).
namespace attr {
inline constexpr std::uint32_t kFaceName = 0x1;
inline constexpr std::uint32_t kFontSize = 0x2;
inline constexpr std::uint32_t kFontWeight = 0x4;
inline constexpr std::uint32_t kItalic = 0x8;
inline constexpr std::uint32_t kUnderline = 0x10;
inline constexpr std::uint32_t kStrikeOut = 0x20;
inline constexpr std::uint32_t kTextColor = 0x80;
inline constexpr std::uint32_t kBackColor = 0x100;
}  // namespace attr

// Paragraph attribute flags (record offset 252).
namespace para {
inline constexpr std::uint32_t kAlignment = 0x1;
inline constexpr std::uint32_t kLeftIndent = 0x2;
inline constexpr std::uint32_t kRightIndent = 0x4;
inline constexpr std::uint32_t kFirstIndent = 0x8;
inline constexpr std::uint32_t kSpaceBefore = 0x10;
inline constexpr std::uint32_t kSpaceAfter = 0x20;
inline constexpr std::uint32_t kLineSpacing = 0x40;
inline constexpr std::uint32_t kFrameFlags = 0x80;
inline constexpr std::uint32_t kFrameWidth = 0x100;
inline constexpr std::uint32_t kFrameDistance = 0x200;
inline constexpr std::uint32_t kListType = 0x800;
inline constexpr std::uint32_t kListA = 0x1000;
inline constexpr std::uint32_t kListF = 0x2000;
inline constexpr std::uint32_t kListG = 0x4000;
inline constexpr std::uint32_t kListD = 0x8000;
inline constexpr std::uint32_t kBullet = 0x10000;
inline constexpr std::uint32_t kListE = 0x20000;
inline constexpr std::uint32_t kListB = 0x40000;
inline constexpr std::uint32_t kListC = 0x80000;
inline constexpr std::uint32_t kPageBreaks = 0x100000;
}  // namespace para

// Paragraph flags (record offset 150).
namespace paraflag {
inline constexpr std::uint16_t kAlignMask = 0xC000;
inline constexpr int kAlignShift = 14;
inline constexpr std::uint16_t kPageBreakMask = 0x3FFF;
inline constexpr std::uint16_t kKeepTogether = 0x1;
inline constexpr std::uint16_t kKeepWithNext = 0x8;
inline constexpr std::uint16_t kBreakBefore = 0x10;
inline constexpr std::uint16_t kLines2 = 0x20;
inline constexpr std::uint16_t kLines3 = 0x40;
inline constexpr std::uint16_t kLines4 = 0x80;
}  // namespace paraflag

// Frame flags (record offset 164).
namespace frameflag {
inline constexpr std::uint16_t kLeft = 0x1;
inline constexpr std::uint16_t kRight = 0x2;
inline constexpr std::uint16_t kTop = 0x4;
inline constexpr std::uint16_t kBottom = 0x8;
inline constexpr std::uint16_t kSingle = 0x20;
inline constexpr std::uint16_t kDouble = 0x40;
}  // namespace frameflag

// Line spacing (record offset 162): bit 15 set means a height in twips.
inline constexpr std::uint16_t kLineSpacingExact = 0x8000;

// List type codes (record offset 212).
namespace listtype {
inline constexpr std::uint16_t kNone = 1;
inline constexpr std::uint16_t kBullet = 2;
inline constexpr std::uint16_t kDecimal = 3;
inline constexpr std::uint16_t kLowerAlpha = 4;
inline constexpr std::uint16_t kUpperAlpha = 5;
inline constexpr std::uint16_t kUpperRoman = 6;
inline constexpr std::uint16_t kLowerRoman = 7;
}  // namespace listtype

// Attribute block kinds.
enum class BlockKind : std::uint32_t {
  Display = 1,
  RelativeFontSize = 2,
  MarginLeft = 4,
  MarginTop = 5,
  MarginRight = 6,
  MarginBottom = 7,
  WhiteSpace = 8,
  Width = 9,
  FirstIndent = 12,
  Position = 13,
  OffsetTop = 14,
  OffsetLeft = 15,
  OffsetRight = 16,
  OffsetBottom = 17,
  Height = 18,
  Float = 19,
  PageBreakAfter = 20,
  PageBreakBefore = 21,
  ZIndex = 22,
  Opacity = 23,
  ColorAlpha = 24,
  Direction = 25,
};

// Payload forms (block offset 12).
inline constexpr std::uint32_t kFormNone = 0;
inline constexpr std::uint32_t kFormInt32 = 3;
inline constexpr std::uint32_t kFormByte = 17;

// Value types of 32-bit payloads (block offset 8).
inline constexpr std::uint32_t kValueEm100 = 1;
inline constexpr std::uint32_t kValueTwips = 4;
inline constexpr std::uint32_t kValuePercent = 5;

// Display classes (value of a kind 1 block).
enum class DisplayClass : std::uint32_t {
  Inline = 6,
  Block = 7,
  RunIn = 8,
  Compact = 9,
  Marker = 10,
  Table = 11,
  InlineTable = 12,
  TableRowGroup = 13,
  TableHeaderGroup = 14,
  TableFooterGroup = 15,
  TableRow = 16,
  TableColumnGroup = 17,
  TableColumn = 18,
  TableCell = 19,
  TableCaption = 20,
  None = 21,
  Hidden = 22,
  ListItem = 23,
};

// Codes of the small blocks (value of kinds 8, 13, 19, 20, 21, 25).
namespace code {
inline constexpr std::uint32_t kWhiteSpaceNormal = 25;
inline constexpr std::uint32_t kWhiteSpacePre = 26;
inline constexpr std::uint32_t kWhiteSpaceNoWrap = 27;
inline constexpr std::uint32_t kPositionStatic = 28;
inline constexpr std::uint32_t kPositionRelative = 29;
inline constexpr std::uint32_t kPositionAbsolute = 30;
inline constexpr std::uint32_t kPositionFixed = 31;
inline constexpr std::uint32_t kRight = 33;
inline constexpr std::uint32_t kLeft = 34;
inline constexpr std::uint32_t kAlways = 35;
inline constexpr std::uint32_t kAvoid = 36;
inline constexpr std::uint32_t kAuto = 37;
inline constexpr std::uint32_t kRightToLeft = 38;
inline constexpr std::uint32_t kLeftToRight = 39;
}  // namespace code

// Table mask bits (table part offset 80).
namespace tablemask {
inline constexpr std::uint32_t kLineLeft = 0x1;  // shifted left by the side number
inline constexpr std::uint32_t kPaddingLeft = 0x10;
inline constexpr std::uint32_t kColorLeft = 0x100;
inline constexpr std::uint32_t kBackColor = 0x1000;
inline constexpr std::uint32_t kVerticalAlign = 0x2000;
}  // namespace tablemask

}  // namespace kqcss
