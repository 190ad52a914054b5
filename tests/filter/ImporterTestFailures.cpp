// Every failure of KQ_Import ends in its result code with the host's variable untouched and,
// through the test seams, no global block left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImporterTestSupport.h"
#include "filter/Importer.h"
#include "support/LiveBlocks.h"
#ifdef KQCSS_TEST_SEAMS
#include "platform/posix/TestSeams.h"
#endif
#ifndef _WIN32
#include "kqcss/posix_host.h"
#endif

namespace kqcss {
namespace {

void* const kUntouched = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x5EED));

// A variable the host could not write; a pointer nothing is mapped at.
const std::uint64_t kReadOnlyVariable = 0;
void** const kUnwritableHandle =
    reinterpret_cast<void**>(const_cast<std::uint64_t*>(&kReadOnlyVariable));
void** const kUnreadableHandle = reinterpret_cast<void**>(static_cast<std::uintptr_t>(0x1000));
const void* const kUnreadableText =
    reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x1000));

using test::liveBlocks;

// The result of a failing import, checking that it left the variable and the blocks alone.
std::uint16_t failedImport(const void* text) {
  const std::size_t before = liveBlocks();
  void* handle = kUntouched;
  const std::uint16_t result = KQ_Import(nullptr, nullptr, text, &handle, nullptr, nullptr);
  EXPECT_EQ(kUntouched, handle);
  EXPECT_EQ(before, liveBlocks());
  return result;
}

TEST(ImporterFailures, UnusableHandleVariable) {
  const char* text = "p { color: red }";
  EXPECT_EQ(9, KQ_Import(nullptr, nullptr, text, nullptr, nullptr, nullptr));
  EXPECT_EQ(9, KQ_Import(nullptr, nullptr, text, kUnreadableHandle, nullptr, nullptr));
  EXPECT_EQ(9, KQ_Import(nullptr, nullptr, text, kUnwritableHandle, nullptr, nullptr));
  EXPECT_EQ(0u, kReadOnlyVariable);
  // The handle is checked before the text.
  EXPECT_EQ(9, KQ_Import(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(ImporterFailures, MissingEmptyOrUnreadableText) {
  EXPECT_EQ(1, failedImport(nullptr));
  EXPECT_EQ(1, failedImport(""));
  EXPECT_EQ(1, failedImport(kUnreadableText));
}

TEST(ImporterFailures, TextWithoutRules) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* what;
  } kCases[] = {
      {{0xFF, 0xFE, 0x00, 0x00}, "a little-endian mark and the zero unit only"},
      {{0xFE, 0xFF, 0x00, 0x00}, "a big-endian mark and the zero unit only"},
      {{' ', ' ', ' ', 0}, "three blanks"},
      {{'h', '1', ' ', '{', '}', 0}, "a rule with an empty block"},
      {{'/', '*', ' ', 'x', ' ', '*', '/', 0}, "a comment"},
      {{'<', 'H', 'T', 'M', 'L', '>', 'p', '{', 'c', 'o', 'l', 'o', 'r', ':', 'r', 'e', 'd', '}',
        0},
       "an HTML document"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(9, failedImport(c.bytes.data()));
  }
}

#ifdef KQCSS_TEST_SEAMS

std::string largeSheet() {
  std::string css;
  for (int i = 0; i < 800; ++i) css += "p.c" + std::to_string(i) + " { font-weight: bold }\n";
  return css;
}

// Fails the nth call of one kind for n = 1, 2, ... until the import gets through; every
// failing run returns 3 and leaves nothing behind. Returns how many runs failed.
int failEachCallInTurn(testseams::Call call, const std::string& css) {
  for (int n = 1; n < 100; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    const std::size_t before = liveBlocks();
    void* handle = kUntouched;
    testseams::failNth(call, n);
    const std::uint16_t result =
        KQ_Import(nullptr, nullptr, css.c_str(), &handle, nullptr, nullptr);
    testseams::reset();
    if (result == 0) {
      EXPECT_EQ(before + 1, liveBlocks());
      ImportedTable table;
      const auto bytes = copyGlobalBlock(handle);
      EXPECT_EQ("", readImportTable(bytes.data(), bytes.size(), table));
      GlobalFree(handle);
      return n - 1;
    }
    EXPECT_EQ(3, result);
    EXPECT_EQ(kUntouched, handle);
    EXPECT_EQ(before, liveBlocks());
  }
  ADD_FAILURE() << "the import never got through";
  return -1;
}

TEST(ImporterFailures, GlobalMemoryStepsOfALargeImport) {
  const std::string css = largeSheet();
  // One block is allocated, grown at each flush of the staging buffer after the first and
  // once more at the end, and locked at each flush and for the header.
  EXPECT_EQ(1, failEachCallInTurn(testseams::Call::GlobalAlloc, css));
  EXPECT_GE(failEachCallInTurn(testseams::Call::GlobalReAlloc, css), 2);
  EXPECT_GE(failEachCallInTurn(testseams::Call::GlobalLock, css), 4);
}

// The block's room doubles as it fills, so a table of many batches is grown a few times rather
// than once a batch (each growth may copy the whole block), and the host still gets a block of
// exactly the table's size.
TEST(ImporterFailures, OutputBlockGrowsGeometrically) {
  std::string css;
  for (int i = 0; i < 6000; ++i) css += "p.c" + std::to_string(i) + " { font-weight: bold }\n";
  void* handle = nullptr;
  ASSERT_EQ(0, KQ_Import(nullptr, nullptr, css.c_str(), &handle, nullptr, nullptr));
  const auto bytes = copyGlobalBlock(handle);
  GlobalFree(handle);
  ImportedTable table;
  ASSERT_EQ("", readImportTable(bytes.data(), bytes.size(), table));
  ASSERT_EQ(6000u, table.records.size());
  EXPECT_EQ(table.header.totalSize, bytes.size());
  const std::size_t batches = bytes.size() / Importer::kStagingBufferBytes;
  ASSERT_GE(batches, 20u);

  const int grown = failEachCallInTurn(testseams::Call::GlobalReAlloc, css);
  EXPECT_GE(grown, 2);
  EXPECT_LE(grown, 8);  // about log2(batches) growths and the final cut
}

// The room judged from the first batch: a table that outgrows it grows on by doubling, one it
// overrates is only cut at the end; a failure at any step leaves nothing behind.
TEST(ImporterFailures, GlobalMemoryStepsWhenTheFirstBatchMisjudgesTheTable) {
  for (const bool largeFirst : {false, true}) {
    SCOPED_TRACE(largeFirst ? "large records first" : "small records first");
    const std::string css = joinRules(skewedRules(largeFirst));
    EXPECT_EQ(1, failEachCallInTurn(testseams::Call::GlobalAlloc, css));
    const int grown = failEachCallInTurn(testseams::Call::GlobalReAlloc, css);
    if (largeFirst) {
      EXPECT_EQ(2, grown);  // to the room judged, and the cut
    } else {
      EXPECT_GE(grown, 3);
      EXPECT_LE(grown, 6);
    }
    EXPECT_GE(failEachCallInTurn(testseams::Call::GlobalLock, css), 4);
  }
}

TEST(ImporterFailures, GlobalMemoryStepsOfAnEmptyTable) {
  const std::string css = ",{ color: red }";
  EXPECT_EQ(1, failEachCallInTurn(testseams::Call::GlobalAlloc, css));
  EXPECT_EQ(0, failEachCallInTurn(testseams::Call::GlobalReAlloc, css));
  EXPECT_EQ(1, failEachCallInTurn(testseams::Call::GlobalLock, css));
}

TEST(ImporterFailures, GlobalMemoryStepsOfASmallImport) {
  const std::string css = "p { color: red }";
  EXPECT_EQ(1, failEachCallInTurn(testseams::Call::GlobalAlloc, css));
  EXPECT_EQ(0, failEachCallInTurn(testseams::Call::GlobalReAlloc, css));
  // The flush at the end and the header.
  EXPECT_EQ(2, failEachCallInTurn(testseams::Call::GlobalLock, css));
}

#endif  // KQCSS_TEST_SEAMS

}  // namespace
}  // namespace kqcss
