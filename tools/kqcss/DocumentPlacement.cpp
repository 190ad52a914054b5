// Placing the records of an import block into a minimal document block.
#include "DocumentPlacement.h"

#include "StyleTable.h"

namespace kqcss::tool {
namespace {

constexpr std::uint16_t kKindParagraph = 1;
constexpr std::uint16_t kKindCharacter = 2;
constexpr std::uint16_t kEmptyNameSize = 2;
constexpr std::size_t kRecordListType = 212;
constexpr std::size_t kRecordParagraphAttributeFlags = 252;
constexpr std::uint32_t kListTypeFlag = 0x800;
constexpr std::uint16_t kNoList = 1;

// A host that takes styles in gives every field whose flag is clear its own default. Of the
// head fields the export reads without looking at their flags, only the list type has a default
// other than what the import leaves there: 0 reads as a bullet list, the host's default is 1, no
// list. The others read as unset at the import's values already: 0 for the lengths, the line
// spacing, the frame, the font size and weight, the page breaks and the alignment (left), an
// empty face name, and the two colours' "not set" values.
void applyHostDefaults(ByteVector& document, std::size_t record) {
  const auto flags = loadLe<std::uint32_t>(document, record + kRecordParagraphAttributeFlags);
  if ((flags & kListTypeFlag) == 0)
    storeLe<std::uint16_t>(document, record + kRecordListType, kNoList);
}

void appendHeadAndSection(ByteVector& out, std::uint32_t recordBytes, std::uint16_t count) {
  appendLe<std::uint16_t>(out, kPlacedDataVersion);
  appendLe<std::uint16_t>(out, 1);  // chunk count
  appendLe<std::uint32_t>(out, kPlacedFirstChunk);
  appendLe<std::uint16_t>(out, 0);  // entry count: walk the chunks
  appendLe<std::uint32_t>(out, 0);  // first entry
  appendLe<std::uint32_t>(out, kPlacedChunkTag);
  appendLe<std::uint16_t>(out, 0);  // the one unit of a chunk whose count is 0
  appendLe<std::uint32_t>(out, 0);  // no chunk bytes
  appendLe<std::uint32_t>(out, 0);  // reserved
  appendLe<std::uint32_t>(out, 8 + kPlacedTableHeadBytes + recordBytes);
  std::size_t head = out.size();
  out.resize(head + kPlacedTableHeadBytes, 0);
  storeLe<std::uint16_t>(out, head, kPlacedTableHeadBytes);
  storeLe<std::uint16_t>(out, head + kTableHeadRecordCount, count);
}

}  // namespace

bool nameCanBeSelector(std::u16string_view name) {
  return name.find_first_of(u"#{}/@\\") == std::u16string_view::npos;
}

bool exportRefusesName(Bytes record) {
  auto kind = loadLe<std::uint16_t>(record, kRecordKind);
  if (kind != kKindParagraph && kind != kKindCharacter) return false;
  if (loadLe<std::uint16_t>(record, kRecordNameSize) <= kEmptyNameSize) return false;
  return !nameCanBeSelector(recordName(record));
}

PlacedDocument placeInDocument(Bytes importBlock, const RecordFilter& keep) {
  StyleTable table = locateStyleTable(importBlock);
  if (table.container != Container::ImportBlock) {
    throw LayoutError(kResultBadInput, false, "the bytes are not an import block");
  }
  std::vector<RecordSpan> records = walkRecords(importBlock, table);

  // New 1-based positions; 0 for a record left out.
  PlacedDocument placed;
  std::vector<std::uint32_t> position(records.size() + 1, 0);
  std::uint64_t recordBytes = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    Bytes record = importBlock.subspan(records[i].offset, records[i].length);
    if (keep && !keep(record)) {
      placed.leftOut.push_back(recordName(record));
      continue;
    }
    position[i + 1] = ++placed.recordCount;
    recordBytes += records[i].length;
  }
  if (placed.recordCount > kMostPlacedRecords) {
    throw LayoutError(kResultBadInput, false,
                      "the import block holds " + std::to_string(placed.recordCount) +
                          " records; a document's style table counts at most 65535");
  }

  placed.bytes.reserve(kPlacedFirstRecord + recordBytes);
  appendHeadAndSection(placed.bytes, static_cast<std::uint32_t>(recordBytes),
                       static_cast<std::uint16_t>(placed.recordCount));
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (position[i + 1] == 0) continue;
    std::size_t at = placed.bytes.size();
    Bytes record = importBlock.subspan(records[i].offset, records[i].length);
    placed.bytes.insert(placed.bytes.end(), record.begin(), record.end());
    applyHostDefaults(placed.bytes, at);
    auto parent = loadLe<std::int16_t>(record, kRecordParent);
    if (!placed.leftOut.empty() && parent > 1 &&
        static_cast<std::size_t>(parent) <= records.size()) {
      storeLe<std::int16_t>(placed.bytes, at + kRecordParent,
                            static_cast<std::int16_t>(position[static_cast<std::size_t>(parent)]));
    }
  }
  return placed;
}

}  // namespace kqcss::tool
