// Real-world style sheets and a large generated one through KQ_Import: every table is
// consistent for the host's walk, record by record and block by block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ImporterTestSupport.h"

namespace kqcss {
namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool isUtf16(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

// The file as the host would hand it over: with its zero byte, or its zero unit.
std::vector<std::uint8_t> hostText(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes = readFile(path);
  bytes.push_back(0);
  if (isUtf16(bytes)) bytes.push_back(0);
  return bytes;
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
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KQCSS_CORPUS_DIR)) {
    if (entry.path().extension() != ".css") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const std::vector<std::uint8_t> text = hostText(entry.path());
    const ImportOutcome outcome = importText(text.data());
    expectConsistentTable(outcome);
    EXPECT_GT(outcome.table.records.size(), 0u);
  }
  EXPECT_GT(files, 0) << "no style sheets in " << KQCSS_CORPUS_DIR;
}

// The UTF-16 copies of an ASCII sheet give the original's table, byte for byte.
TEST(ImporterCorpus, Utf16CopiesGiveTheOriginalsTable) {
  const std::filesystem::path corpus(KQCSS_CORPUS_DIR);
  const std::filesystem::path original = corpus / "normalize.css__normalize.css";
  if (!std::filesystem::exists(original)) GTEST_SKIP() << "no " << original;
  const ImportOutcome expected = importText(hostText(original).data());
  ASSERT_EQ(0, expected.result);
  for (const char* copy : {"normalize.css__normalize.utf16le-bom-derived.css",
                           "normalize.css__normalize.utf16be-bom-derived.css"}) {
    SCOPED_TRACE(copy);
    if (!std::filesystem::exists(corpus / copy)) continue;
    const ImportOutcome outcome = importText(hostText(corpus / copy).data());
    ASSERT_EQ(0, outcome.result);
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
