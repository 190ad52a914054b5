// The dump as a whole: its text head line and the JSON form that programs read.
#include "kqcss/DumpWriter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "kqcss/DocumentPlacement.h"
#include "TableBuilder.h"

namespace kqcss::tool {
namespace {

using testing::DocumentBuilder;
using testing::importBlock;
using testing::RecordBuilder;
using Json = nlohmann::json;

// Checks the finished dump of a style table, as text for people and as JSON for programs, against
// tables built byte by byte in memory. Bytes from the builders go through readDump to a whole dump
// and then to a writer, or straight to the streaming overloads that take the raw bytes, and the
// result is compared as text or parsed back. The sample table made here serves the JSON tests and
// is also one of the shapes used to hold both routes to identical output. The later tests cover
// bad records, which must leave the output empty, and control characters in names.
ByteVector sampleTable() {
  return importBlock({
      RecordBuilder(u"h1").set<std::int16_t>(10, -480).attributes(0x2)
          .set<std::uint16_t>(150, 0x8010).paragraph(0x100001).block(1, 7, 0).block(4, 4, 3, 567).bytes(),
      RecordBuilder(u"caf\u00E9 \U0001F600", 2).block(23, 0, 17, 51).bytes(),
  });
}

// The expected numbers follow from the layout: a record has a 274-byte head, then its name with a
// two-byte terminator, then its blocks. The first record starts at byte 12, after the table's own
// head.
TEST(DumpWriter, JsonCarriesEveryRecordFieldAndBlock) {
  Json json = Json::parse(dumpJson(readDump(sampleTable(), "sample.tbl")));
  EXPECT_EQ("kqcss-dump", json["format"]);
  EXPECT_EQ(1, json["formatVersion"]);
  EXPECT_EQ("sample.tbl", json["file"]);
  EXPECT_EQ("importBlock", json["container"]);
  EXPECT_TRUE(json["dataVersion"].is_null());
  EXPECT_EQ(2, json["recordCount"]);
  ASSERT_EQ(2u, json["records"].size());

  const Json& h1 = json["records"][0];
  EXPECT_EQ(1, h1["position"]);
  EXPECT_EQ(12, h1["offset"]);
  EXPECT_EQ("h1", h1["name"]);
  EXPECT_EQ(6, h1["nameSize"]);
  EXPECT_EQ(1, h1["kind"]);
  EXPECT_EQ("paragraph style", h1["kindName"]);
  // ASSERT rather than EXPECT, because the lines below index into this array through a const
  // reference, and nlohmann leaves const indexing past the end undefined.
  ASSERT_EQ(3u, h1["fields"].size());
  EXPECT_EQ("fontSize", h1["fields"][0]["field"]);
  // The raw value keeps its sign while the text drops it: -480 twips at 20 to the point read as
  // 24pt.
  EXPECT_EQ(-480, h1["fields"][0]["raw"]);
  EXPECT_EQ("24pt", h1["fields"][0]["text"]);
  EXPECT_EQ("alignment", h1["fields"][1]["field"]);
  EXPECT_EQ("centred", h1["fields"][1]["text"]);
  // Alignment and page breaks share the 16-bit word at offset 150. In 0x8010 the bit 0x10 gives
  // "centred" and 0x8000 gives "breakBefore"; paragraph flags 0x1 and 0x100000 make them two
  // separate fields.
  EXPECT_EQ((std::vector<std::string>{"breakBefore"}), h1["fields"][2]["flags"]);
  ASSERT_EQ(2u, h1["blocks"].size());
  const Json& margin = h1["blocks"][1];
  // Block offsets count from the start of the record, not of the table: 274 bytes of head, 6 for
  // "h1" with its terminator, and 16 for the display block before it.
  EXPECT_EQ(274 + 6 + 16, margin["offset"]);
  EXPECT_EQ(20, margin["size"]);
  EXPECT_EQ(4, margin["kind"]);
  EXPECT_EQ("marginLeft", margin["kindName"]);
  EXPECT_EQ("twips", margin["valueName"]);
  EXPECT_EQ(3, margin["form"]);
  EXPECT_EQ(567, margin["payload"]);
  EXPECT_EQ("28.35pt", margin["text"]);
  EXPECT_TRUE(margin["tablePart"].is_null());
  EXPECT_TRUE(margin["notes"].empty());
  // A block of form 0 is 16 bytes long and carries no payload, which the JSON gives as null rather
  // than 0, so a reader can tell it from a real zero.
  EXPECT_TRUE(h1["blocks"][0]["payload"].is_null());

  const Json& second = json["records"][1];
  EXPECT_EQ("caf\xC3\xA9 \xF0\x9F\x98\x80", second["name"]);  // UTF-16 with a surrogate pair
  EXPECT_EQ("character style", second["kindName"]);
  EXPECT_TRUE(second["fields"].empty());
  EXPECT_EQ("opacity", second["blocks"][0]["kindName"]);
  EXPECT_EQ(51, second["blocks"][0]["payload"]);
}

TEST(DumpWriter, EveryRecordKeepsTheSameKeys) {
  Json json = Json::parse(dumpJson(readDump(sampleTable(), "t")));
  const char* kRecordKeys[] = {"position", "offset", "length", "kind", "kindName", "name",
                               "nameSize", "parent", "attributeFlags",
                               "paragraphAttributeFlags", "fields", "blocks"};
  const char* kBlockKeys[] = {"offset", "size", "kind", "kindName", "label", "value",
                              "valueName", "form", "payload", "text", "tablePart", "notes"};
  for (const Json& record : json["records"]) {
    // contains() tells an absent key from one whose value is null. Programs may rely on the key
    // being there even when a record or block has nothing to put in it.
    for (const char* key : kRecordKeys) EXPECT_TRUE(record.contains(key)) << key;
    for (const Json& block : record["blocks"]) {
      for (const char* key : kBlockKeys) EXPECT_TRUE(block.contains(key)) << key;
    }
  }
}

TEST(DumpWriter, LoneSurrogateInANameStillGivesValidJson) {
  std::u16string name = u"a";
  // Added as a number because a string literal may not spell a surrogate as a universal character
  // name.
  name.push_back(static_cast<char16_t>(0xD800));
  Json json = Json::parse(dumpJson(readDump(importBlock({RecordBuilder(name).bytes()}), "t")));
  // The unpaired surrogate becomes U+FFFD, three bytes in UTF-8. Written out as it stands it would
  // be invalid UTF-8, and the parse above would throw.
  EXPECT_EQ("a\xEF\xBF\xBD", json["records"][0]["name"]);
}

TEST(DumpWriter, DocumentHeadLines) {
  DocumentBuilder builder;
  builder.version = 1500;
  builder.records = {RecordBuilder(u"p").bytes()};
  std::ostringstream text;
  writeDumpText(text, readDump(builder.bytes(), "doc.bin"));
  // Finding the text at position 0 pins the start of the dump but allows more after it. The length
  // is 274 + 4, the name "p" and its terminator taking 4 bytes.
  EXPECT_EQ(0u, text.str().find("doc.bin: document, data version 1500, 1 record\n\n"
                                "record 1: \"p\", paragraph style (byte 66, 278 bytes)\n"
                                "  no settings\n"));

  // The builder still holds its record; the changed section length alone makes the reader report
  // no style table.
  builder.sectionLength = 40;
  Dump empty = readDump(builder.bytes(), "doc.bin");
  std::ostringstream none;
  writeDumpText(none, empty);
  EXPECT_EQ("doc.bin: document, data version 1500, no style table\n", none.str());
  Json json = Json::parse(dumpJson(empty));
  EXPECT_EQ("document", json["container"]);
  EXPECT_EQ(1500, json["dataVersion"]);
  // With no table, "records" is still present as an empty array, and "styleTable" is what sets
  // this case apart from a table with no records.
  EXPECT_FALSE(json["styleTable"]);
  EXPECT_TRUE(json["records"].empty());
}

TEST(DumpWriter, ParentIsShownWhenItNamesARecord) {
  ByteVector table = importBlock({RecordBuilder(u"a").bytes(), RecordBuilder(u"b").parent(1).bytes(),
                                  RecordBuilder(u"c").parent(2).bytes()});
  std::ostringstream text;
  writeDumpText(text, readDump(table, "t"));
  // Position 1 or less names no parent.
  EXPECT_EQ(std::string::npos, text.str().find("based on record 1"));
  // Three records of 278 bytes put the third at 12 + 2 * 278 = 568.
  EXPECT_NE(std::string::npos, text.str().find("record 3: \"c\", paragraph style (byte 568, 278 bytes)\n"
                                               "  based on record 2\n"));
}

// A table of every shape the writers meet: a record with fields and blocks, one with a table part
// and notes, one with no settings, a name beyond UTF-8's reach; and the empty cases.
std::vector<std::pair<std::string, ByteVector>> dumpShapes() {
  // A 16-byte block head followed by an 84-byte table part. The mask sits at 16 + 80, in the last
  // four bytes, and the first field must give the full 100 for the block to fit its record.
  ByteVector tablePart(100, 0);
  storeLe<std::uint32_t>(tablePart, 0, 100);
  storeLe<std::uint32_t>(tablePart, 4, 1);
  storeLe<std::uint32_t>(tablePart, 8, 19);        // table-cell
  storeLe<std::uint32_t>(tablePart, 16 + 80, 0x2011);
  std::u16string lone = u"x";
  lone.push_back(static_cast<char16_t>(0xD800));
  DocumentBuilder document;
  document.records = {RecordBuilder(u"p").bytes()};
  DocumentBuilder noTable;
  noTable.sectionLength = 40;
  return {
      {"sample", sampleTable()},
      {"shapes", importBlock({RecordBuilder(u"td").rawBlock(tablePart).block(4, 9, 3).bytes(),
                              RecordBuilder(u"none").bytes(), RecordBuilder(lone, 2).bytes()})},
      {"empty", importBlock({})},
      {"document", document.bytes()},
      {"no table", noTable.bytes()},
  };
}

// The streaming writers write what the writers of a whole dump write, byte for byte.
TEST(DumpWriter, StreamedDumpsAreTheDumpsOfTheWholeTable) {
  for (const auto& [name, bytes] : dumpShapes()) {
    std::ostringstream json;
    // The argument type picks the route: raw bytes go to the streaming writer, a Dump to the one
    // that has decoded everything first.
    writeDumpJson(json, bytes, "t.bin");
    EXPECT_EQ(dumpJson(readDump(bytes, "t.bin")), json.str()) << name;
    std::ostringstream whole;
    std::ostringstream streamed;
    writeDumpText(whole, readDump(bytes, "t.bin"));
    writeDumpText(streamed, bytes, "t.bin");
    EXPECT_EQ(whole.str(), streamed.str()) << name;
  }
}

// A record that breaks the layout fails the dump before a byte of it is written.
TEST(DumpWriter, ABadRecordFailsBeforeAnythingIsWritten) {
  ByteVector bad = RecordBuilder(u"late").block(4, 4, 3, 20).bytes();
  // The name "late" takes 10 bytes with its terminator, so the block, which begins with its size,
  // starts at 274 + 10.
  storeLe<std::uint32_t>(bad, 274 + 10, 9);  // the block claims 9 bytes, less than its head
  // The bad record comes second on purpose: a writer that sent out the first record before
  // checking the next would leave text behind and fail the checks below.
  ByteVector table = importBlock({RecordBuilder(u"first").bytes(), bad});
  std::ostringstream text;
  std::ostringstream json;
  EXPECT_THROW(writeDumpText(text, table, "t"), ToolError);
  EXPECT_THROW(writeDumpJson(json, table, "t"), ToolError);
  EXPECT_TRUE(text.str().empty());
  EXPECT_TRUE(json.str().empty());
}

// Names and face names from a crafted table reach a terminal with their controls escaped; the
// JSON keeps them exact (JSON escapes the C0 controls itself).
TEST(DumpWriter, TextEscapesTheControlsOfNames) {
  const std::u16string name = u"\x1B]0;owned\x07\x1B[2J\u009B" u"31mred";
  RecordBuilder record(name, 2);
  record.attributes(0x1);
  const std::u16string face = u"Ari\x1B[Hal";
  // The wide face name starts at offset 76 and takes two bytes a character; attribute flag 0x1
  // makes it appear in the dump.
  for (std::size_t i = 0; i < face.size(); ++i) record.set<char16_t>(76 + 2 * i, face[i]);
  ByteVector table = importBlock({record.bytes()});
  std::ostringstream text;
  writeDumpText(text, table, "t");
  const std::string shown = text.str();
  EXPECT_NE(std::string::npos, shown.find("\"\\x1B]0;owned\\x07\\x1B[2J\\u009B31mred\""));
  EXPECT_NE(std::string::npos, shown.find("face name Ari\\x1B[Hal\n"));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto byte = static_cast<unsigned char>(shown[i]);
    EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "control byte " << int{byte} << " at " << i;
    // In UTF-8 the C1 controls U+0080 to U+009F are the byte C2 followed by 80 to 9F. C2 with a
    // higher second byte is an ordinary character, so the first byte alone proves nothing.
    if (byte == 0xC2 && i + 1 < shown.size()) {
      EXPECT_FALSE(static_cast<unsigned char>(shown[i + 1]) <= 0x9F) << "a C1 control at " << i;
    }
  }
  std::ostringstream json;
  writeDumpJson(json, table, "t");
  // The literal is split after \x9B because a hex escape takes in as many hex digits as follow,
  // and the "31" would become part of it.
  EXPECT_EQ("\x1B]0;owned\x07\x1B[2J\xC2\x9B" "31mred", Json::parse(json.str())["records"][0]["name"]);
}

}  // namespace
}  // namespace kqcss::tool
