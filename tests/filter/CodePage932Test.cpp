// UTF-16 text under a double-byte ANSI code page: the import decodes into one byte a unit, so a
// character that needs two bytes fails the decoding, while a one-byte one (half-width katakana)
// comes through and keeps its identity in the style name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/DocumentBuilder.h"
#ifndef _WIN32
#include "kqcss/posix_host.h"
#endif

namespace {

class CodePage932 : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    if (GetACP() != 932) GTEST_SKIP() << "run with LANG=ja_JP.UTF-8 for the ANSI code page 932";
#else
    previous_ = KQ_GetAnsiCodePage();
    ASSERT_NE(0, KQ_SetAnsiCodePage(932));
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    if (previous_ != 0) KQ_SetAnsiCodePage(previous_);
#endif
  }

 private:
  unsigned previous_ = 0;
};

// FF FE, the text as UTF-16LE, a zero unit.
std::vector<std::uint16_t> utf16(std::u16string_view text) {
  std::vector<std::uint16_t> units{0xFEFF};
  units.insert(units.end(), text.begin(), text.end());
  units.push_back(0);
  return units;
}

TEST_F(CodePage932, ACharacterOfTwoBytesFailsTheDecoding) {
  auto text = utf16(u"\u65E5 { color: red }");
  void* table = reinterpret_cast<void*>(1);
  EXPECT_EQ(KQ_RESULT_BAD_INPUT, KQ_Import(nullptr, nullptr, text.data(), &table, nullptr, nullptr));
  EXPECT_EQ(reinterpret_cast<void*>(1), table);
}

TEST_F(CodePage932, ACharacterOfOneByteBecomesTheStyleName) {
  auto text = utf16(u"\uFF71 { color: red }");
  void* table = nullptr;
  ASSERT_EQ(KQ_RESULT_OK, KQ_Import(nullptr, nullptr, text.data(), &table, nullptr, nullptr));
  const auto* block = static_cast<const std::uint8_t*>(GlobalLock(table));
  std::uint32_t count;
  std::uint16_t nameSize, firstUnit, secondUnit;
  std::memcpy(&count, block + 8, 4);
  std::memcpy(&nameSize, block + 12 + 246, 2);
  std::memcpy(&firstUnit, block + 12 + 274, 2);
  std::memcpy(&secondUnit, block + 12 + 276, 2);
  EXPECT_EQ(1u, count);
  EXPECT_EQ(4, nameSize);
  EXPECT_EQ(0xFF71, firstUnit);  // the byte 0xB1 of 932, back in UTF-16
  EXPECT_EQ(0, secondUnit);
  GlobalUnlock(table);
  GlobalFree(table);
}

// A Japanese style name whose second byte is "\\" in code page 932 is exported, not refused.
TEST_F(CodePage932, ASecondByteIsNoRefusedCharacter) {
  using kqcss::test::DocumentBuilder;
  using kqcss::test::TestRecord;
  auto document = kqcss::test::documentBlock(DocumentBuilder().add(TestRecord::paragraph(u"\u8868")));
  kqcss::test::ScopedGlobal css;
  std::int32_t count = 0;
  ASSERT_EQ(KQ_RESULT_OK, KQ_Export(document.get(), INVALID_HANDLE_VALUE, css.out(), nullptr, &count));
  const auto text = css.contents();
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(0, std::memcmp("\x95\x5c {", text.data(), 4));
}

}  // namespace
