// KQ_Export on malformed documents: every walk and record that would leave the block is bad
// input, and no document makes the export read outside it (run under the sanitizers).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "filter/ExporterTestSupport.h"
#include "support/LiveBlocks.h"

namespace kqcss {
namespace {

using test::DocumentBuilder;
using test::DocumentLayout;
using test::exportToMemory;
using test::MemoryExport;
using test::TestRecord;

using test::liveBlocks;

// Two records, the second with attribute blocks, the last one ending at the block's end.
DocumentBuilder twoRecords(DocumentBuilder builder) {
  TestRecord first = TestRecord::paragraph(u"First").face("Arial");
  // The parent number counts from 1, so this names the record just above.
  TestRecord second = TestRecord::character(u"Second").parent(1);
  second.head.attrFlags = attr::kItalic;
  second.head.italic = 1;
  second.blocks = {20, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0};
  return builder.add(first).add(second);
}

// Expects code 1 with nothing handed over: no block, a count still at -1, the document unlocked
// again and as many live blocks as before the call.
void expectBadInput(const std::vector<std::uint8_t>& document) {
  std::size_t before = liveBlocks();
  MemoryExport result = exportToMemory(document);
  EXPECT_EQ(1, result.code);
  EXPECT_EQ(0u, result.blockBytes);
  EXPECT_EQ(-1, result.count);
  EXPECT_FALSE(result.documentLocked);
  EXPECT_EQ(before, liveBlocks());
}

// The last record ends exactly at the block's end, so even a cut of a single byte takes away
// something a record needs. Both ways of reaching the table, chunks and entries, are cut at each
// size from 0 to one byte short of the whole.
TEST(ExporterMalformed, EveryTruncationIsBadInput) {
  DocumentBuilder withEntries;
  withEntries.addEntry(10).addEntry(0);
  DocumentBuilder withChunks;
  withChunks.addChunk(3, 5).addChunk(1, 0);
  for (const DocumentBuilder& builder : {twoRecords(withChunks), twoRecords(withEntries)}) {
    std::vector<std::uint8_t> whole = builder.bytes();
    // The whole document must convert, or the failures below would say nothing about the cuts.
    ASSERT_EQ(0, exportToMemory(whole).code);
    for (std::size_t size = 0; size < whole.size(); ++size) {
      SCOPED_TRACE(size);
      expectBadInput(std::vector<std::uint8_t>(whole.begin(), whole.begin() + size));
    }
  }
}

// Overwrites sizeof(T) bytes at an offset, without checking that they lie inside the vector.
// Callers name T because it sets the width of the field: a plain 0xFFFF is an int and would
// overwrite four bytes instead of two.
template <typename T>
void patch(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
  // memcpy, because a field may lie at an offset that is not aligned for T.
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Each case damages a valid document in one place and expects bad input. Offsets 2, 4, 8 and 10
// are header fields: the chunk count, the first chunk's offset, the entry count and the first
// entry's offset. Offsets that depend on what was built come from the layout.
TEST(ExporterMalformed, OffsetsLengthsAndCountsPastTheEndAreBadInput) {
  using Patch = std::function<void(std::vector<std::uint8_t>&, const DocumentLayout&)>;
  const struct {
    const char* what;
    // Chooses the walk the document is built with, since a patch to an entry means nothing in a
    // document that has only chunks.
    bool entries;
    Patch change;
  } kCases[] = {
      {"first chunk at the end", false,
       [](auto& b, auto&) { patch<std::uint32_t>(b, 4, static_cast<std::uint32_t>(b.size())); }},
      {"first chunk near the end", false,
       [](auto& b, auto&) {
         patch<std::uint32_t>(b, 4, static_cast<std::uint32_t>(b.size() - 3));
       }},
      {"first chunk at 0xFFFFFFFF", false,
       [](auto& b, auto&) { patch<std::uint32_t>(b, 4, 0xFFFFFFFF); }},
      {"65535 chunks", false, [](auto& b, auto&) { patch<std::uint16_t>(b, 2, 0xFFFF); }},
      {"65536 units in a chunk", false,
       [](auto& b, auto& l) { patch<std::uint16_t>(b, l.walkStart, 0xFFFF); }},
      {"chunk data of 0xFFFFFFFF bytes", false,
       [](auto& b, auto& l) { patch<std::uint32_t>(b, l.walkStart + 4 + 2 * 3, 0xFFFFFFFF); }},
      {"chunk data to one past the end", false,
       [](auto& b, auto& l) {
         // The chunk has 4 bytes, three units of 2 bytes and then its data length, so the length
         // is at walkStart + 10 and the data at walkStart + 14. From there b.size() - dataAt bytes
         // would just fit; one more runs past the end.
         std::size_t dataAt = l.walkStart + 4 + 2 * 3 + 4;
         patch<std::uint32_t>(b, dataAt - 4, static_cast<std::uint32_t>(b.size() - dataAt + 1));
       }},
      {"first entry at 0xFFFFFFFF", true,
       [](auto& b, auto&) { patch<std::uint32_t>(b, 10, 0xFFFFFFFF); }},
      {"first entry 30 bytes before the end", true,
       [](auto& b, auto&) {
         // Leaves too little room for an entry. Of the two cases after it, 0xFFFFFFDC is the
         // subtle one: added to 36 in 32 bits it wraps to 0, so a sum that is not widened would
         // look small.
         patch<std::uint32_t>(b, 10, static_cast<std::uint32_t>(b.size() - 30));
       }},
      {"entry of 0xFFFFFFFF extra bytes", true,
       [](auto& b, auto& l) { patch<std::uint32_t>(b, l.walkStart + 22, 0xFFFFFFFF); }},
      {"entry of 0xFFFFFFDC extra bytes", true,
       [](auto& b, auto& l) { patch<std::uint32_t>(b, l.walkStart + 22, 0xFFFFFFDC); }},
      {"65535 entries", true, [](auto& b, auto&) { patch<std::uint16_t>(b, 8, 0xFFFF); }},
      {"head sizes of 0xFFFF", false,
       [](auto& b, auto& l) {
         // The three head sizes add up to the distance from the table head to the first record,
         // here 3 * 65535 = 196605 bytes, far beyond this document.
         for (std::size_t at : {0, 28, 30}) patch<std::uint16_t>(b, l.tableHead + at, 0xFFFF);
       }},
      {"first record 273 bytes before the end", false,
       [](auto& b, auto& l) {
         // With the other two sizes at 0, this one alone places the first record 273 bytes before
         // the end, one byte short of the 274 that come before a record's name.
         patch<std::uint16_t>(b, l.tableHead,
                              static_cast<std::uint16_t>(b.size() - 273 - l.tableHead));
         patch<std::uint16_t>(b, l.tableHead + 28, 0);
         patch<std::uint16_t>(b, l.tableHead + 30, 0);
       }},
      {"record length 0", false,
       [](auto& b, auto& l) { patch<std::uint32_t>(b, l.records[0], 0); }},
      {"record length 1", false,
       [](auto& b, auto& l) { patch<std::uint32_t>(b, l.records[0], 1); }},
      {"record length 273", false,
       [](auto& b, auto& l) { patch<std::uint32_t>(b, l.records[0], 273); }},
      {"record shorter than its name", false,
       [](auto& b, auto& l) { patch<std::uint32_t>(b, l.records[0], 274 + 11); }},
      {"record length 0xFFFFFFFF", false,
       [](auto& b, auto& l) { patch<std::uint32_t>(b, l.records[1], 0xFFFFFFFF); }},
      {"last record one byte past the end", false,
       [](auto& b, auto& l) {
         // b.size() - l.records[1] is the length that ends exactly at the block's end, so one more
         // is the smallest overrun.
         patch<std::uint32_t>(b, l.records[1],
                              static_cast<std::uint32_t>(b.size() - l.records[1] + 1));
       }},
      {"first record running into the end", false,
       [](auto& b, auto& l) {
         // This length stays inside the block, but the second record would then start with only
         // 100 bytes left, fewer than the 274 it needs.
         patch<std::uint32_t>(b, l.records[0],
                              static_cast<std::uint32_t>(b.size() - l.records[0] - 100));
       }},
      {"name size 0xFFFF", false,
       [](auto& b, auto& l) { patch<std::uint16_t>(b, l.records[1] + 246, 0xFFFF); }},
      {"name size one past the record", false,
       [](auto& b, auto& l) {
         // The name starts 274 bytes into the record, so length - 274 is the largest name size
         // that fits. A record of 286 bytes has room for 12 and gets 13 here.
         std::uint32_t length;
         std::memcpy(&length, b.data() + l.records[0], 4);
         patch<std::uint16_t>(b, l.records[0] + 246, static_cast<std::uint16_t>(length - 274 + 1));
       }},
      {"three records counted, two there", false,
       [](auto& b, auto& l) { patch<std::uint16_t>(b, l.tableHead + 32, 3); }},
      {"65535 records counted", false,
       [](auto& b, auto& l) { patch<std::uint16_t>(b, l.tableHead + 32, 0xFFFF); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DocumentBuilder builder;
    if (c.entries) {
      builder.addEntry(10).addEntry(0);
    } else {
      // The patches that step over 2 * 3 bytes of units rely on the 3 given here.
      builder.addChunk(3, 5);
    }
    DocumentLayout layout;
    // The layout is filled in for this very document, so its offsets hold for these bytes only.
    std::vector<std::uint8_t> bytes = twoRecords(builder).bytes(&layout);
    // Shows that the undamaged document converts, so that the patch alone accounts for the
    // refusal.
    ASSERT_EQ(0, exportToMemory(bytes).code);
    c.change(bytes, layout);
    expectBadInput(bytes);
  }
}

// Whatever a document holds, the export answers with a code and reads only inside it; the
// sanitizer build checks the reading.
TEST(ExporterMalformed, ScrambledDocumentsNeverLeaveTheBlock) {
  DocumentBuilder withChunks;
  withChunks.addChunk(2, 3);
  DocumentBuilder withEntries;
  withEntries.addEntry(4);
  // A fixed seed gives the same scrambled documents on every run.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are dropped; the
    // unsigned product above simply wraps.
    return seed >> 8;
  };
  for (const DocumentBuilder& builder : {twoRecords(withChunks), twoRecords(withEntries)}) {
    const std::vector<std::uint8_t> whole = builder.bytes();
    for (int round = 0; round < 1500; ++round) {
      std::vector<std::uint8_t> bytes = whole;
      // One to four bytes change, few enough that many documents keep most of their structure and
      // get past the first checks.
      int changes = 1 + static_cast<int>(next() % 4);
      for (int i = 0; i < changes; ++i) {
        std::size_t at = next() % bytes.size();
        // About one change in three writes 0xFF, which tends to make lengths and offsets huge; the
        // others write a further random byte.
        bytes[at] = static_cast<std::uint8_t>(next() % 3 == 0 ? 0xFF : next());
      }
      std::size_t before = liveBlocks();
      MemoryExport result = exportToMemory(bytes);
      // A change may do no harm (0), break the structure (1), raise the version (10) or spoil a
      // name (11). Code 5 would be wrong here, since the output pointers are good.
      EXPECT_TRUE(result.code == 0 || result.code == 1 || result.code == 10 || result.code == 11)
          << "round " << round << " code " << result.code;
      EXPECT_FALSE(result.documentLocked);
      // Holds for successes too: the block handed over must be freed by now as well.
      EXPECT_EQ(before, liveBlocks());
    }
  }
}

}  // namespace
}  // namespace kqcss
