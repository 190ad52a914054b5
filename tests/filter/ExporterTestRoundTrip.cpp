// The round trip: import each corpus style sheet, export its records, import that text again,
// and compare the two tables where an export keeps what an import made.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "filter/ExporterTestSupport.h"
#include "support/Corpus.h"
#include "support/ImportDocument.h"

namespace kqcss {
namespace {

using test::exportToMemory;
using test::MemoryExport;
using test::ScopedGlobal;

struct Record {
  StyleRecordHead head{};
  std::u16string name;  // up to the zero unit
  std::vector<std::uint8_t> bytes;
};

struct ImportedTable {
  std::uint16_t code = 0xFFFF;
  std::vector<std::uint8_t> block;
  std::vector<Record> records;
};

ImportedTable importCss(std::string text) {
  text.append(2, '\0');  // ends ANSI and UTF-16 text alike
  ImportedTable table;
  HGLOBAL handle = nullptr;
  table.code = KQ_Import(nullptr, nullptr, text.data(), &handle, nullptr, nullptr);
  ScopedGlobal owned(handle);
  if (table.code != 0) return table;
  std::vector<std::uint8_t> all = owned.contents();
  std::uint32_t total = loadAt<std::uint32_t>(all.data(), 0);
  std::uint32_t count = loadAt<std::uint32_t>(all.data(), 8);
  EXPECT_LE(total, all.size());
  table.block.assign(all.begin(), all.begin() + total);
  std::size_t at = kImportHeaderBytes;
  for (std::uint32_t i = 0; i < count; ++i) {
    Record r;
    std::memcpy(&r.head, table.block.data() + at, kRecordHeadBytes);
    for (std::size_t u = 0; u < r.head.nameSize / 2u; ++u) {
      auto unit = loadAt<char16_t>(table.block.data(), at + kRecordHeadBytes + 2 * u);
      if (unit == 0) break;
      r.name.push_back(unit);
    }
    r.bytes.assign(table.block.begin() + at, table.block.begin() + at + r.head.length);
    table.records.push_back(std::move(r));
    at += r.head.length;
  }
  return table;
}

// An import block of the given records.
std::vector<std::uint8_t> importBlockOf(const std::vector<const Record*>& records) {
  std::vector<std::uint8_t> block(kImportHeaderBytes, 0);
  for (const Record* r : records) block.insert(block.end(), r->bytes.begin(), r->bytes.end());
  storeAt<std::uint32_t>(block.data(), 0, static_cast<std::uint32_t>(block.size()));
  storeAt<std::uint32_t>(block.data(), 4, kImportHeaderBytes);
  storeAt<std::uint32_t>(block.data(), 8, static_cast<std::uint32_t>(records.size()));
  return block;
}

bool cannotBeSelector(const std::u16string& name) {
  return name.find_first_of(u"#{}/@\\") != std::u16string::npos;
}

std::u16string exportedName(std::u16string name) {
  for (char16_t& unit : name) {
    if (unit == u' ') unit = u'_';
  }
  return name;
}

bool isBody(const std::u16string& name) {
  if (name.size() != 4) return false;
  std::u16string lower;
  for (char16_t unit : name) lower += unit >= u'A' && unit <= u'Z' ? unit + 32 : unit;
  return lower == u"body";
}

std::string faceOf(const StyleRecordHead& h) {
  return std::string(h.faceName, strnlen(h.faceName, sizeof h.faceName));
}

// What survives an export and a second import: the alignment and page breaks, margins, the
// first-line indent, line spacing, the list type and bullet of paragraph styles, and the
// character attributes a style writes. What does not: the style kind (the export writes no
// display, so character styles come back as paragraph styles), the attribute blocks (only head
// fields are exported), a frame (its border and padding come back as a table cell's), the
// widow and orphan counts (the import always writes one), and the margins and first-line indent
// of the body style, which the export leaves out.
void compareRecords(const Record& first, const Record& second) {
  const StyleRecordHead& a = first.head;
  const StyleRecordHead& b = second.head;
  bool paragraph = a.kind == kKindParagraph;
  auto sets = [&](std::uint32_t flag) { return paragraph || (a.attrFlags & flag) != 0; };

  if (paragraph) {
    EXPECT_EQ(a.paraFlags & 0xC019, b.paraFlags & 0xC019) << "alignment and page breaks";
    if (!isBody(first.name)) {
      EXPECT_EQ(int{a.leftIndent}, int{b.leftIndent});
      EXPECT_EQ(int{a.rightIndent}, int{b.rightIndent});
      EXPECT_EQ(int{a.spaceBefore}, int{b.spaceBefore});
      EXPECT_EQ(int{a.spaceAfter}, int{b.spaceAfter});
      bool cell = (a.frameFlags & 0xF) != 0;
      if (a.listType == listtype::kNone && !cell) {
        EXPECT_EQ(int{a.firstIndent}, int{b.firstIndent});
      }
    }
    EXPECT_EQ(int{a.lineSpacing}, int{b.lineSpacing});
    if (a.listType != listtype::kNone) {
      bool numbered = a.listType >= listtype::kDecimal && a.listType <= listtype::kLowerRoman;
      EXPECT_EQ(numbered ? int{a.listType} : int{listtype::kBullet}, int{b.listType});
      if (!numbered) {
        int bullet = a.bullet == 0x6F || a.bullet == 0x7F ? a.bullet : 0xB7;
        EXPECT_EQ(bullet, int{b.bullet});
      }
    }
  }
  if (sets(attr::kFaceName) && !faceOf(a).empty()) {
    EXPECT_EQ(faceOf(a), faceOf(b));
  }
  if (sets(attr::kFontSize) && a.fontSize != 0) {
    EXPECT_EQ(int{a.fontSize}, int{b.fontSize});
  }
  if (sets(attr::kFontWeight) && a.fontWeight != 0) {
    EXPECT_EQ(a.fontWeight == 700 ? 700 : 400, int{b.fontWeight});
  }
  if (sets(attr::kItalic)) {
    EXPECT_EQ(a.italic != 0, b.italic != 0);
  }
  if (sets(attr::kUnderline)) {
    EXPECT_EQ(a.underline != 0, b.underline != 0);
  }
  if (sets(attr::kStrikeOut)) {
    EXPECT_EQ(a.strikeOut != 0, b.strikeOut != 0);
  }
  if (sets(attr::kTextColor) && a.textColor != kTextColorNotSet) {
    EXPECT_EQ(std::uint32_t{a.textColor}, std::uint32_t{b.textColor});
  }
  if (sets(attr::kBackColor) && a.backColor != kBackColorNotSet && a.backColor != kBackColorNone) {
    EXPECT_EQ(std::uint32_t{a.backColor}, std::uint32_t{b.backColor});
  }
}

TEST(ExporterRoundTrip, CorpusStyleSheetsSurviveExportAndImport) {
  const std::vector<std::filesystem::path> files = test::corpusSheets();
  ASSERT_FALSE(files.empty()) << "no style sheets in " << test::corpusPlaces();
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    ImportedTable first = importCss(test::readBytes(path));
    ASSERT_EQ(0, first.code);

    // A name that cannot be a selector ends the whole export; the rest is exported without it.
    bool refused = false;
    std::vector<const Record*> kept;
    for (const Record& r : first.records) {
      bool exported =
          (r.head.kind == kKindParagraph || r.head.kind == kKindCharacter) && !r.name.empty();
      if (cannotBeSelector(r.name)) {
        refused = refused || exported;
        continue;
      }
      kept.push_back(&r);
    }
    if (refused) {
      EXPECT_EQ(
          11, exportToMemory(test::documentFromImportBlock(first.block.data(), first.block.size()))
                  .code);
    }
    std::vector<std::uint8_t> keptBlock = importBlockOf(kept);
    std::vector<std::uint8_t> document =
        test::documentFromImportBlock(keptBlock.data(), keptBlock.size());
    ASSERT_FALSE(document.empty());
    MemoryExport css = exportToMemory(document);
    ASSERT_EQ(0, css.code);
    ASSERT_FALSE(css.text.empty());

    ImportedTable second = importCss(css.text);
    ASSERT_EQ(0, second.code);
    std::map<std::u16string, const Record*> byName;
    for (const Record& r : second.records) byName[r.name] = &r;
    // Names that meet once blanks are underscores cannot be told apart on the way back.
    std::map<std::u16string, int> uses;
    for (const Record* r : kept) ++uses[exportedName(r->name)];

    int compared = 0;
    for (const Record* r : kept) {
      if (r->head.kind != kKindParagraph && r->head.kind != kKindCharacter) continue;
      if (r->name.empty() || uses[exportedName(r->name)] != 1) continue;
      auto found = byName.find(exportedName(r->name));
      if (r->head.kind == kKindParagraph) {
        EXPECT_NE(byName.end(), found) << testing::PrintToString(r->name);
      }
      if (found == byName.end()) continue;
      SCOPED_TRACE(testing::PrintToString(r->name));
      compareRecords(*r, *found->second);
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

}  // namespace
}  // namespace kqcss
