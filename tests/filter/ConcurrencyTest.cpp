// Conversions on different threads share no mutable state: each thread's import and export
// give exactly the bytes that the same conversion gives alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/Corpus.h"
#include "support/ImportBlock.h"
#include "support/ImportDocument.h"

namespace {

// Runs the same style sheets through import and export, first on one thread and then on eight at
// once, and compares the bytes. One conversion goes from text to a table, from the table to a
// document and from the document back to CSS, and its results are kept here. Those made alone are
// the baseline for those made in the threads. The result codes start at 0xFFFF, so an export that
// was not reached cannot pass for a success, which is 0.
struct Conversion {
  std::uint16_t importResult = 0xFFFF;
  std::vector<std::uint8_t> table;
  std::uint16_t exportResult = 0xFFFF;
  std::vector<std::uint8_t> css;
};

Conversion convert(const std::string& text) {
  Conversion out;
  void* table = nullptr;
  out.importResult = KQ_Import(nullptr, nullptr, text.c_str(), &table, nullptr, nullptr);
  // A failed import returns here with exportResult still 0xFFFF and both byte vectors empty.
  if (out.importResult != 0) return out;
  out.table = kqcss::copyGlobalBlock(table);
  GlobalFree(table);

  const auto documentBytes = kqcss::test::documentFromImportBlock(out.table.data(), out.table.size());
  // The block is movable, so its bytes can be written only between GlobalLock and GlobalUnlock.
  HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE, documentBytes.size());
  std::memcpy(GlobalLock(document), documentBytes.data(), documentBytes.size());
  GlobalUnlock(document);
  void* css = nullptr;
  std::int32_t count = 0;
  out.exportResult = KQ_Export(document, INVALID_HANDLE_VALUE, &css, nullptr, &count);
  if (out.exportResult == 0) {
    out.css = kqcss::copyGlobalBlock(css);
    // The block holds a zero byte after the text; cutting to count leaves only the text to
    // compare.
    out.css.resize(static_cast<std::size_t>(count));
    GlobalFree(css);
  }
  GlobalFree(document);
  return out;
}

// A real-world sheet whose names all can be selectors, so that the export runs to the end: the
// smallest of at least 4 KB, which gives the threads real work to share and keeps the test quick.
std::string realSheetThatConvertsWhole() {
  std::vector<std::string> texts;
  for (const auto& path : kqcss::test::corpusByteSheets()) {
    std::string text = kqcss::test::readBytes(path);
    if (text.size() >= 4096) texts.push_back(std::move(text));
  }
  // Shortest first, so the loop below can stop at the first sheet that converts; sheets of equal
  // size keep their corpus order.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  for (const std::string& text : texts) {
    const Conversion alone = convert(text);
    if (alone.importResult == 0 && alone.exportResult == 0 && !alone.css.empty()) return text;
  }
  // An empty string means that no sheet qualified, and the test stops on it.
  return {};
}

TEST(Concurrency, ThreadsConvertAsIfAlone) {
  const std::string real = realSheetThatConvertsWhole();
  ASSERT_FALSE(real.empty()) << "no style sheet that converts whole in "
                             << kqcss::test::corpusPlaces();
  const std::vector<std::string> sheets = {
      real,
      "h1, h2 { font: bold 18pt 'Trebuchet MS', serif; margin: 1pt 2pt; color: rgb(1,2,3) }\n"
      "p.note { border-left: 2pt double red; padding: 4pt; page-break-inside: avoid }\n"
      "td { vertical-align: middle; background-color: #abc; width: 50% }\n",
  };
  std::vector<Conversion> alone;
  for (const auto& sheet : sheets) {
    ASSERT_FALSE(sheet.empty());
    // The baselines are complete before the first thread starts, so the threads only read them.
    alone.push_back(convert(sheet));
    ASSERT_EQ(0, alone.back().importResult);
    ASSERT_EQ(0, alone.back().exportResult);
    ASSERT_FALSE(alone.back().css.empty());
  }

  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  // One counter for each thread, allocated up front: no thread writes another's element, so no
  // lock is needed.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Neighbouring threads start on different sheets and swap each round: thread 0 takes
        // sheets 0, 1, 0 while thread 1 takes 1, 0, 1.
        const std::size_t which = static_cast<std::size_t>(t + round) % sheets.size();
        const Conversion c = convert(sheets[which]);
        if (c.importResult != 0 || c.exportResult != 0 || c.table != alone[which].table ||
            c.css != alone[which].css) {
          ++mismatches[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  // The counters may be read only after the join, and a std::thread destroyed while still joinable
  // would end the program.
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(0, mismatches[static_cast<std::size_t>(t)]) << t;
}

}  // namespace
