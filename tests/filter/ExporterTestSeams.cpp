// KQ_Export when the platform fails: memory and file failures through the POSIX test seams,
// and where the text buffer is flushed.
#include <gtest/gtest.h>

#include <string>

#include "filter/ExporterTestSupport.h"

#ifdef KQCSS_TEST_SEAMS
#include "platform/posix/TestSeams.h"

namespace kqcss {
namespace {

using test::DocumentBuilder;
using test::ScopedGlobal;
using test::TempFile;
using test::TestRecord;
using testseams::Call;

TestRecord italic(const std::string& name) {
  TestRecord r = TestRecord::character(std::u16string(name.begin(), name.end()));
  r.head.attrFlags = attr::kItalic;
  r.head.italic = 1;
  return r;
}

// 30 bytes of rule text besides its selector.
std::string italicRule(const std::string& selector) {
  return selector + " {\r\n\tfont-style: italic;\r\n}\r\n";
}

// Enough rules for three flushes.
DocumentBuilder manyRules(std::string* text = nullptr) {
  DocumentBuilder builder;
  for (int i = 0; i < 600; ++i) {
    std::string name = "s" + std::to_string(i);
    builder.add(italic(name));
    if (text != nullptr) *text += italicRule(name);
  }
  return builder;
}

class ExporterSeams : public ::testing::Test {
 protected:
  void TearDown() override { testseams::reset(); }

  // Exports in memory mode with the nth call of a kind failing.
  std::uint16_t exportToMemoryFailing(const DocumentBuilder& builder, Call call, int n) {
    ScopedGlobal doc = ScopedGlobal::holding(builder.bytes());
    std::size_t before = testseams::liveGlobalBlocks();
    HGLOBAL received = nullptr;
    std::int32_t count = -1;
    testseams::failNth(call, n);
    std::uint16_t code = KQ_Export(doc.get(), INVALID_HANDLE_VALUE, &received, nullptr, &count);
    testseams::reset();
    ScopedGlobal owned(received);
    if (code != 0) {
      EXPECT_EQ(nullptr, received);
      EXPECT_EQ(-1, count);
      EXPECT_EQ(before, testseams::liveGlobalBlocks());  // nothing of the export is left
    }
    EXPECT_FALSE(test::isLocked(doc.get()));
    return code;
  }

  // Exports into a file holding "KEEP-cut" at position 4, with the nth call of a kind failing.
  std::uint16_t exportToFileFailing(const DocumentBuilder& builder, Call call, int n,
                                    std::string& file) {
    TempFile temp;
    EXPECT_TRUE(temp.isOpen());
    temp.prepare("KEEP-cut", 4);
    ScopedGlobal doc = ScopedGlobal::holding(builder.bytes());
    std::int32_t count = -1;
    testseams::failNth(call, n);
    std::uint16_t code = KQ_Export(doc.get(), temp.handle(), nullptr, nullptr, &count);
    testseams::reset();
    if (code != 0) {
      EXPECT_EQ(-1, count);
    }
    EXPECT_FALSE(test::isLocked(doc.get()));
    file = temp.contents();
    return code;
  }
};

TEST_F(ExporterSeams, MemoryFailuresAreThreeAndLeaveNoBlock) {
  DocumentBuilder one;
  one.add(italic("x"));
  EXPECT_EQ(3, exportToMemoryFailing(one, Call::GlobalAlloc, 1));
  EXPECT_EQ(3, exportToMemoryFailing(one, Call::GlobalReAlloc, 1));
  EXPECT_EQ(3, exportToMemoryFailing(manyRules(), Call::GlobalReAlloc, 3));
  EXPECT_EQ(3, exportToMemoryFailing(manyRules(), Call::GlobalLock, 3));
  // The first lock is the document's.
  EXPECT_EQ(1, exportToMemoryFailing(one, Call::GlobalLock, 1));
  EXPECT_EQ(3, exportToMemoryFailing(one, Call::GlobalLock, 2));
  // A failure the export never reaches changes nothing.
  EXPECT_EQ(0, exportToMemoryFailing(one, Call::GlobalReAlloc, 2));
  // The output block is made before the walk meets a bad chunk.
  DocumentBuilder badChunk;
  badChunk.add(italic("x")).addChunk(1, 0, 3);
  EXPECT_EQ(3, exportToMemoryFailing(badChunk, Call::GlobalAlloc, 1));
  EXPECT_EQ(1, exportToMemoryFailing(badChunk, Call::GlobalReAlloc, 1));
}

TEST_F(ExporterSeams, FileFailuresAreFiveAndKeepWhatWasWritten) {
  DocumentBuilder one;
  one.add(italic("x"));
  std::string file;
  EXPECT_EQ(5, exportToFileFailing(one, Call::SetEndOfFile, 1, file));
  EXPECT_EQ("KEEP-cut", file);
  EXPECT_EQ(5, exportToFileFailing(one, Call::WriteFile, 1, file));
  EXPECT_EQ("KEEP", file);
  EXPECT_EQ(5, exportToFileFailing(one, Call::WriteFileShort, 1, file));
  EXPECT_EQ("KEEP" + italicRule("x").substr(0, italicRule("x").size() / 2), file);

  std::string text;
  DocumentBuilder many = manyRules(&text);
  EXPECT_EQ(5, exportToFileFailing(many, Call::WriteFile, 2, file));
  ASSERT_GE(file.size(), 4u + 6000u);
  EXPECT_LE(file.size(), 4u + 8000u);
  EXPECT_EQ("KEEP" + text.substr(0, file.size() - 4), file);
  EXPECT_EQ(0, exportToFileFailing(many, Call::WriteFile, 99, file));
  EXPECT_EQ("KEEP" + text, file);
}

// The size of the first write, seen by failing the second one.
std::size_t firstFlushBytes(const DocumentBuilder& builder) {
  TempFile temp;
  ScopedGlobal doc = ScopedGlobal::holding(builder.bytes());
  testseams::failNth(Call::WriteFile, 2);
  std::uint16_t code = KQ_Export(doc.get(), temp.handle(), nullptr, nullptr, nullptr);
  testseams::reset();
  EXPECT_EQ(5, code);
  return temp.contents().size();
}

TEST_F(ExporterSeams, TheBufferIsFlushedAfterTheRuleThatReachesSixThousand) {
  // Rules of 100 bytes: the 60th brings the buffer to exactly 6000.
  DocumentBuilder exact;
  DocumentBuilder oneShort;
  for (int i = 0; i < 70; ++i) {
    std::string name(70, static_cast<char>('a' + i % 26));
    name += std::to_string(i % 10);
    exact.add(italic(name));
    oneShort.add(italic(i == 0 ? name.substr(1) : name));
  }
  EXPECT_EQ(6000u, firstFlushBytes(exact));
  EXPECT_EQ(6099u, firstFlushBytes(oneShort));

  // A piece that does not fit into the room left goes out after what is waiting: 50 rules of
  // 100 bytes, then a rule head of 3002 bytes with 3000 left.
  DocumentBuilder large;
  for (int i = 0; i < 50; ++i) large.add(italic(std::string(70, 'b') + std::to_string(i % 10)));
  large.add(italic(std::string(3000, 'L')));
  EXPECT_EQ(5000u, firstFlushBytes(large));
}

}  // namespace
}  // namespace kqcss

#endif  // KQCSS_TEST_SEAMS
