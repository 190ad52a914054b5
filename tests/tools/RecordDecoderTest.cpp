// Decoding hand-made style records: head fields by their flags, attribute blocks by kind, and
// records whose name or blocks do not fit.
#include "kqcss/RecordDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "kqcss/DumpWriter.h"
#include "kqcss/StyleTable.h"
#include "TableBuilder.h"

namespace kqcss::tool {
namespace {

using testing::importBlock;
using testing::RecordBuilder;

// The text dump, made both ways: from every record decoded first, and record by record as the
// tool makes it. The two must agree, and fail alike: "layout error" when they fail.
std::string dumpTextOf(Bytes bytes) {
  std::string whole;
  // Each route has its own try block, so one failing while the other succeeds shows up as a
  // mismatch instead of ending the comparison early.
  try {
    std::ostringstream out;
    writeDumpText(out, readDump(bytes, "t"));
    whole = out.str();
  } catch (const ToolError&) {
    whole = "layout error";
  }
  std::string streamed;
  try {
    std::ostringstream out;
    writeDumpText(out, bytes, "t");
    // Assigned only after the writer returns, so text written before a failure is dropped and both
    // sides compare as "layout error".
    streamed = out.str();
  } catch (const ToolError&) {
    streamed = "layout error";
  }
  EXPECT_EQ(whole, streamed);
  return whole;
}

// The text dump of one record, without the lines around it.
std::string dumpOf(const RecordBuilder& record) {
  ByteVector block = importBlock({record.bytes()});
  std::string text = dumpTextOf(block);
  // Settings are indented by two spaces, so the first newline followed by two spaces ends the
  // record's head line, and the +1 skips that newline. If the dump failed, find gives npos, npos +
  // 1 wraps to 0, and the whole "layout error" text comes back to be shown in the mismatch.
  return text.substr(text.find("\n  ") + 1);
}

TEST(RecordDecoder, HeadFieldsAppearByTheirFlagsWithUnits) {
  // Lengths are in twips, 20 to the point: 567 gives 28.35pt and 1 gives 0.05pt. Colours hold red
  // in the low byte, so 0x0080FF prints as #FF8000. Line spacing with bit 0x8000 set is an exact
  // length, 240 giving 12pt; without it the number is a percentage. In the word at 150, 0x8000
  // alone means a break before, but 0xC000 prints "none", so those two bits must be read together.
  const struct {
    const char* expected;
    std::function<void(RecordBuilder&)> setUp;
  } kCases[] = {
      {"  font size 12pt\n", [](RecordBuilder& r) { r.set<std::int16_t>(10, -240).attributes(0x2); }},
      {"  font size 12.5pt\n", [](RecordBuilder& r) { r.set<std::int16_t>(10, -250).attributes(0x2); }},
      {"  font weight bold (700)\n", [](RecordBuilder& r) { r.set<std::int16_t>(18, 700).attributes(0x4); }},
      {"  font weight 600\n", [](RecordBuilder& r) { r.set<std::int16_t>(18, 600).attributes(0x4); }},
      {"  italic yes\n  underline no\n  strike-out yes\n",
       [](RecordBuilder& r) { r.set<std::uint8_t>(20, 1).set<std::uint8_t>(22, 1).attributes(0x38); }},
      {"  text colour #FF8000\n", [](RecordBuilder& r) { r.set<std::uint32_t>(142, 0x0080FF).attributes(0x80); }},
      {"  text colour not set\n", [](RecordBuilder& r) { r.attributes(0x80); }},
      {"  background colour none\n",
       [](RecordBuilder& r) { r.set<std::uint32_t>(146, 0x80000000).attributes(0x100); }},
      {"  alignment centred\n", [](RecordBuilder& r) { r.set<std::uint16_t>(150, 0x8011).paragraph(0x1); }},
      {"  page breaks: no break inside, break before\n",
       [](RecordBuilder& r) { r.set<std::uint16_t>(150, 0x8011).paragraph(0x100000); }},
      {"  page breaks: no break after, 4 lines at a break, other bits 0x0002\n",
       [](RecordBuilder& r) { r.set<std::uint16_t>(150, 0x008A).paragraph(0x100000); }},
      {"  page breaks: none\n", [](RecordBuilder& r) { r.set<std::uint16_t>(150, 0xC000).paragraph(0x100000); }},
      {"  left indent 28.35pt\n", [](RecordBuilder& r) { r.set<std::int16_t>(152, 567).paragraph(0x2); }},
      {"  first-line indent -18pt\n", [](RecordBuilder& r) { r.set<std::int16_t>(156, -360).paragraph(0x8); }},
      {"  space before 0.05pt\n  space after 6pt\n",
       [](RecordBuilder& r) { r.set<std::int16_t>(158, 1).set<std::int16_t>(160, 120).paragraph(0x30); }},
      {"  line spacing exactly 12pt\n",
       [](RecordBuilder& r) { r.set<std::uint16_t>(162, 0x8000 | 240).paragraph(0x40); }},
      {"  line spacing 150%\n", [](RecordBuilder& r) { r.set<std::uint16_t>(162, 150).paragraph(0x40); }},
      {"  frame: left line, top line, double lines\n  frame width 0.75pt\n",
       [](RecordBuilder& r) {
         // 0x45 is 0x1, 0x4 and 0x40, which print as three names. The width of 15 twips is 0.75pt,
         // and the two paragraph flags in 0x180 bring out the two lines.
         r.set<std::uint16_t>(164, 0x45).set<std::uint16_t>(166, 15).paragraph(0x180);
       }},
      {"  list type decimal\n  list field A 360\n  list field B 7\n  bullet disc (0xB7)\n",
       [](RecordBuilder& r) {
         // Offset 216 holds a single byte, unlike the 16-bit fields before it; a wider read would
         // take in the byte that follows.
         r.set<std::uint16_t>(212, 3).set<std::uint16_t>(214, 360).set<std::uint8_t>(216, 7);
         // Four flags for the four expected lines; leaving one out would hide its field although
         // the value is stored.
         r.set<std::uint8_t>(225, 0xB7).paragraph(0x800 | 0x1000 | 0x40000 | 0x10000);
       }},
      {"  list field F 513\n  list field C 258\n  list field D 1027\n  list field E -2\n",
       [](RecordBuilder& r) {
         // The list fields at odd offsets are read unaligned.
         r.set<std::uint16_t>(217, 513).set<std::uint16_t>(219, 258).set<std::uint16_t>(223, 1027);
         // Field E is signed and must print as -2, not 65534. The values above have two different
         // bytes, 513 being 0x0201, so a swapped or shifted read would give another number.
         r.set<std::int16_t>(226, -2).paragraph(0x2000 | 0x80000 | 0x8000 | 0x20000);
       }},
      {"  other attribute flags 0x00000040\n", [](RecordBuilder& r) { r.attributes(0x40); }},
      {"  other paragraph attribute flags 0x00000400\n", [](RecordBuilder& r) { r.paragraph(0x400); }},
      // Set values whose flags are clear carry no setting.
      {"  no settings\n",
       [](RecordBuilder& r) { r.set<std::int16_t>(10, -240).set<std::int16_t>(152, 567); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    RecordBuilder record(u"p");
    c.setUp(record);
    // The whole text is compared, so an unexpected extra line fails a case just as a missing one
    // does.
    EXPECT_EQ(c.expected, dumpOf(record));
  }
}

TEST(RecordDecoder, FaceNameInBothForms) {
  RecordBuilder record(u"p");
  const char kAnsi[] = "Caf\xE9 Sans";
  // The ANSI name is at offset 28, one byte a character; the loop stops before the terminator.
  for (std::size_t i = 0; kAnsi[i] != 0; ++i) record.set<char>(28 + i, kAnsi[i]);
  const char16_t kWide[] = u"Caf\u00E9 Sans";
  for (std::size_t i = 0; kWide[i] != 0; ++i) record.set<char16_t>(76 + 2 * i, kWide[i]);
  // One flag covers both forms of the name.
  record.attributes(0x1);
  // The wide name is converted to UTF-8, while the ANSI byte 0xE9 is shown as an escape, so the
  // dump stays valid UTF-8.
  EXPECT_EQ("  face name Caf\xC3\xA9 Sans\n  ANSI face name Caf\\xE9 Sans\n", dumpOf(record));

  // All 32 bytes used: no terminator, and nothing read beyond them.
  RecordBuilder full(u"p");
  for (std::size_t i = 0; i < 32; ++i) full.set<char>(28 + i, 'A');
  for (std::size_t i = 0; i < 32; ++i) full.set<char16_t>(76 + 2 * i, u'W');
  // The ANSI field covers bytes 28 to 59 and the wide one 76 to 139. An X in the first byte after
  // each would appear in the output, or change it, if the reader ran on in search of a terminator.
  full.set<std::uint8_t>(60, 'X').set<std::uint8_t>(140, 'X').attributes(0x1);
  EXPECT_EQ("  face name " + std::string(32, 'W') + "\n  ANSI face name " + std::string(32, 'A') +
                "\n",
            dumpOf(full));
}

TEST(RecordDecoder, AttributeBlocksByKindWithTheirUnits) {
  // The arguments of block() are kind, value, payload form and payload. For lengths the value is
  // the unit: 4 is twips, 5 percent, 1 hundredths of an em, so 150 reads as 1.5em. Alpha values
  // are out of 255: 128 gives 50%. Unknown kinds, values and units keep their numbers, and a form
  // or size that does not suit the kind adds notes without failing the dump.
  const struct {
    const char* expected;
    std::function<void(RecordBuilder&)> setUp;
  } kCases[] = {
      {"  block display: block\n", [](RecordBuilder& r) { r.block(1, 7, 0); }},
      {"  block display: list-item\n", [](RecordBuilder& r) { r.block(1, 23, 0); }},
      {"  block display: class 99\n", [](RecordBuilder& r) { r.block(1, 99, 0); }},
      {"  block left margin: 12pt\n", [](RecordBuilder& r) { r.block(4, 4, 3, 240); }},
      {"  block bottom margin: -1.5pt\n", [](RecordBuilder& r) { r.block(7, 4, 3, -30); }},
      {"  block relative font size: 1.5em\n", [](RecordBuilder& r) { r.block(2, 1, 3, 150); }},
      {"  block relative font size: 120%\n", [](RecordBuilder& r) { r.block(2, 5, 3, 120); }},
      {"  block width: 50%\n", [](RecordBuilder& r) { r.block(9, 5, 3, 50); }},
      {"  block height: 7 (value type 9)\n", [](RecordBuilder& r) { r.block(18, 9, 3, 7); }},
      {"  block white space: pre\n", [](RecordBuilder& r) { r.block(8, 26, 0); }},
      {"  block position: absolute\n", [](RecordBuilder& r) { r.block(13, 30, 0); }},
      {"  block top offset: 1em\n", [](RecordBuilder& r) { r.block(14, 1, 3, 100); }},
      {"  block float: right\n", [](RecordBuilder& r) { r.block(19, 33, 0); }},
      {"  block page break after: always\n", [](RecordBuilder& r) { r.block(20, 35, 0); }},
      {"  block page break before: avoid\n", [](RecordBuilder& r) { r.block(21, 36, 0); }},
      {"  block stacking order: -3\n", [](RecordBuilder& r) { r.block(22, 0, 3, -3); }},
      {"  block opacity: 128 of 255 (50%)\n", [](RecordBuilder& r) { r.block(23, 0, 17, 128); }},
      {"  block colour alpha: 255 of 255 (100%)\n", [](RecordBuilder& r) { r.block(24, 0, 17, 255); }},
      {"  block direction: rtl\n", [](RecordBuilder& r) { r.block(25, 38, 0); }},
      {"  block direction: code 40\n", [](RecordBuilder& r) { r.block(25, 40, 0); }},
      {"  block kind 99: 5\n", [](RecordBuilder& r) { r.block(99, 1, 3, 5); }},
      {"  block left margin: no payload\n    note: payload form 0, 3 expected\n"
       "    note: size 16, 20 expected\n",
       [](RecordBuilder& r) { r.block(4, 4, 0); }},
      {"  block display: block\n    note: payload form 9 is not one the host uses\n"
       "    note: payload form 9, 0 expected\n",
       [](RecordBuilder& r) { r.block(1, 7, 9); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    RecordBuilder record(u"p");
    c.setUp(record);
    // Some expected texts include note lines; the others, by matching in full, show that a
    // well-formed block gets none.
    EXPECT_EQ(c.expected, dumpOf(record));
  }
}

TEST(RecordDecoder, TablePartOfACellStyle) {
  ByteVector block;
  // The head is four 32-bit fields: size, kind, value and payload form. The size must match the
  // 100 bytes built here, or the record is refused.
  appendLe<std::uint32_t>(block, 100);
  appendLe<std::uint32_t>(block, 1);
  appendLe<std::uint32_t>(block, 19);  // table cell
  appendLe<std::uint32_t>(block, 0);
  // Makes room for the 84-byte table part and zeroes it, so the stores below overwrite bytes that
  // already exist.
  block.resize(100, 0);
  // The frame lines are 16-bit twips, with the top one in the second place: 15 gives 0.75pt.
  storeLe<std::int16_t>(block, 16 + 2, 15);         // top frame line
  storeLe<std::uint16_t>(block, 16 + 8, 30);        // left padding
  // Red is the low byte here too, so 0xFF0000 prints as #0000FF.
  storeLe<std::uint32_t>(block, 16 + 16, 0xFF0000); // background, blue
  block[16 + 20] = 1;                               // middle
  // The line colours start at 32 in the table part and take four bytes each; the top one is again
  // the second.
  storeLe<std::uint32_t>(block, 16 + 32 + 4, 0x00FF00);  // top line colour
  // Five bits for the five names on the mask line and the five values after it. The mask decides
  // what is printed, so the zero fields without a bit do not appear.
  storeLe<std::uint32_t>(block, 16 + 80, 0x2 | 0x10 | 0x200 | 0x1000 | 0x2000);
  RecordBuilder record(u"td");
  record.rawBlock(block);
  EXPECT_EQ(
      "  block display: table-cell with a table part\n"
      "    table mask: top line, left padding, top line colour, background colour, vertical "
      "alignment\n"
      "    top frame line 0.75pt\n"
      "    left padding 1.5pt\n"
      "    top line colour #00FF00\n"
      "    background colour #0000FF\n"
      "    vertical alignment middle\n",
      dumpOf(record));
}

TEST(RecordDecoder, RefusesNamesAndBlocksThatDoNotFit) {
  // The block really has 16 bytes but gives its size as 8. A reader that trusted this would step
  // into the middle of the head for the next block.
  ByteVector shortBlock = {8, 0, 0, 0, 4, 0, 0, 0};
  shortBlock.resize(16, 0);
  ByteVector longBlock = shortBlock;
  // The same 16 bytes now claim 24, so only the check against the bytes left in the record can
  // catch it.
  storeLe<std::uint32_t>(longBlock, 0, 24);
  const struct {
    const char* what;
    ByteVector record;
    const char* message;
  } kCases[] = {
      {"name size past the end", RecordBuilder(u"abc").nameSize(10).bytes(), "name of 10 bytes"},
      {"block smaller than its head", RecordBuilder(u"p").rawBlock(shortBlock).bytes(),
       "size as 8 bytes, less than its 16-byte head"},
      {"block past the record", RecordBuilder(u"p").rawBlock(longBlock).bytes(),
       "size as 24 bytes, more than the 16 left"},
      {"bytes after the last block", RecordBuilder(u"p").block(1, 7, 0).rawBlock({1, 2, 3}).bytes(),
       "the last 3 bytes"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      // The record is decoded directly, with the position and byte offset it would have as the
      // first in an import block.
      decodeRecord(c.record, 1, 12);
      // Reached only when decodeRecord returns normally, which is itself the failure here.
      ADD_FAILURE() << "no ToolError";
    } catch (const ToolError& error) {
      EXPECT_EQ(1, error.status());
      // Only a fragment is matched, with its numbers: "abc" and its terminator take 8 bytes, so a
      // claimed name of 10 runs past the end of the record.
      EXPECT_NE(std::string::npos, std::string(error.what()).find(c.message)) << error.what();
    }
  }
}

TEST(RecordDecoder, NumberFormats) {
  EXPECT_EQ("0pt", formatTwips(0));
  EXPECT_EQ("28.35pt", formatTwips(567));
  // Whole points alone would lose the sign, since -7 / 20 is 0 in integer division; the minus must
  // survive a zero before the decimal point.
  EXPECT_EQ("-0.35pt", formatTwips(-7));
  EXPECT_EQ("1638.35pt", formatTwips(32767));
  // The lowest 16-bit value has no positive counterpart in 16 bits, so the sign has to be handled
  // in a wider type. The trailing zero of 1638.40 is dropped.
  EXPECT_EQ("-1638.4pt", formatTwips(-32768));
  EXPECT_EQ("#000000", formatColor(0));
  EXPECT_EQ("#563412", formatColor(0x123456));
  EXPECT_EQ("not a colour", formatColor(0xFFFFFFFF));
  // A value with something in its top byte is not plain red, green and blue, so it is shown as a
  // raw number.
  EXPECT_EQ("0x01000000", formatColor(0x01000000));
}

// Whatever the bytes, the dump either decodes them or says why not, the same both ways; it
// never reads outside them (AddressSanitizer watches this test).
TEST(RecordDecoder, ArbitraryBytesDecodeOrFailCleanly) {
  // The flags 0x1BF and 0x1FFBFF leave out 0x40 and 0x400, the bits that print as "other" flags,
  // so the damage below falls on a record with many decoded fields.
  ByteVector table = importBlock({
      RecordBuilder(u"h1").set<std::int16_t>(10, -240).attributes(0x1BF).paragraph(0x1FFBFF)
          .block(1, 7, 0).block(4, 4, 3, 240).block(23, 0, 17, 128).bytes(),
      RecordBuilder(u"td", 2).block(1, 19, 0).block(22, 0, 3, 5).bytes(),
  });
  for (std::size_t size = 0; size <= table.size(); ++size) {
    // A copy of exactly this size, so that reading past the cut leaves the allocation, where
    // AddressSanitizer can see it, instead of finding the rest of the table.
    ByteVector cut(table.begin(), table.begin() + static_cast<long>(size));
    // The result is not needed: dumpTextOf compares both routes itself, and an exception other
    // than ToolError escapes and fails the test.
    dumpTextOf(cut);
  }
  // A fixed seed makes a failing round repeat exactly, as the standard defines this generator's
  // sequence.
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    // A fresh copy each round keeps the damage to between one and four bytes; otherwise it would
    // build up until nearly all tables failed at the first check.
    ByteVector mutated = table;
    int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      std::size_t offset = random() % mutated.size();
      // Aim at the size fields often: they are what a bad table gets wrong.
      if (random() % 2 == 0) offset = std::vector<std::size_t>{0, 8, 12, 258, 262, 290, 292}[random() % 7];
      // The new byte may equal the old one, so a round can leave the table unchanged, which is a
      // valid case as well.
      if (offset < mutated.size()) mutated[offset] = static_cast<std::uint8_t>(random());
    }
    dumpTextOf(mutated);
  }
}

}  // namespace
}  // namespace kqcss::tool
