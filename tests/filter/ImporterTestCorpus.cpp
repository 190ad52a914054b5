// Real-world style sheets and a large generated one through KQ_Import: every table is
// consistent for the host's walk, record by record and block by block.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ImporterTestSupport.h"
#include "support/Corpus.h"

namespace kqcss {
namespace {

// The text as the host would hand it over: with its zero byte, or its zero unit.
std::vector<std::uint8_t> hostText(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  if (test::startsWithUtf16Mark(text)) bytes.push_back(0);
  return bytes;
}

std::vector<std::uint8_t> hostText(const std::filesystem::path& path) {
  return hostText(test::readBytes(path));
}

void expectConsistentTable(const ImportOutcome& outcome) {
  ASSERT_EQ(0, outcome.result);
  EXPECT_EQ("", outcome.fault);
  EXPECT_LE(outcome.table.header.totalSize, outcome.blockSize);
  std::set<std::u16string> names;
  for (const ImportedRecord& record : outcome.table.records) {
    EXPECT_TRUE(names.insert(record.name).second) << "second record " << record.printableName();
  }
}

TEST(ImporterCorpus, EveryFileImportsIntoAConsistentTable) {
  const std::vector<std::filesystem::path> files = test::corpusSheets();
  ASSERT_FALSE(files.empty()) << "no style sheets in " << test::corpusPlaces();
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::vector<std::uint8_t> text = hostText(path);
    const ImportOutcome outcome = importText(text.data());
    expectConsistentTable(outcome);
    EXPECT_GT(outcome.table.records.size(), 0u);
  }
}

// The UTF-16 copies of an ASCII sheet, in both byte orders, give the original's table byte for
// byte.
TEST(ImporterCorpus, Utf16CopiesGiveTheOriginalsTable) {
  const std::filesystem::path original = test::firstAsciiSheet();
  ASSERT_FALSE(original.empty()) << "no ASCII style sheet in " << test::corpusPlaces();
  SCOPED_TRACE(original.string());
  const std::string text = test::readBytes(original);
  const ImportOutcome expected = importText(hostText(text).data());
  ASSERT_EQ(0, expected.result);
  ASSERT_GT(expected.table.records.size(), 0u);
  for (const auto order : {test::Utf16Order::Little, test::Utf16Order::Big}) {
    const ImportOutcome outcome = importText(hostText(test::utf16Copy(text, order)).data());
    ASSERT_EQ(0, outcome.result) << (order == test::Utf16Order::Big ? "big" : "little") << " endian";
    EXPECT_EQ(expected.bytes, outcome.bytes);
  }
}

// Thousands of records, each with many blocks of every size, tables among them: every block
// chain ends exactly at its record's length and the records exactly at the total size.
TEST(ImporterCorpus, BlockChainsOfALargeImport) {
  const char* const kBodies[] = {
      ("display: table-cell; border: 1pt solid red; padding: 2pt; margin: 1pt 2pt; width: 50%; "
       "height: 2em; position: absolute; top: 1pt; right: 2pt; bottom: 3pt; left: 4pt; "
       "float: left; white-space: pre; font-size: 120%; color: rgba(1,2,3,0.5); "
       "page-break-before: always; page-break-after: avoid; z-index: 3; opacity: 0.25; "
       "direction: rtl"),
      ("text-indent: 2em; margin-left: -1pt; font: italic bold 11pt/13pt Arial; "
       "list-style: lower-roman inside; text-decoration: underline line-through"),
      "display: none; color: red",
      "display: inline; background-color: #abc; opacity: 2",
      "border-left: thick double blue; vertical-align: middle",
  };
  std::string css;
  constexpr int kRules = 3000;
  for (int i = 0; i < kRules; ++i) {
    css += "div.s" + std::to_string(i) + ", span#s" + std::to_string(i) + " { " +
           kBodies[i % std::size(kBodies)] + " }\n";
  }
  const ImportOutcome outcome = importText(css);
  expectConsistentTable(outcome);
  ASSERT_EQ(2u * kRules, outcome.table.records.size());

  std::size_t blocks = 0;
  std::size_t tableParts = 0;
  for (const ImportedRecord& record : outcome.table.records) {
    std::uint32_t end = kRecordHeadBytes + record.head.nameSize;
    for (const AttributeBlock& block : record.blocks) {
      ASSERT_EQ(end, block.offset) << record.printableName();
      end += block.head.size;
      if (block.head.kind == 1 && block.head.size == 100) ++tableParts;
    }
    ASSERT_EQ(record.head.length, end) << record.printableName();
    blocks += record.blocks.size();
  }
  EXPECT_EQ(2u * kRules / std::size(kBodies) * 2, tableParts);  // table-cell and border-left
  EXPECT_GT(blocks, 10u * kRules);
}

}  // namespace
}  // namespace kqcss
