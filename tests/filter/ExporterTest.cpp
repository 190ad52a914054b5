// KQ_Export: the document checks, both walks, the choice of records, the whole text in memory
// and file mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "filter/ExporterTestSupport.h"

namespace kqcss {
namespace {

using test::DocumentBuilder;
using test::exportToFile;
using test::exportToMemory;
using test::MemoryExport;
using test::ScopedGlobal;
using test::TestRecord;

// A character style that writes one short rule: "name {\r\n\tfont-style: italic;\r\n}\r\n".
TestRecord italic(std::u16string_view name) {
  TestRecord r = TestRecord::character(name);
  r.head.attrFlags = attr::kItalic;
  r.head.italic = 1;
  return r;
}

std::string italicRule(const std::string& selector) {
  return selector + " {\r\n\tfont-style: italic;\r\n}\r\n";
}

DocumentBuilder oneStyle() { return DocumentBuilder().add(italic(u"x")); }

std::string golden(const char* name) {
  std::ifstream in(std::string(KQCSS_GOLDEN_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The styles of tests/golden/export-styles.css: a host default, a heading and its child, a
// character style, body and a child of body, a skipped kind, a style with nothing to write
// and a list.
DocumentBuilder& addGoldenStyles(DocumentBuilder& builder) {
  TestRecord normal = TestRecord::paragraph(u"[NORMAL]").face("Arial");
  normal.head.fontSize = -240;

  TestRecord h1 = TestRecord::paragraph(u"Heading 1").face("Arial").parent(1);
  h1.head.fontSize = -320;
  h1.head.fontWeight = 700;
  h1.head.spaceBefore = 240;
  h1.head.spaceAfter = 120;
  h1.head.textColor = 0x00800000;

  TestRecord h2 = h1;
  h2.name = u"Heading 2";
  h2.head.parent = 2;
  h2.head.fontSize = -280;
  h2.head.italic = 1;

  TestRecord emphasis = TestRecord::character(u"Emphasis").face("It's Mono");
  emphasis.head.attrFlags = emphasis.head.attrFlags | attr::kItalic | attr::kTextColor;
  emphasis.head.italic = 1;
  emphasis.head.textColor = 0x000000FF;

  TestRecord body = TestRecord::paragraph(u"body").face("Times New Roman");
  body.head.fontSize = -240;
  body.head.lineSpacing = 100;

  TestRecord quote = TestRecord::paragraph(u"Quote").face("Times New Roman").parent(5);
  quote.head.paraFlags = 0xC000;
  quote.head.leftIndent = 720;
  quote.head.rightIndent = 720;
  quote.head.frameFlags = 0x2F;
  quote.head.frameWidth = 15;
  quote.head.frameDistance = 60;
  quote.head.backColor = 0x00EEEEEE;

  TestRecord hidden = TestRecord::ofKind(0, u"Hidden").face("Arial");
  TestRecord empty = TestRecord::character(u"Empty");
  empty.head.italic = 1;

  TestRecord list = TestRecord::paragraph(u"List.Item");
  list.head.listType = 2;
  list.head.bullet = 0x6F;
  list.head.firstIndent = -360;
  list.head.underline = 1;
  list.blocks = {16, 0, 0, 0, 1, 0, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0};  // display: list-item

  return builder.add(normal)
      .add(h1)
      .add(h2)
      .add(emphasis)
      .add(body)
      .add(quote)
      .add(hidden)
      .add(empty)
      .add(list);
}

TEST(Exporter, WritesTheGoldenTextThroughEitherWalk) {
  std::string expected = golden("export-styles.css");
  ASSERT_FALSE(expected.empty());

  DocumentBuilder chunks;
  chunks.addChunk(1, 0).addChunk(3, 17).addChunk(200, 1000);
  MemoryExport viaChunks = exportToMemory(addGoldenStyles(chunks));
  EXPECT_EQ(0, viaChunks.code);
  EXPECT_EQ(expected, viaChunks.text);
  EXPECT_EQ(static_cast<std::int32_t>(expected.size()), viaChunks.count);

  // Entries take over from the chunk list, whatever the chunks hold.
  DocumentBuilder entries;
  entries.addChunk(1, 0, 7).addEntry(0).addEntry(64).addEntry(3);
  MemoryExport viaEntries = exportToMemory(addGoldenStyles(entries));
  EXPECT_EQ(0, viaEntries.code);
  EXPECT_EQ(expected, viaEntries.text);
}

TEST(Exporter, MemoryModeEndsTheTextWithOneZeroByte) {
  MemoryExport result = exportToMemory(oneStyle());
  ASSERT_EQ(0, result.code);
  EXPECT_EQ(italicRule("x"), result.text);
  EXPECT_EQ(result.text.size() + 1, result.blockBytes);
  EXPECT_TRUE(result.zeroEnded);
  EXPECT_EQ(static_cast<std::int32_t>(result.text.size()), result.count);
  EXPECT_FALSE(result.documentLocked);
}

// A text of some megabytes grows its block in a few large steps, sized from the rules written
// so far; whether the later rules are longer or shorter than the first, the host receives
// exactly the text and its zero byte.
TEST(Exporter, LongTextsInMemoryGetABlockOfTheirExactSize) {
  const struct {
    const char* shape;
    std::function<std::size_t(int)> nameLength;
  } kShapes[] = {
      {"even", [](int) { return std::size_t{150}; }},
      {"longer later", [](int i) { return i < 4000 ? std::size_t{4} : std::size_t{600}; }},
      {"shorter later", [](int i) { return i < 2000 ? std::size_t{900} : std::size_t{3}; }},
  };
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape.shape);
    DocumentBuilder builder;
    std::string expected;
    for (int i = 0; i < 8000; ++i) {
      std::string name = "s" + std::to_string(i);
      name.resize(std::max(name.size(), shape.nameLength(i)), 'n');
      builder.add(italic(std::u16string(name.begin(), name.end())));
      expected += italicRule(name);
    }
    MemoryExport result = exportToMemory(builder);
    ASSERT_EQ(0, result.code);
    EXPECT_GT(expected.size(), std::size_t{1} << 20);
    EXPECT_TRUE(result.text == expected);
    EXPECT_EQ(expected.size() + 1, result.blockBytes);
    EXPECT_TRUE(result.zeroEnded);
    EXPECT_EQ(static_cast<std::int32_t>(expected.size()), result.count);
  }
}

TEST(Exporter, TheHeaderDecidesBetweenOneAndTen) {
  const struct {
    const char* what;
    std::function<void(DocumentBuilder&)> change;
    std::uint16_t code;
  } kCases[] = {
      {"version 900", [](DocumentBuilder& b) { b.version(900); }, 0},
      {"version 2000", [](DocumentBuilder& b) { b.version(2000); }, 0},
      {"version 899", [](DocumentBuilder& b) { b.version(899); }, 1},
      {"version 0", [](DocumentBuilder& b) { b.version(0); }, 1},
      {"version 2001", [](DocumentBuilder& b) { b.version(2001); }, 10},
      {"version 65535", [](DocumentBuilder& b) { b.version(65535); }, 10},
      {"no chunks", [](DocumentBuilder& b) { b.chunkCountField(0); }, 1},
      {"no chunks, version 2001", [](DocumentBuilder& b) { b.chunkCountField(0).version(2001); },
       10},
      {"first chunk at 13", [](DocumentBuilder& b) { b.version(2000).firstChunkField(13); }, 1},
      {"first chunk at 0, version 2001",
       [](DocumentBuilder& b) { b.firstChunkField(0).version(2001); }, 10},
      {"first chunk after a gap", [](DocumentBuilder& b) { b.gapAfterHeader(50); }, 0},
      {"a chunk tag of 3", [](DocumentBuilder& b) { b.addChunk(1, 0, 3); }, 1},
      {"a chunk tag of 0", [](DocumentBuilder& b) { b.addChunk(1, 0).addChunk(2, 2, 0); }, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DocumentBuilder builder = oneStyle();
    c.change(builder);
    MemoryExport result = exportToMemory(builder);
    EXPECT_EQ(c.code, result.code);
    EXPECT_FALSE(result.documentLocked);
    if (c.code == 0) {
      EXPECT_EQ(italicRule("x"), result.text);
    } else {
      EXPECT_EQ(0u, result.blockBytes);
      EXPECT_EQ(-1, result.count);
    }
  }
}

TEST(Exporter, ChecksTheDocumentThenTheOutputThenWalks) {
  // Memory mode with no variable for the block: the header is judged before that, the chunks
  // after it.
  const struct {
    const char* what;
    std::vector<std::uint8_t> document;
    std::uint16_t code;
  } kCases[] = {
      {"14 bytes of version 2001",
       [] {
         std::vector<std::uint8_t> b = oneStyle().version(2001).bytes();
         b.resize(14);
         return b;
       }(),
       1},
      {"version 2001", oneStyle().version(2001).bytes(), 10},
      {"version 899", oneStyle().version(899).bytes(), 1},
      {"a chunk tag of 3", oneStyle().addChunk(1, 0, 3).bytes(), 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScopedGlobal doc = ScopedGlobal::holding(c.document);
    std::int32_t count = -1;
    EXPECT_EQ(c.code, KQ_Export(doc.get(), INVALID_HANDLE_VALUE, nullptr, nullptr, &count));
    EXPECT_EQ(-1, count);
  }

  // In file mode a refused header leaves the file alone; a bad chunk is found after the cut.
  test::FileExport newer = exportToFile(oneStyle().version(2001).bytes(), "KEEP-cut", 4);
  EXPECT_EQ(10, newer.code);
  EXPECT_EQ("KEEP-cut", newer.file);
  test::FileExport badChunk = exportToFile(oneStyle().addChunk(1, 0, 3).bytes(), "KEEP-cut", 4);
  EXPECT_EQ(1, badChunk.code);
  EXPECT_EQ("KEEP", badChunk.file);
  EXPECT_EQ(-1, badChunk.count);
}

TEST(Exporter, MissingOrTinyDocumentsAreBadInput) {
  HGLOBAL received = nullptr;
  std::int32_t count = -1;
  EXPECT_EQ(1, KQ_Export(nullptr, INVALID_HANDLE_VALUE, &received, nullptr, &count));

  // Fourteen bytes are a header and nothing else.
  std::vector<std::uint8_t> header = oneStyle().bytes();
  header.resize(14);
  EXPECT_EQ(1, exportToMemory(header).code);

  // An empty movable block cannot be locked.
  ScopedGlobal empty(GlobalAlloc(GMEM_MOVEABLE, 0));
  EXPECT_EQ(1, KQ_Export(empty.get(), INVALID_HANDLE_VALUE, &received, nullptr, &count));
  EXPECT_EQ(nullptr, received);
  EXPECT_EQ(-1, count);
}

TEST(Exporter, DocumentsWithoutATableGiveNoText) {
  const struct {
    const char* what;
    std::function<void(DocumentBuilder&)> change;
  } kCases[] = {
      {"section length 48", [](DocumentBuilder& b) { b.sectionLength(48); }},
      {"section length 0", [](DocumentBuilder& b) { b.sectionLength(0); }},
      {"record count 0", [](DocumentBuilder& b) { b.recordCountField(0); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DocumentBuilder builder = oneStyle();
    c.change(builder);
    MemoryExport result = exportToMemory(builder);
    EXPECT_EQ(0, result.code);
    EXPECT_EQ("", result.text);
    EXPECT_EQ(1u, result.blockBytes);
    EXPECT_TRUE(result.zeroEnded);
    EXPECT_EQ(0, result.count);
  }
  // A section length of 49 is a table, however short the section really is.
  MemoryExport short49 = exportToMemory(oneStyle().sectionLength(49));
  EXPECT_EQ(italicRule("x"), short49.text);
}

TEST(Exporter, TheTableHeadSizesLeadToTheFirstRecord) {
  MemoryExport result = exportToMemory(oneStyle().headSizes(34, 100, 7));
  EXPECT_EQ(0, result.code);
  EXPECT_EQ(italicRule("x"), result.text);
}

TEST(Exporter, SkipsOtherKindsAndEmptyNames) {
  TestRecord noName = italic(u"");
  TestRecord oneUnit = italic(u"y");
  EXPECT_EQ(4u, oneUnit.bytes()[246]);
  TestRecord sizeZero = italic(u"z");
  sizeZero.nameSize = 0;
  DocumentBuilder builder;
  for (std::uint16_t kind : {0, 3, 0xFFFF}) {
    TestRecord other = italic(u"other");
    other.head.kind = kind;
    builder.add(other);
  }
  TestRecord paragraphItalic = italic(u"p");
  paragraphItalic.head.kind = kKindParagraph;
  builder.add(noName).add(sizeZero).add(oneUnit).add(paragraphItalic);
  MemoryExport result = exportToMemory(builder);
  EXPECT_EQ(0, result.code);
  EXPECT_EQ(italicRule("y") +
                "p {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;"
                "\r\n\tfont-style: italic;\r\n}\r\n",
            result.text);
}

TEST(Exporter, LeavesOutOnlyTheFirstNormalStyle) {
  const struct {
    std::vector<std::u16string> names;
    std::vector<std::uint16_t> kinds;
    const char* expected;  // the selectors written, in order
  } kCases[] = {
      {{u"[normal]", u"[NORMAL]"}, {2, 2}, "[NORMAL]"},
      {{u"[NORMAL]", u"[Normal]", u"a"}, {2, 2, 2}, "[Normal] a"},
      {{u"a", u"[NoRmAl]", u"b"}, {2, 2, 2}, "a b"},
      // A style of another kind is skipped before its name is looked at.
      {{u"[NORMAL]", u"[NORMAL]", u"[NORMAL]"}, {0, 2, 2}, "[NORMAL]"},
      {{u"[NORMAL]x", u"[NORMA]", u"NORMAL"}, {2, 2, 2}, "[NORMAL]x [NORMA] NORMAL"},
      // The name ends at its zero unit, whatever the name size leaves behind it.
      {{std::u16string(u"[Normal]\0x", 10), u"[NORMAL]"}, {1, 2}, "[NORMAL]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    DocumentBuilder builder;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      TestRecord r = italic(c.names[i]);
      r.head.kind = c.kinds[i];
      builder.add(r);
    }
    MemoryExport result = exportToMemory(builder);
    ASSERT_EQ(0, result.code);
    std::string selectors;
    for (std::size_t at = 0; (at = result.text.find(" {", at)) != std::string::npos; at += 2) {
      std::size_t start = result.text.rfind('\n', at);
      start = start == std::string::npos ? 0 : start + 1;
      if (!selectors.empty()) selectors += ' ';
      selectors += result.text.substr(start, at - start);
    }
    EXPECT_EQ(c.expected, selectors);
  }
}

TEST(Exporter, StylesAreWrittenAsReducedAgainstTheirParents) {
  TestRecord root = TestRecord::paragraph(u"root");
  root.head.fontSize = -200;
  TestRecord base = TestRecord::paragraph(u"Base").face("Arial");
  base.head.fontSize = -240;
  base.head.textColor = 0x000000FF;
  base.head.backColor = 0x00EEEEEE;
  base.head.listType = listtype::kBullet;
  base.head.firstIndent = -360;
  // Sharing the face, size and colours with Base leaves a character style nothing to say.
  TestRecord same = TestRecord::character(u"Same").face("Arial").parent(2);
  same.head.attrFlags = same.head.attrFlags | attr::kFontSize | attr::kTextColor | attr::kBackColor;
  same.head.fontSize = -240;
  same.head.textColor = 0x000000FF;
  same.head.backColor = 0x00EEEEEE;
  // A paragraph style still writes its reset text colour (black), its reset indent and, with
  // the list reset to none, a first-line indent instead of the list rows.
  TestRecord child = base;
  child.name = u"Child";
  child.head.parent = 2;
  // Skipped records still serve as parents, as they are stored.
  TestRecord hidden = TestRecord::ofKind(0, u"Hidden");
  hidden.head.fontSize = -240;
  TestRecord ofHidden = TestRecord::character(u"OfHidden").parent(5);
  ofHidden.head.attrFlags = attr::kFontSize;
  ofHidden.head.fontSize = -240;
  TestRecord normal = TestRecord::paragraph(u"[NORMAL]");
  normal.head.fontSize = -280;
  TestRecord ofNormal = TestRecord::character(u"OfNormal").parent(7);
  ofNormal.head.attrFlags = attr::kFontSize;
  ofNormal.head.fontSize = -280;

  MemoryExport result = exportToMemory(DocumentBuilder()
                                           .add(root)
                                           .add(base)
                                           .add(same)
                                           .add(child)
                                           .add(hidden)
                                           .add(ofHidden)
                                           .add(normal)
                                           .add(ofNormal));
  ASSERT_EQ(0, result.code);
  EXPECT_EQ(
      "root {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;"
      "\r\n\tfont-size: 10pt;\r\n\tfont-style: normal;\r\n}\r\n"
      "Base {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;"
      "\r\n\tlist-style-type: disc;\r\n\tlist-style-position: outside;"
      "\r\n\tfont-family: 'Arial';\r\n\tfont-size: 12pt;\r\n\tfont-style: normal;"
      "\r\n\tcolor: #FF0000;\r\n\tbackground-color: #EEEEEE;\r\n}\r\n"
      "Child {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;"
      "\r\n\tfont-style: normal;\r\n\tcolor: #000000;\r\n}\r\n",
      result.text);
}

TEST(Exporter, AParentIsSeenAsReducedWhenEarlierAndAsStoredWhenLaterOrItself) {
  // A, B, C share a face: B loses it against A; C keeps it, since B's is empty by then, also
  // with unrelated styles between them. Later shares Late's face and size but Late comes
  // after it, as stored; Self names itself and loses all it would compare.
  auto withFace = [](std::u16string name, std::int16_t parent) {
    TestRecord r = TestRecord::character(std::move(name)).face("Arial").parent(parent);
    r.head.attrFlags = r.head.attrFlags | attr::kItalic;
    r.head.italic = 1;
    return r;
  };
  TestRecord root = TestRecord::paragraph(u"root");
  TestRecord a = withFace(u"A", 1);
  TestRecord b = withFace(u"B", 2);
  TestRecord c = withFace(u"C", 3);
  TestRecord later = withFace(u"Later", 8);
  later.head.italic = 0;  // differs from Late's, so it stays
  TestRecord late = withFace(u"Late", 1);
  TestRecord self = withFace(u"Self", 7);
  MemoryExport result = exportToMemory(DocumentBuilder()
                                           .add(root)
                                           .add(a)
                                           .add(italic(u"between"))
                                           .add(b)
                                           .add(c)
                                           .add(later)
                                           .add(self)
                                           .add(late));
  ASSERT_EQ(0, result.code);
  EXPECT_EQ(
      "root {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;"
      "\r\n\tfont-style: normal;\r\n}\r\n"
      "A {\r\n\tfont-family: 'Arial';\r\n\tfont-style: italic;\r\n}\r\n"
      "between {\r\n\tfont-style: italic;\r\n}\r\n"
      "C {\r\n\tfont-family: 'Arial';\r\n}\r\n"
      "Later {\r\n\tfont-style: normal;\r\n}\r\n"
      "Late {\r\n\tfont-family: 'Arial';\r\n\tfont-style: italic;\r\n}\r\n",
      result.text);
}

TEST(Exporter, ARefusedNameEndsTheExportWithNothingHandedOver) {
  DocumentBuilder builder = oneStyle();
  builder.add(italic(u"#id")).add(italic(u"later"));
  MemoryExport result = exportToMemory(builder);
  EXPECT_EQ(11, result.code);
  EXPECT_EQ(0u, result.blockBytes);
  EXPECT_EQ(-1, result.count);
  EXPECT_FALSE(result.documentLocked);
}

TEST(Exporter, ALongTextArrivesWholeInABlockOfExactlyItsSize) {
  // The block grows ahead of the text by what the rules so far foretell; rules that grow
  // longer later, or styles at the end with nothing to write, must still give the exact text
  // in a block of its size and its zero byte.
  auto named = [](char letter, std::size_t length, int i) {
    return std::string(length, letter) + std::to_string(i);
  };
  const struct {
    const char* what;
    int shortFirst, longThen, silentLast;
  } kCases[] = {
      {"short rules, then long ones", 2000, 400, 0},
      {"long rules, then styles with nothing to write", 0, 400, 4000},
      {"rules alike throughout", 5000, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DocumentBuilder builder;
    std::string expected;
    for (int i = 0; i < c.shortFirst; ++i) {
      std::string name = named('s', 1, i);
      builder.add(italic(std::u16string(name.begin(), name.end())));
      expected += italicRule(name);
    }
    for (int i = 0; i < c.longThen; ++i) {
      std::string name = named('L', 600, i);
      builder.add(italic(std::u16string(name.begin(), name.end())));
      expected += italicRule(name);
    }
    for (int i = 0; i < c.silentLast; ++i) {
      std::string name = named('q', 1, i);
      builder.add(TestRecord::character(std::u16string(name.begin(), name.end())));
    }
    ASSERT_GT(expected.size(), 128u * 1024);

    MemoryExport memory = exportToMemory(builder);
    ASSERT_EQ(0, memory.code);
    EXPECT_EQ(expected, memory.text);
    EXPECT_EQ(static_cast<std::int32_t>(expected.size()), memory.count);
    EXPECT_EQ(expected.size() + 1, memory.blockBytes);
    EXPECT_TRUE(memory.zeroEnded);
  }
}

TEST(Exporter, TextLongerThanTheBufferArrivesWhole) {
  // Many rules across several flushes, and one selector longer than the whole buffer.
  DocumentBuilder builder;
  std::string expected;
  for (int i = 0; i < 400; ++i) {
    std::string name = "style" + std::to_string(i);
    builder.add(italic(std::u16string(name.begin(), name.end())));
    expected += italicRule(name);
  }
  std::string longName(9000, 'L');
  builder.add(italic(std::u16string(longName.begin(), longName.end())));
  expected += italicRule(longName);
  builder.add(italic(u"after"));
  expected += italicRule("after");

  MemoryExport memory = exportToMemory(builder);
  EXPECT_EQ(0, memory.code);
  EXPECT_EQ(expected, memory.text);
  EXPECT_EQ(static_cast<std::int32_t>(expected.size()), memory.count);

  test::FileExport file = exportToFile(builder.bytes());
  EXPECT_EQ(0, file.code);
  EXPECT_EQ(expected, file.file);
}

TEST(Exporter, FileModeWritesAtThePositionAfterCuttingThere) {
  test::FileExport result = exportToFile(oneStyle().bytes(), "KEEP-and-cut-this", 4);
  ASSERT_EQ(0, result.code);
  EXPECT_EQ("KEEP" + italicRule("x"), result.file);
  EXPECT_EQ(static_cast<std::int32_t>(italicRule("x").size()), result.count);
  EXPECT_FALSE(result.handleTouched);

  // No text still cuts the file.
  test::FileExport none = exportToFile(oneStyle().sectionLength(10).bytes(), "KEEP-cut", 4);
  EXPECT_EQ(0, none.code);
  EXPECT_EQ("KEEP", none.file);
  EXPECT_EQ(0, none.count);
}

TEST(Exporter, FileModeFailuresLeaveTheCountAlone) {
  std::vector<std::uint8_t> refused = oneStyle().add(italic(u"a/b")).bytes();
  test::FileExport result = exportToFile(refused, "KEEP-cut", 4);
  EXPECT_EQ(11, result.code);
  EXPECT_EQ(-1, result.count);
  // Every record is converted before any text is written: the cut stays, the first rule does not.
  EXPECT_EQ("KEEP", result.file);

  // A handle that is no file cannot be cut.
  ScopedGlobal doc = ScopedGlobal::holding(oneStyle().bytes());
  std::int32_t count = -1;
  HANDLE notAFile = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x7FFF0000));
  EXPECT_EQ(5, KQ_Export(doc.get(), notAFile, nullptr, nullptr, &count));
  EXPECT_EQ(-1, count);
}

// Read-only data: the export must find it unwritable.
const std::int32_t kReadOnly[4] = {1, 2, 3, 4};

TEST(Exporter, TheHostsPointersAreProbed) {
  ScopedGlobal doc = ScopedGlobal::holding(oneStyle().bytes());
  std::int32_t count = -1;
  EXPECT_EQ(5, KQ_Export(doc.get(), INVALID_HANDLE_VALUE, nullptr, nullptr, &count));
  auto* readOnlyHandle = const_cast<void**>(reinterpret_cast<void* const*>(kReadOnly));
  EXPECT_EQ(5, KQ_Export(doc.get(), INVALID_HANDLE_VALUE, readOnlyHandle, nullptr, &count));
  EXPECT_EQ(-1, count);

  // An unwritable count is skipped; an unreadable host block is dropped.
  HGLOBAL received = nullptr;
  auto* readOnlyCount = const_cast<std::int32_t*>(kReadOnly);
  const void* unreadable = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(16));
  EXPECT_EQ(0, KQ_Export(doc.get(), INVALID_HANDLE_VALUE, &received, unreadable, readOnlyCount));
  ScopedGlobal owned(received);
  EXPECT_NE(nullptr, received);
  EXPECT_EQ(1, kReadOnly[0]);
  // No count asked for.
  HGLOBAL again = nullptr;
  EXPECT_EQ(0, KQ_Export(doc.get(), INVALID_HANDLE_VALUE, &again, nullptr, nullptr));
  ScopedGlobal ownedAgain(again);
  EXPECT_NE(nullptr, again);

  std::vector<std::uint8_t> hostBlock(514, 0);
  MemoryExport withHost = exportToMemory(oneStyle().bytes(), hostBlock.data());
  EXPECT_EQ(italicRule("x"), withHost.text);
}

}  // namespace
}  // namespace kqcss
