// Host texts that run into memory that cannot be read before their end: the import answers
// with 1 instead of reading past the readable memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kqcss/kqcss.h"
#include "support/ProtectedPages.h"

namespace {

// The bytes placed so that they end where the unreadable page begins.
class GuardedPage : public kqcss::test::ProtectedPages {
 protected:
  const void* placedAtTheEnd(const void* bytes, std::size_t size) {
    char* start = inaccessible() - size;
    std::memcpy(start, bytes, size);
    return start;
  }
};

TEST_F(GuardedPage, Utf16WithoutItsZeroUnit) {
  const char16_t text[] = {0xFEFF, u'p', u' ', u'{', u'}'};  // no zero unit
  void* table = nullptr;
  EXPECT_EQ(KQ_RESULT_BAD_INPUT, KQ_Import(nullptr, nullptr, placedAtTheEnd(text, sizeof text),
                                           &table, nullptr, nullptr));
  EXPECT_EQ(nullptr, table);
}

TEST_F(GuardedPage, AnsiWithoutItsZeroByte) {
  const char text[] = {'p', '{', 'c', 'o', 'l', 'o', 'r', ':', 'r', 'e', 'd', '}'};
  void* table = nullptr;
  EXPECT_EQ(KQ_RESULT_BAD_INPUT, KQ_Import(nullptr, nullptr, placedAtTheEnd(text, sizeof text),
                                           &table, nullptr, nullptr));
  EXPECT_EQ(nullptr, table);
}

}  // namespace
