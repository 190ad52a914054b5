// Finding the records of import blocks and documents, and refusing what runs past its end.
#include "kqcss/StyleTable.h"

#include <gtest/gtest.h>

#include "TableBuilder.h"

namespace kqcss::tool {
namespace {

using testing::DocumentBuilder;
using testing::importBlock;
using testing::RecordBuilder;

// Builds import blocks and document blocks in memory, lets locateStyleTable find the table in
// them, and hands its result with the same bytes to walkRecords, which lists each record's offset
// and length. Expected offsets are added up from the sizes the builders write, so a change to a
// builder's layout changes these sums too. Damaged containers are made by patching or cutting an
// intact one, and each must end in a ToolError with a given status and message. recordName is then
// tested alone on single records.
TEST(StyleTable, ImportBlockRecordsFollowTheHeader) {
  ByteVector h1 = RecordBuilder(u"h1").bytes();
  ByteVector p = RecordBuilder(u"p.note").block(1, 7, 0).bytes();
  ByteVector block = importBlock({h1, p});
  // A block the system rounded up carries bytes behind the table.
  block.resize(block.size() + 6, 0);

  StyleTable table = locateStyleTable(block);
  EXPECT_EQ(Container::ImportBlock, table.container);
  EXPECT_TRUE(table.present);
  EXPECT_EQ(12u, table.firstRecord);
  EXPECT_EQ(2u, table.recordCount);
  // The end comes from the total size in the block's header, not from the buffer's length, so the
  // six bytes added behind the table stay outside it.
  EXPECT_EQ(block.size() - 6, table.end);

  std::vector<RecordSpan> records = walkRecords(block, table);
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(12u, records[0].offset);
  EXPECT_EQ(h1.size(), records[0].length);
  // Each record starts where the one before it ends. "h1" takes 274 bytes of head, two units and a
  // terminator, 280 in all, so the second record starts at byte 292.
  EXPECT_EQ(12 + h1.size(), records[1].offset);
  EXPECT_EQ(u"p.note", recordName(Bytes(block).subspan(records[1].offset, records[1].length)));
}

TEST(StyleTable, DocumentWalkStepsOverChunksAndTheHeadSizes) {
  DocumentBuilder builder;
  builder.chunks = {{2, 5}, {0, 0}, {7, 1}};
  // The three sizes add up to 46 in place of the usual 34, so a walk that assumed a fixed head
  // would miss the first record.
  builder.headSizes[0] = 40;
  builder.headSizes[1] = 4;
  builder.headSizes[2] = 2;
  builder.records = {RecordBuilder(u"a").bytes(), RecordBuilder(u"b", 2).bytes()};
  ByteVector doc = builder.bytes();

  StyleTable table = locateStyleTable(doc);
  EXPECT_EQ(Container::Document, table.container);
  EXPECT_EQ(2000, table.dataVersion);
  // Chunks: 4 + 2 * (L + 1) + 4 + N bytes each.
  std::size_t section = 14 + (4 + 6 + 4 + 5) + (4 + 2 + 4) + (4 + 16 + 4 + 1);
  // The chunks take 19, 10 and 25 bytes after the 14-byte header, which puts the section at byte
  // 68 and the first record at 68 + 8 + 46 = 122.
  EXPECT_EQ(section, table.sectionOffset);
  EXPECT_EQ(section + 8 + 46, table.firstRecord);
  std::vector<RecordSpan> records = walkRecords(doc, table);
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(u"b", recordName(Bytes(doc).subspan(records[1].offset, records[1].length)));
}

TEST(StyleTable, DocumentWalkStepsOverEntriesWhenThereAreAny) {
  DocumentBuilder builder;
  builder.entries = {0, 10};
  builder.records = {RecordBuilder(u"x").bytes()};
  ByteVector doc = builder.bytes();
  StyleTable table = locateStyleTable(doc);
  // An entry is 36 bytes plus the extra length it stores at offset 22, here 36 and 46. The header
  // still counts one chunk that was never written, so the entries must take precedence.
  EXPECT_EQ(14u + 36 + 46, table.sectionOffset);
  ASSERT_EQ(1u, walkRecords(doc, table).size());
}

TEST(StyleTable, SectionOf48BytesOrLessHoldsNoTable) {
  DocumentBuilder builder;
  builder.records = {RecordBuilder(u"x").bytes()};
  // Overrides only the length field. The record is still in the bytes, so it is the stated length
  // alone that makes the table absent.
  builder.sectionLength = 48;
  StyleTable table = locateStyleTable(builder.bytes());
  EXPECT_FALSE(table.present);
  EXPECT_TRUE(walkRecords(builder.bytes(), table).empty());

  builder.sectionLength = 49;
  EXPECT_TRUE(locateStyleTable(builder.bytes()).present);
}

struct Refusal {
  const char* what;
  ByteVector bytes;
  std::uint16_t code;
  // True where the version or the opening chunk fields are at fault, false where later bytes run
  // out or sizes disagree.
  bool refusedByFilter;
  // A part of the message, searched for within the whole text.
  const char* message;
};

// Takes the bytes by value, so every case patches its own copy and the intact container serves the
// next one.
ByteVector withWord(ByteVector bytes, std::size_t offset, std::uint16_t value) {
  storeLe<std::uint16_t>(bytes, offset, value);
  return bytes;
}

ByteVector withDword(ByteVector bytes, std::size_t offset, std::uint32_t value) {
  storeLe<std::uint32_t>(bytes, offset, value);
  return bytes;
}

ByteVector cut(ByteVector bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(StyleTable, RefusesBadAndTruncatedContainers) {
  DocumentBuilder builder;
  builder.chunks = {{1, 20}};
  builder.records = {RecordBuilder(u"first").bytes(), RecordBuilder(u"second").bytes()};
  const ByteVector doc = builder.bytes();
  const std::size_t section = 14 + 4 + 4 + 4 + 20;
  // The section starts at 46, its records at 46 + 8 + 34 = 88, and "first" with its terminator
  // adds 12 bytes to the head, so the second record starts at 88 + 286 = 374.
  const std::size_t secondRecord = section + 8 + 34 + (kRecordHeadBytes + 12);
  const ByteVector block = importBlock({RecordBuilder(u"h1").bytes(), RecordBuilder(u"h2").bytes()});

  const Refusal kCases[] = {
      {"version 899", withWord(doc, 0, 899), 1, true, "data version 899 is below 900"},
      {"version 2001", withWord(doc, 0, 2001), 10, true, "data version 2001 is newer"},
      {"no chunk", withWord(doc, 2, 0), 1, true, "gives no chunk"},
      {"first chunk 13", withDword(doc, 4, 13), 1, true, "first chunk at byte 13"},
      {"chunk tag", withDword(doc, 14, 0x00030001), 1, true, "has the tag 0x00030001"},
      {"14 bytes", cut(doc, 14), 1, true, "too short"},
      {"chunk past the end", cut(doc, 40), 1, false, "chunk 1 of 1 at byte 14 needs 32 bytes"},
      {"no section", cut(doc, section + 4), 1, false, "the style table section"},
      {"head cut", cut(doc, section + 20), 1, false, "the style table head"},
      {"second record cut", cut(doc, secondRecord + 100), 1, false, "record 2 of 2"},
      {"record count too high", withWord(doc, section + 8 + 32, 3), 1, false, "record 3 of 3"},
      {"short record length", withDword(doc, secondRecord, 273), 1, false, "less than its 274-byte head"},
      {"import block total too big", withDword(block, 0, 5000), 1, false, "gives its size as 5000"},
      {"import block total too small", withDword(block, 0, 11), 1, false, "less than its 12-byte header"},
      {"import block cut", cut(block, block.size() - 1), 1, false, "the table is truncated"},
      {"import count too high", withDword(block, 8, 1000000), 1, false, "record 3 of 1000000"},
      {"eleven bytes", cut(block, 11), 1, false, "too short for an import block or a document"},
  };
  for (const Refusal& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      StyleTable table = locateStyleTable(c.bytes);
      // Some faults show only while the records are walked, so both calls stand in the try and
      // either may throw.
      walkRecords(c.bytes, table);
      ADD_FAILURE() << "no ToolError";
    } catch (const ToolError& error) {
      EXPECT_EQ(c.code, error.status());
      EXPECT_EQ(c.refusedByFilter, error.refusedByFilter());
      EXPECT_NE(std::string::npos, std::string(error.what()).find(c.message)) << error.what();
    }
  }
}

TEST(StyleTable, NameStopsAtItsZeroUnitAndAtTheRecordEnd) {
  ByteVector record = RecordBuilder(u"abc").bytes();
  // The name size still says 8 bytes, so only the zero unit can end the name here.
  storeLe<char16_t>(record, kRecordHeadBytes + 2, 0);  // "a", zero, "c"
  EXPECT_EQ(u"a", recordName(record));

  // A name size beyond the record reads no further than the record.
  ByteVector longName = RecordBuilder(u"xy").nameSize(400).bytes();
  EXPECT_EQ(u"xy", recordName(longName));
  // Three bytes of name are left: all of "x" and half of "y". The half unit must be dropped, not
  // read past the end.
  ByteVector noTerminator = cut(RecordBuilder(u"xy").nameSize(400).bytes(), kRecordHeadBytes + 3);
  EXPECT_EQ(u"x", recordName(noTerminator));
}

}  // namespace
}  // namespace kqcss::tool
