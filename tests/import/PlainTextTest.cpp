// Plain texts found eight bytes at a time and widened sixteen at a time: the same answers as a
// look at each byte, for every length around the steps and a byte of each kind at every place.
#include "import/PlainText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kqcss {
namespace {

TEST(PlainText, EveryByteCountsWhereverItLies) {
  for (std::size_t size = 0; size <= 40; ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    std::string text(size, 'a');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('!' + (i * 7) % 90);
    EXPECT_TRUE(isPlainAscii(text));
    for (std::size_t at = 0; at < size; ++at) {
      for (const unsigned char byte : {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFF}) {
        std::string changed = text;
        changed[at] = static_cast<char>(byte);
        const bool plain = byte >= 0x01 && byte <= 0x7F;
        ASSERT_EQ(plain, isPlainAscii(changed)) << "byte " << int{byte} << " at " << at;
      }
    }
  }
}

TEST(PlainText, WidenedUnitByUnitAtAnOddPlace) {
  for (std::size_t size = 0; size <= 40; ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(1 + (i * 37) % 255);
    // One byte before the units and guard bytes after them, which must stay as they are.
    std::vector<unsigned char> room(1 + 2 * size + 8, 0xAB);
    widenBytes(text, room.data() + 1);
    EXPECT_EQ(0xAB, room[0]);
    for (std::size_t i = 0; i < size; ++i) {
      ASSERT_EQ(static_cast<unsigned char>(text[i]), room[1 + 2 * i]) << "unit " << i;
      ASSERT_EQ(0, room[2 + 2 * i]) << "unit " << i;
    }
    for (std::size_t i = 1 + 2 * size; i < room.size(); ++i) ASSERT_EQ(0xAB, room[i]);
  }
}

}  // namespace
}  // namespace kqcss
