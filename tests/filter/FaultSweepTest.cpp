// Every global-memory step of a whole conversion made to fail in turn, on both roads and in both
// export modes: each failure ends in 3 (memory) or 5 (output) with nothing handed over and no
// block left alive, until the step counts past the last call and the conversion succeeds.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/GeneratedSheets.h"
#include "support/ImportDocument.h"
#include "support/LiveBlocks.h"
#include "support/RoundTrip.h"
#include "support/ScratchFile.h"

#ifdef KQCSS_TEST_SEAMS
#include "platform/posix/TestSeams.h"

namespace kqcss::test {
namespace {

using testseams::Call;

constexpr int kMaxSteps = 100000;

// Two sheets: the benchmark's, long enough for several flushes of the import's record buffer and
// of the export's text buffer, and a real one with comments, at-rules and many selectors when the
// corpus is there (forty random sheets in one otherwise).
std::vector<NamedSheet> sweptSheets() {
  std::vector<NamedSheet> sheets{ansiSheet("generated-600", generatedSheet(600))};
  const std::filesystem::path real =
      std::filesystem::path(KQCSS_CORPUS_DIR) / "highlight.js__github.css";
  if (std::filesystem::exists(real)) {
    std::ifstream in(real, std::ios::binary);
    sheets.push_back(ansiSheet("corpus/highlight.js__github.css",
                               std::string(std::istreambuf_iterator<char>(in), {})));
  } else {
    std::string css;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      const NamedSheet sheet = randomSheet(seed, SheetBytes::Printable);
      if (sheet.text[0] < 0x80) css.append(sheet.text.begin(), sheet.text.end() - 1);
    }
    sheets.push_back(ansiSheet("random-1-to-40", css));
  }
  return sheets;
}

HGLOBAL blockHolding(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// The sheet's table placed into a document, without the records whose names the export
// refuses, so that the export runs to its end.
std::vector<std::uint8_t> documentOf(const NamedSheet& sheet) {
  void* table = nullptr;
  if (KQ_Import(nullptr, nullptr, sheet.text.data(), &table, nullptr, nullptr) != 0) return {};
  std::vector<std::uint8_t> bytes(GlobalSize(table));
  std::memcpy(bytes.data(), GlobalLock(table), bytes.size());
  GlobalFree(table);
  bytes = selectableRecords(bytes);
  return documentFromImportBlock(bytes.data(), bytes.size());
}

// One road of the filter with a call of one kind failing; reports its code and frees whatever
// a success handed over. A failure must hand over nothing.
using Road = std::uint16_t (*)(const NamedSheet& sheet, HGLOBAL document);

std::uint16_t importRoad(const NamedSheet& sheet, HGLOBAL) {
  void* const untouched = reinterpret_cast<void*>(0x1234);
  void* table = untouched;
  const std::uint16_t code =
      KQ_Import(nullptr, nullptr, sheet.text.data(), &table, nullptr, nullptr);
  testseams::reset();
  if (code == 0) {
    GlobalFree(table);
  } else {
    EXPECT_EQ(untouched, table);
  }
  return code;
}

std::uint16_t memoryRoad(const NamedSheet&, HGLOBAL document) {
  void* received = nullptr;
  std::int32_t count = -1;
  const std::uint16_t code = KQ_Export(document, INVALID_HANDLE_VALUE, &received, nullptr, &count);
  testseams::reset();
  if (code == 0) {
    EXPECT_EQ(static_cast<std::size_t>(count) + 1, GlobalSize(received));
    GlobalFree(received);
  } else {
    EXPECT_EQ(nullptr, received);
    EXPECT_EQ(-1, count);
  }
  return code;
}

std::uint16_t fileRoad(const NamedSheet&, HGLOBAL document) {
  ScratchFile file;
  EXPECT_TRUE(file.isOpen());
  std::int32_t count = -1;
  const std::uint16_t code = KQ_Export(document, file.handle(), nullptr, nullptr, &count);
  testseams::reset();
  if (code == 0) {
    EXPECT_EQ(static_cast<std::size_t>(count), file.contents().size());
  } else {
    EXPECT_EQ(-1, count);
  }
  return code;
}

class FaultSweep : public ::testing::Test {
 protected:
  void TearDown() override { testseams::reset(); }

  // Fails the nth call of the kind for n = 1, 2, ... until the road succeeds; returns that n.
  static int sweep(const NamedSheet& sheet, Road road, Call call, HGLOBAL document) {
    for (int n = 1; n <= kMaxSteps; ++n) {
      const std::size_t before = liveBlocks();
      testseams::failNth(call, n);
      const std::uint16_t code = road(sheet, document);
      if (code == 0) return n;
      // The export's first lock is of the host's document block: one it cannot lock is bad input.
      const bool documentLock = road != importRoad && call == Call::GlobalLock && n == 1;
      if (documentLock) {
        EXPECT_EQ(KQ_RESULT_BAD_INPUT, code);
      } else {
        EXPECT_TRUE(code == KQ_RESULT_MEMORY || code == KQ_RESULT_OUTPUT)
            << "step " << n << " ends in " << code;
      }
      EXPECT_EQ(before, liveBlocks()) << "step " << n << " leaves a block alive";
      if (::testing::Test::HasFailure()) return n;
    }
    ADD_FAILURE() << "still failing after " << kMaxSteps << " steps";
    return kMaxSteps;
  }
};

TEST_F(FaultSweep, EveryStepOfBothRoadsFailsCleanly) {
  const struct {
    const char* road;
    Road run;
    Call call;
  } kSweeps[] = {
      {"import", importRoad, Call::GlobalAlloc},
      {"import", importRoad, Call::GlobalReAlloc},
      {"import", importRoad, Call::GlobalLock},
      {"memory export", memoryRoad, Call::GlobalAlloc},
      {"memory export", memoryRoad, Call::GlobalReAlloc},
      {"memory export", memoryRoad, Call::GlobalLock},
      {"file export", fileRoad, Call::GlobalAlloc},
      {"file export", fileRoad, Call::GlobalReAlloc},
      {"file export", fileRoad, Call::GlobalLock},
      {"file export", fileRoad, Call::WriteFile},
      {"file export", fileRoad, Call::WriteFileShort},
      {"file export", fileRoad, Call::SetEndOfFile},
  };
  for (const NamedSheet& sheet : sweptSheets()) {
    const std::vector<std::uint8_t> document = documentOf(sheet);
    ASSERT_FALSE(document.empty()) << sheet.name;
    HGLOBAL block = blockHolding(document);
    int failedSteps = 0;
    for (const auto& s : kSweeps) {
      SCOPED_TRACE(sheet.name + ", " + s.road + ", call kind " +
                   std::to_string(static_cast<int>(s.call)));
      failedSteps += sweep(sheet, s.run, s.call, block) - 1;
      ASSERT_FALSE(HasFailure());
      // The document block is the host's: the export leaves it unlocked.
      ASSERT_NE(nullptr, GlobalLock(block));
      EXPECT_EQ(FALSE, GlobalUnlock(block));
    }
    // Each road reaches global memory more than once: the sweep failed real steps.
    EXPECT_GT(failedSteps, 10) << sheet.name;
    GlobalFree(block);
  }
}

}  // namespace
}  // namespace kqcss::test

#endif  // KQCSS_TEST_SEAMS
