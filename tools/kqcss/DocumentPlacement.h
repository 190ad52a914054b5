// Placing the records of an import block into the smallest document block the export reads:
// the header, one empty chunk, the style table section with its head, the records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kqcss/Bytes.h"

namespace kqcss::tool {

// The document the tool makes. Header: version 2000, one chunk at byte 14, no entries. The chunk:
// tag 0x00020000 (no count), one 16-bit unit, length 0. Then the section: a reserved dword, the
// section length (its 8 bytes, the table head and the records), and a 48-byte table head whose
// first size field is 48 (the other two 0) and whose record count is at head offset 32.
inline constexpr std::uint16_t kPlacedDataVersion = kHighestVersion;
inline constexpr std::uint32_t kPlacedFirstChunk = kDocumentHeaderBytes;
inline constexpr std::uint32_t kPlacedChunkTag = kChunkTagHigh << 16;
inline constexpr std::uint16_t kPlacedTableHeadBytes = 48;
inline constexpr std::size_t kPlacedSectionOffset =
    kPlacedFirstChunk + chunkLengthAt(kPlacedChunkTag) + kChunkLengthBytes;
inline constexpr std::size_t kPlacedFirstRecord =
    kPlacedSectionOffset + kSectionHeadBytes + kPlacedTableHeadBytes;
static_assert(kPlacedSectionOffset == 24);
inline constexpr std::uint32_t kMostPlacedRecords = 0xFFFF;  // the table head counts in 16 bits

struct PlacedDocument {
  ByteVector bytes;
  std::uint32_t recordCount = 0;       // records placed
  std::vector<std::u16string> leftOut;  // names of the records left out, in table order
};

// Decides for one record (at least a record head long) whether it goes into the document.
using RecordFilter = std::function<bool(Bytes record)>;

// Places the records of the import block in table order, leaving out those the filter refuses
// (none when it is empty), as a host places styles it takes in: a record whose list-type flag
// (0x800 of the paragraph attribute flags) is clear gets list type 1, no list, the host's
// default; every other byte stays as the import wrote it. Parent numbers of the placed records are renumbered to the new
// positions; a parent that was left out becomes 0 (none). Throws a ToolError of inBytes when the
// bytes are not a whole import block or hold more records than a table head can count.
PlacedDocument placeInDocument(Bytes importBlock, const RecordFilter& keep = {});

// False when the name holds one of the characters the export refuses in a selector: # { } / @ \ .
bool nameCanBeSelector(std::u16string_view name);

// True when the export would end with result 11 on this record: a paragraph or character style
// with a non-empty name that cannot be a selector.
bool exportRefusesName(Bytes record);

}  // namespace kqcss::tool
