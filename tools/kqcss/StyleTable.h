// Finding the style records in the two containers the filter exchanges with its host: the
// import block, and the host's document block with its style table section. Every offset is
// checked against the size of the bytes at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bytes.h"
#include "ResultCodes.h"

namespace kqcss::tool {

// Sizes and values of the containers.
inline constexpr std::size_t kImportHeaderBytes = 12;
inline constexpr std::uint32_t kImportFirstRecord = 12;
inline constexpr std::size_t kDocumentHeaderBytes = 14;
inline constexpr std::uint16_t kLowestDataVersion = 900;
inline constexpr std::uint16_t kHighestDataVersion = 2000;
inline constexpr std::uint16_t kChunkTagHigh = 2;             // high half of a chunk's tag
inline constexpr std::size_t kEntryBytes = 36;                // plus the dword at its offset 22
inline constexpr std::size_t kEntryExtraOffset = 22;
inline constexpr std::size_t kSectionHeadBytes = 8;           // reserved dword, section length
inline constexpr std::uint32_t kLongestEmptySection = 48;     // at or below: no style table
inline constexpr std::size_t kTableHeadBytes = 34;            // up to and with the record count
inline constexpr std::size_t kTableHeadRecordCount = 32;
inline constexpr std::size_t kRecordHeadBytes = 274;
inline constexpr std::size_t kRecordKind = 4;
inline constexpr std::size_t kRecordParent = 8;
inline constexpr std::size_t kRecordNameSize = 246;

// A container the tool cannot walk. refusedByFilter says the filter refuses the same bytes before
// it reads beyond what was checked (a bad header or chunk tag), so they are safe to hand to it;
// otherwise the bytes are truncated or malformed and the tool keeps them from the filter.
class LayoutError : public std::runtime_error {
 public:
  LayoutError(std::uint16_t code, bool refusedByFilter, const std::string& message)
      : std::runtime_error(message), code_(code), refusedByFilter_(refusedByFilter) {}
  std::uint16_t code() const { return code_; }
  bool refusedByFilter() const { return refusedByFilter_; }

 private:
  std::uint16_t code_;
  bool refusedByFilter_;
};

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
// chunk at 12, so the second dword tells the two apart. Throws LayoutError when the bytes are
// too short for either.
Container identifyContainer(Bytes bytes);

// Walks the header, then the entries or chunks of a document, as the filter does. Throws
// LayoutError.
StyleTable locateStyleTable(Bytes bytes);

// The records in table order, each at least a record head long and inside the container.
// Throws LayoutError for a truncated or malformed table.
std::vector<RecordSpan> walkRecords(Bytes bytes, const StyleTable& table);

// A record's name: its UTF-16 units from byte 274 up to the first zero unit, at most name size / 2
// units and never beyond the record. The record is at least a record head long.
std::u16string recordName(Bytes record);

std::string containerName(Container container);

}  // namespace kqcss::tool
