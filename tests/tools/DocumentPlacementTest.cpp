// Placing import blocks into minimal documents, and leaving out the names the export refuses.
#include "kqcss/DocumentPlacement.h"

#include <gtest/gtest.h>

#include "kqcss/StyleTable.h"
#include "TableBuilder.h"

namespace kqcss::tool {
namespace {

using testing::importBlock;
using testing::RecordBuilder;

template <typename T>
T at(const ByteVector& bytes, std::size_t offset) {
  return loadLe<T>(bytes, offset);
}

TEST(DocumentPlacement, MinimalDocumentLayout) {
  // Both set their list type, so the placement copies them as they are.
  ByteVector h1 = RecordBuilder(u"h1").paragraph(0x800).set<std::uint16_t>(212, 3).bytes();
  ByteVector p = RecordBuilder(u"p", 2).paragraph(0x800).block(4, 4, 3, 240).bytes();
  PlacedDocument placed = placeInDocument(importBlock({h1, p}));
  const ByteVector& doc = placed.bytes;

  EXPECT_EQ(2000, at<std::uint16_t>(doc, 0));          // data version
  EXPECT_EQ(1, at<std::uint16_t>(doc, 2));             // one chunk
  EXPECT_EQ(14u, at<std::uint32_t>(doc, 4));           // right behind the header
  EXPECT_EQ(0, at<std::uint16_t>(doc, 8));             // no entries
  EXPECT_EQ(0x00020000u, at<std::uint32_t>(doc, 14));  // chunk tag, count 0
  EXPECT_EQ(0, at<std::uint16_t>(doc, 18));            // its one unit
  EXPECT_EQ(0u, at<std::uint32_t>(doc, 20));           // and no bytes
  std::uint32_t sectionLength = at<std::uint32_t>(doc, 28);
  EXPECT_GT(sectionLength, 48u);
  EXPECT_EQ(doc.size() - 24, sectionLength);
  // The table head's three sizes add up to its 48 bytes.
  EXPECT_EQ(48, at<std::uint16_t>(doc, 32));
  EXPECT_EQ(0, at<std::uint16_t>(doc, 32 + 28));
  EXPECT_EQ(0, at<std::uint16_t>(doc, 32 + 30));
  EXPECT_EQ(2, at<std::uint16_t>(doc, 32 + 32));  // record count
  ASSERT_EQ(80 + h1.size() + p.size(), doc.size());
  EXPECT_TRUE(std::equal(h1.begin(), h1.end(), doc.begin() + 80));
  EXPECT_TRUE(std::equal(p.begin(), p.end(), doc.begin() + 80 + static_cast<long>(h1.size())));

  // The tool's own walk, which follows the export's, finds them where they were put.
  StyleTable table = locateStyleTable(doc);
  EXPECT_EQ(Container::Document, table.container);
  EXPECT_EQ(80u, table.firstRecord);
  EXPECT_EQ(2u, walkRecords(doc, table).size());
}

// The host's default for a list type whose flag is clear is 1, no list; the 0 the import leaves
// there would read as a bullet list. Nothing else of a record changes.
TEST(DocumentPlacement, UnsetListTypeTakesTheHostsDefault) {
  const struct {
    const char* name;
    std::uint16_t kind;
    std::uint32_t paragraphFlags;
    std::uint16_t listType;
    std::uint16_t placed;
  } kCases[] = {
      {"paragraph, no flag", 1, 0, 0, 1},
      {"paragraph, other flags", 1, 0x1 | 0x1000 | 0x100000, 0, 1},
      {"character, no flag", 2, 0, 0, 1},
      {"no flag, a stale value", 1, 0, 3, 1},
      {"flag and bullet list", 1, 0x800, 2, 2},
      {"flag and the 0 of a bullet list", 1, 0x800, 0, 0},
      {"flag and no list", 1, 0x800, 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ByteVector record = RecordBuilder(u"p", c.kind)
                            .paragraph(c.paragraphFlags)
                            .set<std::uint16_t>(212, c.listType)
                            .set<std::int16_t>(156, -360)
                            .bytes();
    ByteVector block = importBlock({record});
    PlacedDocument placed = placeInDocument(block);
    ASSERT_EQ(80 + record.size(), placed.bytes.size());
    EXPECT_EQ(c.placed, at<std::uint16_t>(placed.bytes, 80 + 212));
    ByteVector expected = record;
    storeLe<std::uint16_t>(expected, 212, c.placed);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), placed.bytes.begin() + 80));
    // The import block itself is left as it was.
    EXPECT_EQ(c.listType, at<std::uint16_t>(block, 12 + 212));
  }
}

TEST(DocumentPlacement, EmptyImportBlockGivesAnEmptyTable) {
  PlacedDocument placed = placeInDocument(importBlock({}));
  EXPECT_EQ(80u, placed.bytes.size());
  StyleTable table = locateStyleTable(placed.bytes);
  EXPECT_TRUE(table.present);
  EXPECT_EQ(0u, table.recordCount);
}

TEST(DocumentPlacement, LeavesOutNamesTheExportRefuses) {
  const std::u16string kRefused[] = {u"#main", u"a{b", u"a}b", u"a/b", u"@page", u"a\\:b"};
  const std::u16string kAccepted[] = {u"a.b", u"a:hover", u"[x]", u"*", u"Heading 1", u"-x"};
  for (const auto& name : kRefused) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_FALSE(nameCanBeSelector(name));
    EXPECT_TRUE(exportRefusesName(RecordBuilder(name, 1).bytes()));
    EXPECT_TRUE(exportRefusesName(RecordBuilder(name, 2).bytes()));
    // The export skips styles of other kinds, whatever their names.
    EXPECT_FALSE(exportRefusesName(RecordBuilder(name, 0).bytes()));
  }
  for (const auto& name : kAccepted) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_TRUE(nameCanBeSelector(name));
    EXPECT_FALSE(exportRefusesName(RecordBuilder(name).bytes()));
  }
}

TEST(DocumentPlacement, LeftOutRecordsAreNamedAndParentsFollowTheirStyles) {
  std::vector<ByteVector> records = {
      RecordBuilder(u"base").bytes(),
      RecordBuilder(u"#main").bytes(),
      RecordBuilder(u"child").parent(4).bytes(),  // based on "p"
      RecordBuilder(u"p").bytes(),
      RecordBuilder(u"orphan").parent(2).bytes(),  // based on "#main", which goes
      RecordBuilder(u"x/y").bytes(),
  };
  PlacedDocument placed = placeInDocument(importBlock(records),
                                          [](Bytes record) { return !exportRefusesName(record); });
  EXPECT_EQ(4u, placed.recordCount);
  EXPECT_EQ((std::vector<std::u16string>{u"#main", u"x/y"}), placed.leftOut);

  StyleTable table = locateStyleTable(placed.bytes);
  std::vector<RecordSpan> spans = walkRecords(placed.bytes, table);
  ASSERT_EQ(4u, spans.size());
  auto record = [&](std::size_t i) {
    return Bytes(placed.bytes).subspan(spans[i].offset, spans[i].length);
  };
  EXPECT_EQ(u"child", recordName(record(1)));
  EXPECT_EQ(3, loadLe<std::int16_t>(record(1), 8));  // "p" is third now
  EXPECT_EQ(u"orphan", recordName(record(3)));
  EXPECT_EQ(0, loadLe<std::int16_t>(record(3), 8));  // its parent was left out
}

TEST(DocumentPlacement, WithoutLeavingOutRecordsStayAsTheyWere) {
  // Their list types are set, so no host default changes them either.
  ByteVector child = RecordBuilder(u"child").parent(7).paragraph(0x800).bytes();
  ByteVector block = importBlock({RecordBuilder(u"#a").paragraph(0x800).bytes(), child});
  PlacedDocument placed = placeInDocument(block);
  EXPECT_TRUE(placed.leftOut.empty());
  EXPECT_TRUE(std::equal(block.begin() + 12, block.end(), placed.bytes.begin() + 80));
}

TEST(DocumentPlacement, RefusesWhatIsNotAWholeImportBlock) {
  ByteVector block = importBlock({RecordBuilder(u"h1").bytes()});
  block.pop_back();
  EXPECT_THROW(placeInDocument(block), ToolError);
  PlacedDocument placed = placeInDocument(importBlock({}));
  EXPECT_THROW(placeInDocument(placed.bytes), ToolError);  // already a document
}

}  // namespace
}  // namespace kqcss::tool
