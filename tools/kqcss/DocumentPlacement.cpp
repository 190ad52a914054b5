// Placing the records of an import block into a minimal document block.
#include "kqcss/DocumentPlacement.h"

#include "kqcss/StyleTable.h"
#include "kqcss/kqcss.h"

namespace kqcss::tool {
namespace {

constexpr std::uint16_t kEmptyNameSize = 2;  // nothing but the terminating zero unit
constexpr std::size_t kRecordParent = offsetof(StyleRecordHead, parent);

// A host that takes styles in gives every field whose flag is clear its own default. Of the
// head fields the export reads without looking at their flags, only the list type has a default
// other than what the import leaves there: 0 reads as a bullet list, the host's default is 1, no
// list. The others read as unset at the import's values already: 0 for the lengths, the line
// spacing, the frame, the font size and weight, the page breaks and the alignment (left), an
// empty face name, and the two colours' "not set" values.
void applyHostDefaults(ByteVector& document, std::size_t record) {
  const auto flags =
      loadLe<std::uint32_t>(document, record + offsetof(StyleRecordHead, paraAttrFlags));
  if ((flags & para::kListType) == 0) {
    storeLe<std::uint16_t>(document, record + offsetof(StyleRecordHead, listType), listtype::kNone);
  }
}

void appendHeadAndSection(ByteVector& out, std::uint32_t recordBytes, std::uint16_t count) {
  appendLe(out, DocumentHeader{kPlacedDataVersion, 1, kPlacedFirstChunk, 0, 0});
  appendLe<std::uint32_t>(out, kPlacedChunkTag);
  appendLe<std::uint16_t>(out, 0);  // the one unit of a chunk whose count is 0
  appendLe<std::uint32_t>(out, 0);  // no chunk bytes
  appendLe(out, TableSectionHead{0, kSectionHeadBytes + kPlacedTableHeadBytes + recordBytes});
  TableHead head{};
  head.firstSize = kPlacedTableHeadBytes;
  head.recordCount = count;
  appendLe(out, head);
  out.resize(out.size() + kPlacedTableHeadBytes - kTableHeadBytes, 0);  // the host's part
}

}  // namespace

bool nameCanBeSelector(std::u16string_view name) {
  return name.find_first_of(u"#{}/@\\") == std::u16string_view::npos;
}

bool exportRefusesName(Bytes record) {
  auto kind = loadLe<std::uint16_t>(record, offsetof(StyleRecordHead, kind));
  if (kind != kKindParagraph && kind != kKindCharacter) return false;
  if (loadLe<std::uint16_t>(record, offsetof(StyleRecordHead, nameSize)) <= kEmptyNameSize) {
    return false;
  }
  return !nameCanBeSelector(recordName(record));
}

PlacedDocument placeInDocument(Bytes importBlock, const RecordFilter& keep) {
  StyleTable table = locateStyleTable(importBlock);
  if (table.container != Container::ImportBlock) {
    throw ToolError::inBytes(KQ_RESULT_BAD_INPUT, "the bytes are not an import block");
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
    throw ToolError::inBytes(KQ_RESULT_BAD_INPUT,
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
