// Finding the style records in the two containers the filter exchanges with its host: the
// import block, and the host's document block with its style table section. Every offset is
// checked against the size of the bytes at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kqcss/Bytes.h"
#include "kqcss/ToolError.h"
#include "host/Layouts.h"

namespace kqcss::tool {

enum class Container { ImportBlock, Document };

// Where the records of a container lie.
struct StyleTable {
  Container container = Container::ImportBlock;
  std::uint16_t dataVersion = 0;  // documents only
  bool present = false;           // false for a document whose section is 48 bytes or less
  std::size_t sectionOffset = 0;  // documents only
  std::size_t firstRecord = 0;
  std::uint32_t recordCount = 0;
  std::size_t end = 0;            // the records lie before this byte
};

struct RecordSpan {
  std::size_t offset = 0;
  std::uint32_t length = 0;
};

// An import block starts {total size, 12, record count}; a document cannot have its first
// chunk at 12, so the second dword tells the two apart. Throws a ToolError of inBytes when the
// bytes are too short for either.
Container identifyContainer(Bytes bytes);

// Walks the header, then the entries or chunks of a document, as the filter does. Throws a
// ToolError of inBytes.
StyleTable locateStyleTable(Bytes bytes);

// The records in table order, each at least a record head long and inside the container.
// Throws a ToolError of inBytes for a truncated or malformed table.
std::vector<RecordSpan> walkRecords(Bytes bytes, const StyleTable& table);

// A record's name: its UTF-16 units from byte 274 up to the first zero unit, at most name size / 2
// units and never beyond the record. The record is at least a record head long.
std::u16string recordName(Bytes record);

std::string containerName(Container container);

}  // namespace kqcss::tool
