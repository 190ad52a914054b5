// Whole outputs of both roads pinned by digest: for the real-world sheets, the benchmark's
// generated sheets and seeded random sheets, the import block, the exported CSS of a file and
// of a memory block, and the result codes must stay byte for byte what tests/golden holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/GeneratedSheets.h"
#include "support/RoundTrip.h"
#ifndef _WIN32
#include "kqcss/posix_host.h"
#endif

namespace kqcss::test {
namespace {

const std::filesystem::path kGoldenFile =
    std::filesystem::path(KQCSS_GOLDEN_DIR) / "round-trips.txt";

const char kGoldenHeader[] =
    "# Golden outputs of both roads under ANSI code page 1252, one line per sheet:\n"
    "#   NAME import=CODE/SIZE/SHA256 file=CODE/COUNT/SIZE/SHA256 memory=CODE/COUNT/SIZE/SHA256\n"
    "# the import block (GlobalSize bytes), the CSS exported from it into a file and into a "
    "memory\n"
    "# block (GlobalSize bytes), with the result codes and the counts; \"-\" where no export was "
    "made.\n"
    "# corpus/FILE: the sheets of the shared corpus folder (skipped where it is absent);\n"
    "# selectable/corpus/FILE: the same with the records whose names cannot stand in a selector\n"
    "# (#{}/@\\) left out of the table before the export, so that the export sees real sheets;\n"
    "# generated-N: the benchmark's sheet of N selectors; random-SEED: the seeded random sheets "
    "of\n"
    "# tests/support/GeneratedSheets.cpp.\n"
    "# These bytes change only on purpose, in a commit that says why. To write this file anew "
    "from\n"
    "# the code as it is (the corpus folder must be present):\n"
    "#   KQCSS_UPDATE_GOLDEN=1 build/native/tests/kqcss_filter_tests "
    "--gtest_filter='GoldenOutputs.*'\n";

bool updating() { return std::getenv("KQCSS_UPDATE_GOLDEN") != nullptr; }

bool haveCorpus() { return std::filesystem::is_directory(KQCSS_CORPUS_DIR); }

std::vector<NamedSheet> sharedCorpus() { return sheetsOfFolder(KQCSS_CORPUS_DIR); }

// The golden lines by sheet name.
std::map<std::string, std::string> goldenLines() {
  std::map<std::string, std::string> lines;
  std::ifstream in(kGoldenFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    lines[line.substr(0, line.find(' '))] = line;
  }
  return lines;
}

class GoldenOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (updating() && !isRegenerate()) GTEST_SKIP() << "writing the golden file anew";
#ifdef _WIN32
    if (GetACP() != 1252) GTEST_SKIP() << "the golden outputs are those of ANSI code page 1252";
#else
    previous_ = KQ_GetAnsiCodePage();
    ASSERT_NE(0, KQ_SetAnsiCodePage(1252));
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    if (previous_ != 0) KQ_SetAnsiCodePage(previous_);
#endif
  }

  static bool isRegenerate() {
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) ==
           "Regenerate";
  }

  // Every sheet must have its golden line and give it again.
  static void expectGolden(const std::vector<NamedSheet>& sheets) {
    const std::map<std::string, std::string> golden = goldenLines();
    ASSERT_FALSE(golden.empty()) << "no golden lines in " << kGoldenFile;
    for (const NamedSheet& sheet : sheets) {
      const auto expected = golden.find(sheet.name);
      if (expected == golden.end()) {
        ADD_FAILURE() << sheet.name << " has no golden line in " << kGoldenFile;
        continue;
      }
      EXPECT_EQ(expected->second, summarize(sheet))
          << "the outputs of " << sheet.name << " changed";
    }
  }

 private:
  unsigned previous_ = 0;
};

TEST_F(GoldenOutputs, CorpusSheets) {
  if (!haveCorpus()) GTEST_SKIP() << "no corpus folder " << KQCSS_CORPUS_DIR;
  const std::vector<NamedSheet> sheets = sharedCorpus();
  ASSERT_FALSE(sheets.empty());
  expectGolden(sheets);
  expectGolden(selectableVariants(sheets));
  // A sheet recorded once and gone from the corpus is a loss of cover worth a note, not a fault.
  for (const auto& [name, line] : goldenLines()) {
    if (name.rfind("corpus/", 0) != 0) continue;
    if (!std::filesystem::exists(std::filesystem::path(KQCSS_CORPUS_DIR) / name.substr(7))) {
      std::printf("note: %s is not in the corpus folder\n", name.c_str());
    }
  }
}

TEST_F(GoldenOutputs, GeneratedSheets) { expectGolden(generatedSheets()); }

TEST_F(GoldenOutputs, RandomSheets) { expectGolden(goldenRandomSheets()); }

// Writes the golden file anew when KQCSS_UPDATE_GOLDEN is set; otherwise does nothing.
TEST_F(GoldenOutputs, Regenerate) {
  if (!updating()) GTEST_SKIP() << "set KQCSS_UPDATE_GOLDEN=1 to write";
  ASSERT_TRUE(haveCorpus()) << "the golden file needs the corpus folder " << KQCSS_CORPUS_DIR;
  std::ostringstream out;
  out << kGoldenHeader;
  for (const auto& group : {sharedCorpus(), selectableVariants(sharedCorpus()), generatedSheets(),
                            goldenRandomSheets()}) {
    for (const NamedSheet& sheet : group) out << summarize(sheet) << '\n';
  }
  std::ofstream file(kGoldenFile, std::ios::binary | std::ios::trunc);
  file << out.str();
  ASSERT_TRUE(file.good()) << "cannot write " << kGoldenFile;
}

}  // namespace
}  // namespace kqcss::test
