// Reading one style record of the host into named fields and attribute blocks, with units, for
// the dump. The record's bytes are checked before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kqcss/Bytes.h"

namespace kqcss::tool {

// One setting: a head field whose flag is set, or one part of an attribute block's payload.
struct DecodedField {
  std::string id;                   // stable identifier: "fontSize", "leftIndent"
  std::string label;                // for people: "font size", "left indent"
  std::string text;                 // the value with its unit: "12pt", "#FF0000", "centred"
  std::optional<std::int64_t> raw;  // the stored number, when the field is a number
  std::vector<std::string> flags;   // the names of the bits set, for flag fields
  bool isFlagSet = false;           // a field of bits, printed as "label: name, name"
  bool fromTable = false;           // text is the table's own characters (a face name), which
                                    // a terminal must not take as controls
};

struct DecodedBlock {
  std::size_t offset = 0;  // from the start of the record
  std::uint32_t size = 0;
  std::uint32_t kind = 0;
  std::string kindId;      // "display", "marginLeft"; "unknown" for a kind the host does not list
  std::string label;       // "display", "left margin"
  std::uint32_t value = 0;
  std::string valueName;   // the code's name ("block", "absolute"), or the value type ("twips")
  std::uint32_t form = 0;
  std::optional<std::int64_t> payload;  // the 32-bit or 8-bit payload
  std::string text;                     // the block's meaning with its unit: "12pt", "block"
  std::vector<DecodedField> tablePart;  // the table part of a display block of size 100
  std::vector<std::string> notes;       // what does not match the host's layout
};

struct DecodedRecord {
  std::uint32_t position = 0;  // 1-based, in table order
  std::size_t offset = 0;      // of the record in its container
  std::uint32_t length = 0;
  std::uint16_t kind = 0;
  std::string kindName;        // "paragraph style", "character style", "no style"
  std::string name;            // UTF-8
  std::uint16_t nameSize = 0;
  std::int16_t parent = 0;
  std::uint32_t attributeFlags = 0;
  std::uint32_t paragraphAttributeFlags = 0;
  std::vector<DecodedField> fields;
  std::vector<DecodedBlock> blocks;
};

// Checks that the record (exactly its record length of bytes) holds its head, its name and
// whole attribute blocks; throws a ToolError of inBytes, as decodeRecord does, when it does not.
void checkRecordLayout(Bytes record, std::uint32_t position, std::size_t offset);

// Decodes the record (exactly its record length of bytes). Throws a ToolError of inBytes when it
// is shorter than its head or its name or its attribute blocks do not fit in it.
DecodedRecord decodeRecord(Bytes record, std::uint32_t position, std::size_t offset);

// The same without its attribute blocks (blocks stays empty), for a writer that takes them one
// at a time from forEachBlock: a record may hold hundreds of thousands of blocks.
DecodedRecord decodeRecordHead(Bytes record, std::uint32_t position, std::size_t offset);

// Decodes the record's attribute blocks in order, handing each to visit. The record's layout
// must have been checked (checkRecordLayout or decodeRecordHead).
void forEachBlock(Bytes record, const std::function<void(const DecodedBlock&)>& visit);

// "28.35pt" for 567 twips: points with at most two decimals, no trailing zeros.
std::string formatTwips(std::int64_t twips);

// "#RRGGBB" for a colour value 0x00BBGGRR; the host's "not set" and "none" values by name.
std::string formatColor(std::uint32_t value);

}  // namespace kqcss::tool
