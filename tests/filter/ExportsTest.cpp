// The three exports: GetFilterInfo's sizing, and the frame around a conversion.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"

namespace {

// Checks how much of a caller's buffer GetFilterInfo fills for the size stored in its first four
// bytes, and that a conversion leaves the host's cursor as it was. The size tests get a buffer
// prefilled with 0xAB from this helper, so a byte still holding 0xAB counts as unwritten. The
// buffer needs at least four bytes, because the size is copied in before the call.
std::vector<std::uint8_t> filterInfoWithSize(std::uint32_t size, std::size_t bufferBytes) {
  std::vector<std::uint8_t> buffer(bufferBytes, 0xAB);
  std::memcpy(buffer.data(), &size, sizeof size);
  GetFilterInfo(reinterpret_cast<KQ_FilterInfo*>(buffer.data()));
  return buffer;
}

// Copies the bytes out, so the offset needs no alignment, but four bytes must remain from it on.
std::uint32_t dwordAt(const std::vector<std::uint8_t>& b, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

TEST(GetFilterInfo, NullIsIgnored) { GetFilterInfo(nullptr); }

TEST(GetFilterInfo, SizesBelowFourWriteNothing) {
  for (std::uint32_t size = 0; size < 4; ++size) {
    SCOPED_TRACE(size);
    auto b = filterInfoWithSize(size, 100);
    EXPECT_EQ(size, dwordAt(b, 0));
    for (std::size_t i = 4; i < b.size(); ++i) ASSERT_EQ(0xAB, b[i]) << i;
  }
}

TEST(GetFilterInfo, TwelveBytesGetTheVersionRangeOnly) {
  auto b = filterInfoWithSize(12, 100);
  EXPECT_EQ(12u, dwordAt(b, 0));
  EXPECT_EQ(900u, dwordAt(b, 4));
  EXPECT_EQ(2000u, dwordAt(b, 8));
  for (std::size_t i = 12; i < b.size(); ++i) ASSERT_EQ(0xAB, b[i]) << i;
}

// A request of 100 comes back with 56 in the size field, and bytes 56 to 127 keep their fill.
TEST(GetFilterInfo, LargerSizesGetTheWholeStructureAndAreCappedAt56) {
  for (std::uint32_t size : {56u, 100u}) {
    SCOPED_TRACE(size);
    auto b = filterInfoWithSize(size, 128);
    const std::uint8_t expected[56] = {
        56, 0, 0, 0, 0x84, 0x03, 0, 0, 0xD0, 0x07, 0, 0, 1, 0, 0, 0,  // size, 900, 2000, 1
        0, 0, 0, 0, 0, 0, 47, 0,                                       // six zero bytes, 47
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, b.data(), sizeof expected));
    for (std::size_t i = 56; i < b.size(); ++i) ASSERT_EQ(0xAB, b[i]) << i;
  }
}

TEST(GetFilterInfo, OddSizeGetsAPrefix) {
  auto b = filterInfoWithSize(23, 64);
  EXPECT_EQ(23u, dwordAt(b, 0));
  EXPECT_EQ(1u, dwordAt(b, 12));
  // Size 23 ends just after offset 22, so the low byte of the 47 is written while its high byte at
  // 23 keeps the fill.
  EXPECT_EQ(47, b[22]);
  EXPECT_EQ(0xAB, b[23]);
}

// The host's cursor is current again after every conversion, whatever its outcome.
TEST(ConversionFrame, RestoresTheHostCursor) {
  // The arrow (32512): a real cursor the host may have made current.
  HCURSOR hostCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  ASSERT_NE(nullptr, hostCursor);
  HCURSOR before = SetCursor(hostCursor);
  void* handle = nullptr;
  KQ_Import(nullptr, nullptr, nullptr, &handle, nullptr, nullptr);
  // SetCursor returns the cursor it replaces, so setting the same one again reads the current
  // cursor without changing it.
  EXPECT_EQ(hostCursor, SetCursor(hostCursor));
  KQ_Export(nullptr, INVALID_HANDLE_VALUE, &handle, nullptr, nullptr);
  // This reads the cursor the same way and also puts back the one from before the test.
  EXPECT_EQ(hostCursor, SetCursor(before));
  EXPECT_EQ(nullptr, handle);
}

}  // namespace
