// Finding the style records of an import block or a document, with every offset checked.
#include "StyleTable.h"

namespace kqcss::tool {
namespace {

// Finds where a file's style records lie and cuts them into spans, checking offsets against the
// file's size before following them. locateStyleTable picks the container from the header and
// returns a StyleTable; walkRecords then needs that table together with the same bytes, and each
// span it yields can be cut out and passed to recordName. Offsets are carried in 64 bits, so
// adding a 32-bit length read from the file cannot wrap. Input that does not fit ends in a
// LayoutError, so no partial result is returned.
std::string number(std::uint64_t value) { return std::to_string(value); }

// Writes eight digits, leading zeros included, from the top four bits down. The shift must stay
// signed, or the test against zero would never end the loop.
std::string hex(std::uint32_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kHex[(value >> shift) & 0xF]);
  return text;
}

[[noreturn]] void truncated(const std::string& what, std::uint64_t offset, std::uint64_t needed,
                            std::size_t size) {
  // An offset past the end counts as nothing left; the unsigned subtraction would otherwise wrap
  // to a huge number.
  std::uint64_t left = offset < size ? size - offset : 0;
  throw LayoutError(kResultBadInput, false,
                    "the table is truncated: " + what + " at byte " + number(offset) + " needs " +
                        number(needed) + " bytes, " + number(left) + " are left");
}

// Reads the 12 header bytes unchecked, relying on identifyContainer having refused shorter files.
StyleTable locateInImportBlock(Bytes bytes) {
  StyleTable table;
  table.container = Container::ImportBlock;
  std::uint32_t total = loadLe<std::uint32_t>(bytes, 0);
  table.recordCount = loadLe<std::uint32_t>(bytes, 8);
  if (total < kImportHeaderBytes) {
    throw LayoutError(kResultBadInput, false,
                      "the import block gives its size as " + number(total) +
                          " bytes, less than its 12-byte header");
  }
  if (total > bytes.size()) {
    throw LayoutError(kResultBadInput, false,
                      "the table is truncated: the import block gives its size as " +
                          number(total) + " bytes, the file holds " + number(bytes.size()));
  }
  table.present = true;
  table.firstRecord = kImportFirstRecord;
  // The block's own size ends the table, so bytes after it in the file are never read as records.
  table.end = total;
  return table;
}

// The section has no direct offset in the header: it is found by stepping over the entries or
// chunks that precede it.
StyleTable locateInDocument(Bytes bytes) {
  StyleTable table;
  table.container = Container::Document;
  if (bytes.size() <= kDocumentHeaderBytes) {
    throw LayoutError(kResultBadInput, true,
                      "the document is " + number(bytes.size()) +
                          " bytes, too short for more than its 14-byte header");
  }
  table.dataVersion = loadLe<std::uint16_t>(bytes, 0);
  auto chunkCount = loadLe<std::uint16_t>(bytes, 2);
  auto firstChunk = loadLe<std::uint32_t>(bytes, 4);
  auto entryCount = loadLe<std::uint16_t>(bytes, 8);
  auto firstEntry = loadLe<std::uint32_t>(bytes, 10);
  // Tested ahead of the structure, so that newer data gets its own result code and not a complaint
  // about a layout it may have changed.
  if (table.dataVersion > kHighestDataVersion) {
    throw LayoutError(kResultNewerData, true,
                      "the document's data version " + number(table.dataVersion) +
                          " is newer than 2000, the newest the filter reads");
  }
  if (table.dataVersion < kLowestDataVersion) {
    throw LayoutError(kResultBadInput, true,
                      "the document's data version " + number(table.dataVersion) +
                          " is below 900, the oldest the filter reads");
  }
  if (chunkCount == 0) {
    throw LayoutError(kResultBadInput, true, "the document header gives no chunk");
  }
  if (firstChunk < kDocumentHeaderBytes) {
    throw LayoutError(kResultBadInput, true,
                      "the document header puts its first chunk at byte " + number(firstChunk) +
                          ", inside the 14-byte header");
  }

  std::uint64_t at;
  // Only one list is walked. With entries present, the end of the last entry leads to the section
  // and the chunks are not looked at.
  if (entryCount != 0) {
    at = firstEntry;
    // The counter is wider than the 16-bit count, so a count of 65535 still ends the loop.
    for (std::uint32_t i = 1; i <= entryCount; ++i) {
      std::string what = "entry " + number(i) + " of " + number(entryCount);
      // The entry's length field must be inside the file before it can be read; the full length is
      // checked after that.
      if (!fitsIn(bytes, at, kEntryExtraOffset + 4)) truncated(what, at, kEntryBytes, bytes.size());
      std::uint64_t length = kEntryBytes + loadLe<std::uint32_t>(bytes, at + kEntryExtraOffset);
      if (!fitsIn(bytes, at, length)) truncated(what, at, length, bytes.size());
      at += length;
    }
  } else {
    at = firstChunk;
    for (std::uint32_t i = 1; i <= chunkCount; ++i) {
      std::string what = "chunk " + number(i) + " of " + number(chunkCount);
      if (!fitsIn(bytes, at, 4)) truncated(what, at, 4, bytes.size());
      auto tag = loadLe<std::uint32_t>(bytes, at);
      if ((tag >> 16) != kChunkTagHigh) {
        throw LayoutError(kResultBadInput, true,
                          what + " at byte " + number(at) + " has the tag " + hex(tag) +
                              ", not a chunk (0x0002xxxx)");
      }
      // The tag's low half gives one less than the number of 2-byte items before the length field.
      // For tag 0x00020003 that is 4 items or 8 bytes, so the length field is at byte 12 of the
      // chunk and its data starts at byte 16.
      std::uint64_t lengthAt = at + 4 + 2 * (std::uint64_t{tag & 0xFFFF} + 1);
      if (!fitsIn(bytes, lengthAt, 4)) truncated(what, at, lengthAt + 4 - at, bytes.size());
      std::uint64_t length = lengthAt + 4 - at + loadLe<std::uint32_t>(bytes, lengthAt);
      if (!fitsIn(bytes, at, length)) truncated(what, at, length, bytes.size());
      at += length;
    }
  }

  table.sectionOffset = at;
  if (!fitsIn(bytes, at, kSectionHeadBytes)) {
    truncated("the style table section", at, kSectionHeadBytes, bytes.size());
  }
  // A section this short holds no table. The result keeps present false, which walkRecords turns
  // into an empty list, not an error.
  if (loadLe<std::uint32_t>(bytes, at + 4) <= kLongestEmptySection) return table;
  std::uint64_t head = at + kSectionHeadBytes;
  if (!fitsIn(bytes, head, kTableHeadBytes)) {
    truncated("the style table head", head, kTableHeadBytes, bytes.size());
  }
  table.present = true;
  table.recordCount = loadLe<std::uint16_t>(bytes, head + kTableHeadRecordCount);
  // The records follow three parts whose 16-bit sizes are in the head: sizes 40, 100 and 20 with
  // the head at 500 put the first record at 660. The sum may point past the end; walkRecords
  // checks it before reading a record.
  table.firstRecord = head + loadLe<std::uint16_t>(bytes, head) +
                      loadLe<std::uint16_t>(bytes, head + 28) +
                      loadLe<std::uint16_t>(bytes, head + 30);
  table.end = bytes.size();
  return table;
}

}  // namespace

Container identifyContainer(Bytes bytes) {
  if (bytes.size() < kImportHeaderBytes) {
    throw LayoutError(kResultBadInput, false,
                      "the file is " + number(bytes.size()) +
                          " bytes, too short for an import block or a document");
  }
  // In a document these four bytes are the offset of the first chunk. Whatever does not match is
  // treated as a document and left to that header's checks.
  return loadLe<std::uint32_t>(bytes, 4) == kImportFirstRecord ? Container::ImportBlock
                                                               : Container::Document;
}

StyleTable locateStyleTable(Bytes bytes) {
  return identifyContainer(bytes) == Container::ImportBlock ? locateInImportBlock(bytes)
                                                            : locateInDocument(bytes);
}

std::vector<RecordSpan> walkRecords(Bytes bytes, const StyleTable& table) {
  std::vector<RecordSpan> records;
  if (!table.present) return records;
  // The area starts at byte 0 of the file, so the spans hold file offsets, while its end keeps a
  // record from running past the table.
  Bytes area = bytes.first(table.end);
  std::uint64_t at = table.firstRecord;
  for (std::uint32_t i = 1; i <= table.recordCount; ++i) {
    std::string what = "record " + number(i) + " of " + number(table.recordCount);
    if (!fitsIn(area, at, 4)) truncated(what, at, 4, area.size());
    auto length = loadLe<std::uint32_t>(area, at);
    // This minimum also guarantees that each step moves forward and that recordName can subtract
    // the head size.
    if (length < kRecordHeadBytes) {
      throw LayoutError(kResultBadInput, false,
                        what + " at byte " + number(at) + " gives its length as " +
                            number(length) + " bytes, less than its 274-byte head");
    }
    if (!fitsIn(area, at, length)) truncated(what, at, length, area.size());
    records.push_back({static_cast<std::size_t>(at), length});
    at += length;
  }
  return records;
}

std::u16string recordName(Bytes record) {
  auto nameSize = loadLe<std::uint16_t>(record, kRecordNameSize);
  // The stored size is in bytes and is capped by the room after the head: a size of 10 in a record
  // with 6 bytes left gives 3 units, not 5. The record must be at least as long as its head, or
  // the subtraction wraps.
  std::size_t units = std::min<std::size_t>(nameSize / 2, (record.size() - kRecordHeadBytes) / 2);
  std::u16string name;
  for (std::size_t i = 0; i < units; ++i) {
    auto unit = loadLe<char16_t>(record, kRecordHeadBytes + 2 * i);
    // A zero unit ends the name early, so a terminator counted in the size is not part of the
    // result.
    if (unit == 0) break;
    name.push_back(unit);
  }
  return name;
}

std::string containerName(Container container) {
  return container == Container::ImportBlock ? "import block" : "document";
}

}  // namespace kqcss::tool
