// KQ_Import from CSS text to the host's style table: exact bytes, records of real sheets, names
// and duplicates, both UTF-16 byte orders, and the staging of records beyond 64000 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ImporterTestSupport.h"
#include "filter/Importer.h"

namespace kqcss {
namespace {

std::vector<std::uint8_t> fromHex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  int high = -1;
  for (char c : hex) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

// The whole block of a one-record import, byte for byte.
TEST(Importer, ProducesTheExactBlock) {
  const std::vector<std::uint8_t> expected = fromHex(
      // 000: header {292, 12, 1}; the record: length 280
      "24010000 0C000000 01000000 18010000"
      // 010: style kind 1 ... font weight 700 at record offset 18
      "0100 0000 0000 0000 00000000 0000 BC02"
      "00000000 00000000 00000000 00000000"  // 020: italic ... then the face name at 28
      "00000000 00000000 00000000 00000000"  // 030
      "00000000 00000000 00000000 00000000"  // 040
      "00000000 00000000 00000000 00000000"  // 050: the wide face name from 76
      "00000000 00000000 00000000 00000000"  // 060
      "00000000 00000000 00000000 00000000"  // 070
      "00000000 00000000 00000000 00000000"  // 080
      // 090: text colour 0x40000000 (not set) at record offset 142, background colour...
      "00000000 00000000 0000 00000040 0000"
      // 0A0: ... 0x50000000 not set; paragraph flags 0x20 (at least 2 lines) at 150
      "0050 2000 00000000 00000000 00000000"
      "00000000 00000000 00000000 00000000"   // 0B0
      "00000000 00000000 00000000 00000000"   // 0C0
      "00000000 00000000 00000000 00000000"   // 0D0
      "0000 0100 00000000 00000000 00000000"  // 0E0: list type 0 at 212, list field A 1
      "00000000 00000000 00000000 00000000"   // 0F0
      // 100: name size 6 at 246, attribute flags 0x4 (weight), paragraph flags 0x101000
      "0000 0600 04000000 00101000 00000000"
      // 110: reserved, then the name "h1" and its zero unit
      "00000000 00000000 00000000 0000 6800"
      "3100 0000");
  ASSERT_EQ(292u, expected.size());

  const ImportOutcome outcome = importText("h1 { font-weight: bold }");
  ASSERT_EQ(0, outcome.result);
  EXPECT_EQ(expected, outcome.bytes);
  EXPECT_EQ("", outcome.fault);
}

// The attribute blocks of a table cell as they lie behind the name.
TEST(Importer, BlocksAsTheyLieInTheRecord) {
  const std::vector<std::uint8_t> expected = fromHex(
      "64000000 01000000 13000000 00000000"  // display block: size 100, kind 1, table cell
      "0000 0000 0000 0000"                  // table part: frame widths
      "1400 0000 1E00 0000"                  // inner spacing: left 20 (given), right 30
      "00000050 00 0000000000 000000000000"  // no background, top alignment, reserved
      "00000000 00000000 00000000 00000000"  // line colours
      "00000000 00000000 00000000 00000000"  // reserved
      "00000000 00000000 00000000 00000000"
      "10000000"                             // table mask: left inner spacing
      "11000000 17000000 00000000 11000000"  // opacity: size 17, kind 23, 8-bit payload
      "80");
  ASSERT_EQ(117u, expected.size());

  const ImportOutcome outcome = importText("td { padding-left: 1pt; opacity: 0.5 }");
  ASSERT_EQ(0, outcome.result);
  ASSERT_EQ("", outcome.fault);
  ASSERT_EQ(1u, outcome.table.records.size());
  const ImportedRecord& record = outcome.table.records[0];
  ASSERT_EQ(kRecordHeadBytes + 6 + expected.size(), record.head.length);
  EXPECT_EQ(expected, std::vector<std::uint8_t>(record.bytes.begin() + kRecordHeadBytes + 6,
                                                record.bytes.end()));
}

TEST(Importer, RecordsOfRealSheets) {
  const struct {
    const char* css;
    std::vector<std::string> expected;
  } kCases[] = {
      {"body { font-family: Georgia, serif; font-size: 12pt; color: #333333; margin: 1pt }\n"
       "h1, h2 { font-weight: bold; margin-top: 1em }\n"
       "p.note { text-align: justify; text-indent: 1.5em; line-height: 150% }\n",
       {"body kind=1 attr=0x83 para=0x101036 fontSize=-240 face=\"Georgia\" color=0x333333 "
        "paraFlags=0x20 leftIndent=20 rightIndent=20 spaceBefore=20 spaceAfter=20 listA=1 "
        "[4/20/4/3=20 5/20/4/3=20 6/20/4/3=20 7/20/4/3=20]",
        "h1 kind=1 attr=0x4 para=0x101000 fontWeight=700 paraFlags=0x20 listA=1 []",
        "h2 kind=1 attr=0x4 para=0x101000 fontWeight=700 paraFlags=0x20 listA=1 []",
        "p.note kind=1 attr=0x0 para=0x101041 paraFlags=0xC020 lineSpacing=0x96 listA=1 "
        "[12/20/1/3=150]"}},
      // Cells, list items and inline styles from shorthands.
      {"td { padding: 2pt 4pt; border: 1pt solid black; vertical-align: top }\n"
       "li { list-style: square; display: list-item }\n"
       "em { display: inline; font: italic 10pt/12pt Verdana, sans-serif }\n"
       "div#nav { display: none }\n",
       {"td kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 "
        "[1/100/19/0={w=20,20,20,20 pad=80,40,80,40 back=0x50000000 va=0 "
        "color=0x0,0x0,0x0,0x0 mask=0x2FFF}]",
        "li kind=1 attr=0x0 para=0x179800 paraFlags=0x20 listType=2 listA=1 listB=0x20 "
        "bullet=0x7F listE=-1 [1/16/23/0]",
        "em kind=2 attr=0xB para=0x101040 fontSize=-200 italic=1 face=\"Verdana\" paraFlags=0x20 "
        "lineSpacing=0x80F0 listA=1 [1/16/6/0]",
        "div#nav kind=0 attr=0x0 para=0x0 [1/16/21/0]"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    const ImportOutcome outcome = importText(c.css);
    ASSERT_EQ(0, outcome.result);
    EXPECT_EQ("", outcome.fault);
    EXPECT_EQ(c.expected, outcome.records());
  }
}

TEST(Importer, OneRecordPerDistinctName) {
  const struct {
    const char* css;
    std::vector<std::string> names;
  } kCases[] = {
      {"h1, h2 { color: red }", {"h1", "h2"}},
      // Names are compared exactly: p and P are two styles.
      {"p { color: red } P { color: blue }", {"p", "P"}},
      {"p { color: red } h1 { color: red } p { color: blue }", {"p", "h1"}},
      {"h1, h1 { color: red }", {"h1"}},
      // Two blanks between the commas give an empty selector text: a name of one zero unit.
      {"h1,  ,h2 { color: red }", {"h1", "", "h2"}},
      // A group of one comma: a rule without selectors.
      {",{ color: red }", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    const ImportOutcome outcome = importText(c.css);
    ASSERT_EQ(0, outcome.result);
    EXPECT_EQ("", outcome.fault);
    std::vector<std::string> names;
    for (const auto& record : outcome.table.records) names.push_back(record.printableName());
    EXPECT_EQ(c.names, names);
    EXPECT_EQ(c.names.size(), outcome.table.header.recordCount);
  }
}

// A repeated selector makes no record; its declarations reach the first one by resolution.
TEST(Importer, LaterRulesOfADuplicateReachTheFirstRecord) {
  const ImportOutcome outcome =
      importText("p { color: red } h1 { color: blue } p { font-weight: bold; color: lime }");
  ASSERT_EQ(0, outcome.result);
  ASSERT_EQ(2u, outcome.table.records.size());
  EXPECT_EQ(
      "p kind=1 attr=0x84 para=0x101000 fontWeight=700 color=0xFF00 paraFlags=0x20 listA=1 []",
      describeRecord(outcome.table.records[0]));
}

TEST(Importer, SheetWithoutSelectorsGivesTheEmptyTable) {
  const ImportOutcome outcome = importText(",{ color: red }\n,{ margin-left: 1pt }");
  ASSERT_EQ(0, outcome.result);
  EXPECT_EQ(fromHex("0C000000 0C000000 00000000"), outcome.bytes);
}

TEST(Importer, EmptyNameHasNameSizeTwo) {
  const ImportOutcome outcome = importText("h1,  ,h2 { color: red }");
  ASSERT_EQ(0, outcome.result);
  ASSERT_EQ(3u, outcome.table.records.size());
  EXPECT_EQ(2, outcome.table.records[1].head.nameSize);
  EXPECT_EQ(kRecordHeadBytes + 2, outcome.table.records[1].head.length);  // no blocks: color only
  EXPECT_EQ(6, outcome.table.records[0].head.nameSize);
}

// The name size field has 16 bits: 32 766 characters and the zero unit fill it, one more
// would not fit, and such a selector makes no record.
TEST(Importer, NameLongerThanTheSizeFieldMakesNoRecord) {
  const std::string fits(32766, 'x');
  const std::string tooLong(32767, 'y');
  const ImportOutcome outcome = importText("a { color: red } " + fits + " { color: red } " +
                                           tooLong + " { color: red } b { color: red }");
  ASSERT_EQ(0, outcome.result);
  ASSERT_EQ("", outcome.fault);
  ASSERT_EQ(3u, outcome.table.records.size());
  EXPECT_EQ("a", outcome.table.records[0].printableName());
  EXPECT_EQ(65534, outcome.table.records[1].head.nameSize);
  EXPECT_EQ(fits, outcome.table.records[1].printableName());
  EXPECT_EQ("b", outcome.table.records[2].printableName());

  const ImportOutcome alone = importText(tooLong + " { color: red }");
  ASSERT_EQ(0, alone.result);
  EXPECT_EQ(fromHex("0C000000 0C000000 00000000"), alone.bytes);
}

const char* const kEncodingFixture =
    "body { font-family: serif; margin-left: 2pt }\n"
    "td.x, h1 { padding-left: 3pt; color: rgba(1, 2, 3, 0.5) }\n"
    "/* a comment */ li { list-style-type: lower-roman; display: list-item }\n";

TEST(Importer, Utf16InEitherByteOrderGivesTheAnsiTable) {
  const ImportOutcome ansi = importText(kEncodingFixture);
  ASSERT_EQ(0, ansi.result);
  ASSERT_EQ(4u, ansi.table.records.size());
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const auto text = utf16Bytes(asciiUnits(kEncodingFixture), bigEndian);
    const std::vector<std::uint8_t> original = text;
    const ImportOutcome wide = importText(text.data());
    ASSERT_EQ(0, wide.result);
    EXPECT_EQ(ansi.bytes, wide.bytes);
    EXPECT_EQ(original, text);  // the host's text is never written
  }
}

// Characters of the ANSI code page arrive as their bytes; the names go back to UTF-16.
TEST(Importer, Utf16CharactersReachTheNamesThroughTheAnsiCodePage) {
  const std::u16string units = u"p.caf\u00E9 { color: red }";
  const ImportOutcome wide = importText(utf16Bytes(units, false).data());
  ASSERT_EQ(0, wide.result);
  ASSERT_EQ(1u, wide.table.records.size());
  EXPECT_EQ(u"p.caf\u00E9", wide.table.records[0].name);

  const ImportOutcome ansi = importText("p.caf\xE9 { color: red }");
  ASSERT_EQ(0, ansi.result);
  EXPECT_EQ(ansi.bytes, wide.bytes);
}

// The code page's own conversion of a text, as the host makes it.
std::u16string codePageUnits(const std::string& text) {
  std::vector<WCHAR> units(text.size() + 1);
  const int count = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, units.data(),
                                        static_cast<int>(units.size()));
  std::u16string out;
  for (int i = 0; i + 1 < count; ++i) out += static_cast<char16_t>(units[i]);
  return out;
}

// A byte above 127 is never its own unit: a name or a font name holding one, short or long,
// is what the code page makes of it. Every byte here is a character of its own in code pages
// 1252 and 932.
TEST(Importer, BytesAbove127ReachTheNamesThroughTheCodePage) {
  for (const char byte : {'\x80', '\xA9', '\xC5', '\xDF'}) {
    for (const std::string plain : {"p", "p.a-longer-name"}) {
      const std::string name = plain + byte;
      const std::string font = "F" + std::string(1, byte) + plain;
      SCOPED_TRACE(name);
      const ImportOutcome outcome = importText(name + " { font-family: \"" + font + "\" }");
      ASSERT_EQ(0, outcome.result);
      ASSERT_EQ(1u, outcome.table.records.size());
      const ImportedRecord& record = outcome.table.records[0];
      EXPECT_EQ(codePageUnits(name), record.name);
      std::uint16_t field[32];
      std::memcpy(field, record.head.wideFaceName, sizeof field);
      std::u16string face;
      for (const std::uint16_t unit : field) {
        if (unit == 0) break;
        face += static_cast<char16_t>(unit);
      }
      EXPECT_EQ(codePageUnits(font), face);
    }
  }
}

// Record names grow the staged bytes past the 64000-byte buffer several times over.
std::string manyRules(int count) {
  std::string css;
  for (int i = 0; i < count; ++i) {
    css += ".rule" + std::to_string(i) + " { margin-left: " + std::to_string(i % 50) +
           "pt; font-weight: bold }\n";
  }
  return css;
}

TEST(Importer, RecordsBeyondTheStagingBufferKeepTheirOrder) {
  constexpr int kRules = 1000;
  // A late duplicate of a name long since moved into the output block.
  const std::string css = manyRules(kRules) + ".rule0 { color: red } .rule999 { color: blue }";
  const ImportOutcome outcome = importText(css);
  ASSERT_EQ(0, outcome.result);
  ASSERT_EQ("", outcome.fault);
  ASSERT_EQ(static_cast<std::size_t>(kRules), outcome.table.records.size());
  EXPECT_GT(outcome.table.header.totalSize, 3 * Importer::kStagingBufferBytes);
  EXPECT_LE(outcome.table.header.totalSize, outcome.blockSize);
  EXPECT_EQ(outcome.table.header.totalSize, outcome.bytes.size());
  for (int i = 0; i < kRules; ++i) {
    ASSERT_EQ(".rule" + std::to_string(i), outcome.table.records[i].printableName());
  }
  EXPECT_EQ(
      ".rule0 kind=1 attr=0x84 para=0x101002 fontWeight=700 color=0xFF paraFlags=0x20 listA=1 "
      "[4/20/4/3=0]",
      describeRecord(outcome.table.records[0]));
  EXPECT_EQ(
      ".rule999 kind=1 attr=0x84 para=0x101002 fontWeight=700 color=0xFF0000 paraFlags=0x20 "
      "leftIndent=980 listA=1 [4/20/4/3=980]",
      describeRecord(outcome.table.records[999]));
}

// A record larger than the whole buffer, between records that are not.
TEST(Importer, SingleRecordLargerThanTheBuffer) {
  const std::string longName(32000, 'n');
  const ImportOutcome outcome =
      importText(manyRules(300) + longName + " { color: red } tail { color: red }");
  ASSERT_EQ(0, outcome.result);
  ASSERT_EQ("", outcome.fault);
  ASSERT_EQ(302u, outcome.table.records.size());
  const ImportedRecord& big = outcome.table.records[300];
  EXPECT_EQ(longName, big.printableName());
  EXPECT_EQ(kRecordHeadBytes + 64002, big.head.length);
  EXPECT_GT(big.head.length, Importer::kStagingBufferBytes);
  EXPECT_EQ("tail", outcome.table.records[301].printableName());
}

// Once the first batch fills the staging buffer, records are written straight into the output
// block, which grows under them: the record under way at that moment (the buffer fills in its
// head, its name or one of its blocks, as the first rule's name shifts the rest), records
// ending anywhere in the block's room, and records near the largest a name allows. Each record
// holds exactly the bytes it has when its rule is imported alone, in a table of one batch.
TEST(Importer, RecordsWrittenIntoTheGrowingBlockAreAsWhenImportedAlone) {
  const char* const kBodies[] = {
      "color: red",
      ("margin: 1pt 2pt 3pt 4pt; font: italic bold 11pt/13pt Arial; text-align: center; "
       "text-indent: 2em; list-style: lower-roman inside; text-decoration: underline"),
      ("display: table-cell; border: 1pt solid red; padding: 2pt; width: 50%; height: 2em; "
       "position: absolute; top: 1pt; right: 2pt; bottom: 3pt; left: 4pt; z-index: 3"),
      "font-weight: bold; background-color: #abc; border-left: thick double blue",
  };
  for (const std::size_t shift : {1, 40, 97, 151, 230, 333}) {
    SCOPED_TRACE("first name of " + std::to_string(shift));
    std::vector<std::string> rules;
    rules.push_back(std::string(shift, 'f') + " { color: blue }");
    for (int i = 0; i < 600; ++i) {
      std::string selector = "p.r" + std::to_string(i) + std::string((i * 37) % 23, 'x');
      if (i % 300 == 299) selector = std::string(32700 + i / 100, 'g');  // the largest names
      rules.push_back(selector + " { " + kBodies[i % std::size(kBodies)] + " }");
    }
    std::string css;
    for (const std::string& rule : rules) css += rule + "\n";
    const ImportOutcome outcome = importText(css);
    ASSERT_EQ(0, outcome.result);
    ASSERT_EQ("", outcome.fault);
    ASSERT_EQ(rules.size(), outcome.table.records.size());
    EXPECT_EQ(outcome.table.header.totalSize, outcome.blockSize);
    EXPECT_GT(outcome.table.header.totalSize, 4 * Importer::kStagingBufferBytes);
    for (std::size_t i = 0; i < rules.size(); ++i) {
      SCOPED_TRACE("rule " + std::to_string(i));
      const ImportOutcome alone = importText(rules[i]);
      ASSERT_EQ(0, alone.result);
      ASSERT_EQ(1u, alone.table.records.size());
      ASSERT_EQ(alone.table.records[0].bytes, outcome.table.records[i].bytes);
    }
  }
}

// The room of the output block is judged once from the first batch; a table that outgrows it
// grows on, one that stays below it is cut to its size, and either way every record is as when
// its rule is imported alone.
TEST(Importer, TablesLargerAndSmallerThanTheirFirstBatchPromises) {
  for (const bool largeFirst : {false, true}) {
    SCOPED_TRACE(largeFirst ? "large records first" : "small records first");
    const std::vector<std::string> rules = skewedRules(largeFirst);
    const ImportOutcome outcome = importText(joinRules(rules));
    ASSERT_EQ(0, outcome.result);
    ASSERT_EQ("", outcome.fault);
    ASSERT_EQ(rules.size(), outcome.table.records.size());
    EXPECT_EQ(outcome.table.header.totalSize, outcome.blockSize);
    EXPECT_EQ(outcome.table.header.totalSize, outcome.bytes.size());
    // The large records are some four times the small ones, wherever they stand.
    const auto& records = outcome.table.records;
    const std::size_t smallSize = records[largeFirst ? rules.size() - 1 : 0].bytes.size();
    const std::size_t largeSize = records[largeFirst ? 0 : rules.size() - 1].bytes.size();
    EXPECT_GT(largeSize, 3 * smallSize);
    for (std::size_t i = 0; i < rules.size(); ++i) {
      SCOPED_TRACE("rule " + std::to_string(i));
      const ImportOutcome alone = importText(rules[i]);
      ASSERT_EQ(0, alone.result);
      ASSERT_EQ(1u, alone.table.records.size());
      ASSERT_EQ(alone.table.records[0].bytes, records[i].bytes);
    }
  }
}

// The room judged from the first batch: enough for texts like those already written, an
// eighth over, and never more than twice the smallest table the texts left can make.
TEST(Importer, OutputRoomJudgedFromTheFirstBatch) {
  constexpr std::uint64_t kHeader = kImportHeaderBytes;
  const struct {
    std::uint64_t perText;  // bytes of each record, written and to come
    std::uint64_t textsDone;
    std::uint64_t textsLeft;
  } kCases[] = {
      {kRecordHeadBytes + 20, 200, 1},       {kRecordHeadBytes + 20, 200, 5000},
      {kRecordHeadBytes + 300, 60, 100000},  {kRecordHeadBytes, 233, 7},
      {3 * kRecordHeadBytes, 77, 123457},    {2 * kRecordHeadBytes + 1, 31, 999},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.perText) + " bytes, " + std::to_string(c.textsDone) + " + " +
                 std::to_string(c.textsLeft) + " texts");
    const std::uint64_t written = kHeader + c.perText * c.textsDone;
    const std::uint64_t final = written + c.perText * c.textsLeft;
    const std::uint64_t smallest = written + c.textsLeft * kRecordHeadBytes;
    const std::uint64_t room = Importer::outputEstimate(written, c.textsDone, c.textsLeft);
    // Records of more than twice a head's size outgrow the room, and the block grows on.
    EXPECT_GE(room, std::min(final, 2 * smallest));
    EXPECT_LE(room, final + final / 8 + c.textsLeft);
    EXPECT_LE(room, 2 * smallest);
  }

  // First records far larger than the rest: the room stays within twice the smallest table.
  const std::uint64_t written = kHeader + 60 * 1000;
  const std::uint64_t smallest = written + 50000 * kRecordHeadBytes;
  EXPECT_EQ(2 * smallest, Importer::outputEstimate(written, 60, 50000));
  // Beyond what the header's total size can count, the room stops at its largest value.
  EXPECT_EQ(0xFFFFFFFFu, Importer::outputEstimate(written, 60, 0x10000000));
}

}  // namespace
}  // namespace kqcss
