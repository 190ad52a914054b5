// Finding the style records of an import block or a document, with every offset checked.
#include "kqcss/StyleTable.h"

#include "kqcss/kqcss.h"

namespace kqcss::tool {
namespace {

std::string number(std::uint64_t value) { return std::to_string(value); }

// Prints the four-bit groups from the highest down, so the text has eight digits whatever the
// value: 0x2A comes out as "0x0000002A".
std::string hex(std::uint32_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kHex[(value >> shift) & 0xF]);
  return text;
}

// Bytes the filter would read past their end, or not at all: the tool keeps them from it.
[[noreturn]] void malformed(const std::string& message) {
  throw ToolError::inBytes(KQ_RESULT_BAD_INPUT, message);
}

// A document the filter refuses itself before it reads beyond what was checked.
[[noreturn]] void refusedByFilter(int code, const std::string& message) {
  throw ToolError::inBytes(code, message, true);
}

// The offset may lie past the end when an earlier length or header field led there. The bytes left
// then count as 0, since the unsigned subtraction would wrap to a huge number.
[[noreturn]] void truncated(const std::string& what, std::uint64_t offset, std::uint64_t needed,
                            std::size_t size) {
  std::uint64_t left = offset < size ? size - offset : 0;
  malformed("the table is truncated: " + what + " at byte " + number(offset) + " needs " +
            number(needed) + " bytes, " + number(left) + " are left");
}

// Loads the header without a size check of its own: identifyContainer must have run first, as it
// refuses anything shorter than kImportHeaderBytes.
StyleTable locateInImportBlock(Bytes bytes) {
  StyleTable table;
  table.container = Container::ImportBlock;
  const auto header = loadLe<ImportBlockHeader>(bytes, 0);
  table.recordCount = header.recordCount;
  if (header.totalSize < kImportHeaderBytes) {
    malformed("the import block gives its size as " + number(header.totalSize) +
              " bytes, less than its 12-byte header");
  }
  // walkRecords cuts the bytes at table.end, so the end must not pass the file's. A file longer
  // than the block is accepted, and the bytes after the block are left out of the walk.
  if (header.totalSize > bytes.size()) {
    malformed("the table is truncated: the import block gives its size as " +
              number(header.totalSize) + " bytes, the file holds " + number(bytes.size()));
  }
  table.present = true;
  table.firstRecord = kImportHeaderBytes;
  table.end = header.totalSize;
  return table;
}

// The document's header, checked as the filter checks it.
DocumentHeader documentHeader(Bytes bytes) {
  // A document of exactly 14 bytes is refused too, and the test has to come before the header is
  // loaded.
  if (bytes.size() <= kDocumentHeaderBytes) {
    refusedByFilter(KQ_RESULT_BAD_INPUT, "the document is " + number(bytes.size()) +
                                             " bytes, too short for more than its 14-byte header");
  }
  const auto header = loadLe<DocumentHeader>(bytes, 0);
  if (header.version > kHighestVersion) {
    refusedByFilter(KQ_RESULT_NEWER_DATA, "the document's data version " +
                                              number(header.version) +
                                              " is newer than 2000, the newest the filter reads");
  }
  if (header.version < kLowestVersion) {
    refusedByFilter(KQ_RESULT_BAD_INPUT, "the document's data version " + number(header.version) +
                                             " is below 900, the oldest the filter reads");
  }
  // This holds even when the header counts entries and the chunks are not going to be walked.
  if (header.chunkCount == 0) {
    refusedByFilter(KQ_RESULT_BAD_INPUT, "the document header gives no chunk");
  }
  if (header.firstChunk < kDocumentHeaderBytes) {
    refusedByFilter(KQ_RESULT_BAD_INPUT, "the document header puts its first chunk at byte " +
                                             number(header.firstChunk) +
                                             ", inside the 14-byte header");
  }
  return header;
}

// Where the style table section starts: after the entries when the header counts any, else
// after the chunks.
std::uint64_t sectionAfterEntries(Bytes bytes, const DocumentHeader& header) {
  std::uint64_t at = header.firstEntry;
  for (std::uint32_t i = 1; i <= header.entryCount; ++i) {
    std::string what = "entry " + number(i) + " of " + number(header.entryCount);
    // The entry's full length is known only from the field at kEntryExtraAt, so the bytes up to
    // the end of that field are checked first, and the whole entry once the field is read.
    if (!fitsIn(bytes, at, kEntryExtraAt + 4)) truncated(what, at, kEntryBytes, bytes.size());
    std::uint64_t length = kEntryBytes + loadLe<std::uint32_t>(bytes, at + kEntryExtraAt);
    if (!fitsIn(bytes, at, length)) truncated(what, at, length, bytes.size());
    at += length;
  }
  return at;
}

// Needs three checks per chunk, because each read decides where the next one is: the tag gives the
// place of the length field, and the length field gives the end of the chunk. The next chunk
// starts right there, and after the last one the section does.
std::uint64_t sectionAfterChunks(Bytes bytes, const DocumentHeader& header) {
  std::uint64_t at = header.firstChunk;
  for (std::uint32_t i = 1; i <= header.chunkCount; ++i) {
    std::string what = "chunk " + number(i) + " of " + number(header.chunkCount);
    if (!fitsIn(bytes, at, kChunkTagBytes)) truncated(what, at, kChunkTagBytes, bytes.size());
    auto tag = loadLe<std::uint32_t>(bytes, at);
    // Must come before chunkLengthAt, whose answer is used as the place of the length field and
    // means something only for a chunk's tag.
    if (!isChunkTag(tag)) {
      refusedByFilter(KQ_RESULT_BAD_INPUT, what + " at byte " + number(at) + " has the tag " +
                                               hex(tag) + ", not a chunk (0x0002xxxx)");
    }
    std::uint64_t lengthAt = at + chunkLengthAt(tag);
    std::uint64_t headBytes = lengthAt + kChunkLengthBytes - at;  // all but the chunk's data
    if (!fitsIn(bytes, lengthAt, kChunkLengthBytes)) truncated(what, at, headBytes, bytes.size());
    std::uint64_t length = headBytes + loadLe<std::uint32_t>(bytes, lengthAt);
    if (!fitsIn(bytes, at, length)) truncated(what, at, length, bytes.size());
    at += length;
  }
  return at;
}

StyleTable locateInDocument(Bytes bytes) {
  StyleTable table;
  table.container = Container::Document;
  const DocumentHeader header = documentHeader(bytes);
  table.dataVersion = header.version;
  // The two walks are alternatives: with even one entry counted, the section is found from
  // firstEntry on and no chunk is looked at.
  std::uint64_t at = header.entryCount != 0 ? sectionAfterEntries(bytes, header)
                                            : sectionAfterChunks(bytes, header);

  table.sectionOffset = at;
  if (!fitsIn(bytes, at, kSectionHeadBytes)) {
    truncated("the style table section", at, kSectionHeadBytes, bytes.size());
  }
  // A section this short has no table head to read. The table goes back with present false and no
  // records, which walkRecords turns into an empty list, not an error; sectionOffset is already
  // set by then.
  if (loadLe<TableSectionHead>(bytes, at).length <= kLongestEmptySection) return table;
  std::uint64_t headAt = at + kSectionHeadBytes;
  if (!fitsIn(bytes, headAt, kTableHeadBytes)) {
    truncated("the style table head", headAt, kTableHeadBytes, bytes.size());
  }
  const auto head = loadLe<TableHead>(bytes, headAt);
  table.present = true;
  table.recordCount = head.recordCount;
  // The three sizes in the head are skipped to reach the first record. If they lead past the end
  // of the file, walkRecords reports it at record 1.
  table.firstRecord = headAt + head.firstSize + head.secondSize + head.thirdSize;
  // The section's own length serves only for the test above; the records are bounded by the end of
  // the file.
  table.end = bytes.size();
  return table;
}

}  // namespace

Container identifyContainer(Bytes bytes) {
  if (bytes.size() < kImportHeaderBytes) {
    malformed("the file is " + number(bytes.size()) +
              " bytes, too short for an import block or a document");
  }
  return loadLe<ImportBlockHeader>(bytes, 0).firstRecord == kImportHeaderBytes
             ? Container::ImportBlock
             : Container::Document;
}

StyleTable locateStyleTable(Bytes bytes) {
  return identifyContainer(bytes) == Container::ImportBlock ? locateInImportBlock(bytes)
                                                            : locateInDocument(bytes);
}

// The table must come from locateStyleTable on these same bytes, as its end is used to cut them.
// The record count is the file's own claim, so the list grows only as records are found to fit; a
// count too high ends in the truncation error.
std::vector<RecordSpan> walkRecords(Bytes bytes, const StyleTable& table) {
  std::vector<RecordSpan> records;
  if (!table.present) return records;
  Bytes area = bytes.first(table.end);
  std::uint64_t at = table.firstRecord;
  for (std::uint32_t i = 1; i <= table.recordCount; ++i) {
    std::string what = "record " + number(i) + " of " + number(table.recordCount);
    constexpr std::size_t kLengthBytes = sizeof StyleRecordHead::length;
    if (!fitsIn(area, at, kLengthBytes)) truncated(what, at, kLengthBytes, area.size());
    auto length = loadLe<std::uint32_t>(area, at + offsetof(StyleRecordHead, length));
    // Besides keeping the head readable, this minimum makes the walk move on: a length of 0 would
    // give the same record again and again. A record at byte 12 with length 300 puts the next at
    // 312.
    if (length < kRecordHeadBytes) {
      malformed(what + " at byte " + number(at) + " gives its length as " + number(length) +
                " bytes, less than its 274-byte head");
    }
    if (!fitsIn(area, at, length)) truncated(what, at, length, area.size());
    records.push_back({static_cast<std::size_t>(at), length});
    at += length;
  }
  return records;
}

std::u16string recordName(Bytes record) {
  auto nameSize = loadLe<std::uint16_t>(record, offsetof(StyleRecordHead, nameSize));
  // Both limits round down to whole units. A name size of 9 allows 4 units, but a record of 280
  // bytes has 6 after its head, so 3 are read. A record shorter than its head would make the
  // unsigned subtraction wrap.
  std::size_t units = std::min<std::size_t>(nameSize / 2, (record.size() - kRecordHeadBytes) / 2);
  std::u16string name;
  for (std::size_t i = 0; i < units; ++i) {
    auto unit = loadLe<char16_t>(record, kRecordHeadBytes + 2 * i);
    if (unit == 0) break;
    name.push_back(unit);
  }
  return name;
}

// Anything but ImportBlock is called a document, so a new kind of container needs its own case
// here.
std::string containerName(Container container) {
  return container == Container::ImportBlock ? "import block" : "document";
}

}  // namespace kqcss::tool
