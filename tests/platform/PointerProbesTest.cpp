// Pointer probes: null and empty ranges, ordinary memory, and pages without access.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/Platform.h"
#include "support/ProtectedPages.h"
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using kqcss::test::ProtectedPages;

TEST(PointerProbes, NullAndEmptyRanges) {
  EXPECT_EQ(FALSE, IsBadReadPtr(nullptr, 0));
  EXPECT_EQ(TRUE, IsBadReadPtr(nullptr, 1));
  EXPECT_EQ(FALSE, IsBadWritePtr(nullptr, 0));
  EXPECT_EQ(TRUE, IsBadWritePtr(nullptr, 1));
  EXPECT_EQ(TRUE, IsBadStringPtrA(nullptr, 0));
  EXPECT_EQ(TRUE, IsBadStringPtrA(nullptr, UINT_MAX));
  EXPECT_EQ(FALSE, IsBadStringPtrA("x", 0));
}

TEST(PointerProbes, OrdinaryMemory) {
  char stack[64] = "p { color: red }";
  EXPECT_EQ(FALSE, IsBadReadPtr(stack, sizeof stack));
  EXPECT_EQ(FALSE, IsBadWritePtr(stack, sizeof stack));
  EXPECT_EQ(FALSE, IsBadStringPtrA(stack, UINT_MAX));

  constexpr std::size_t kHeapBytes = 1 << 20;
  auto heap = std::make_unique<char[]>(kHeapBytes);
  EXPECT_EQ(FALSE, IsBadReadPtr(heap.get(), kHeapBytes));
  EXPECT_EQ(FALSE, IsBadWritePtr(heap.get(), kHeapBytes));

  // String literals live in read-only memory.
  static const char kLiteral[] = "a constant";
  EXPECT_EQ(FALSE, IsBadReadPtr(kLiteral, sizeof kLiteral));
  EXPECT_EQ(TRUE, IsBadWritePtr(const_cast<char*>(kLiteral), sizeof kLiteral));
}

TEST(PointerProbes, RangeRunningPastTheTopOfMemory) {
  const void* nearTop = reinterpret_cast<const void*>(UINTPTR_MAX - 15);
  EXPECT_EQ(TRUE, IsBadReadPtr(nearTop, 64));
  EXPECT_EQ(TRUE, IsBadWritePtr(const_cast<void*>(nearTop), 64));
}

#ifndef _WIN32
TEST(PointerProbes, UnmappedHole) {
  const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* mapping =
      ::mmap(nullptr, 3 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, mapping);
  char* base = static_cast<char*>(mapping);
  ASSERT_EQ(0, ::munmap(base + pageSize, pageSize));
  EXPECT_EQ(TRUE, IsBadReadPtr(base, 3 * pageSize));
  EXPECT_EQ(TRUE, IsBadWritePtr(base, 3 * pageSize));
  EXPECT_EQ(TRUE, IsBadWritePtr(base + pageSize, 1));
  EXPECT_EQ(FALSE, IsBadWritePtr(base + 2 * pageSize, pageSize));
  ::munmap(base, pageSize);
  ::munmap(base + 2 * pageSize, pageSize);
}

// Texts and buffers far longer than one probe of the kernel: the answer is the same wherever the
// first closed page lies, and a large writable buffer is judged as a small one is.
TEST(PointerProbes, LongRangesUpToAClosedPage) {
  const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  constexpr std::size_t kOpenPages = 300;
  void* mapping = ::mmap(nullptr, (kOpenPages + 1) * pageSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, mapping);
  char* base = static_cast<char*>(mapping);
  char* closed = base + kOpenPages * pageSize;
  ASSERT_EQ(0, ::mprotect(closed, pageSize, PROT_NONE));

  for (const std::size_t start : {std::size_t{0}, pageSize / 2, 17 * pageSize + 5}) {
    SCOPED_TRACE(start);
    char* text = base + start;
    const std::size_t length = static_cast<std::size_t>(closed - text);
    std::memset(text, 'x', length);
    // No terminator before the closed page, unless the limit stops short of it.
    EXPECT_EQ(TRUE, IsBadStringPtrA(text, UINT_MAX));
    EXPECT_EQ(TRUE, IsBadStringPtrA(text, length + 1));
    EXPECT_EQ(FALSE, IsBadStringPtrA(text, length));
    // A terminator on the last open byte, or far before it.
    closed[-1] = 0;
    EXPECT_EQ(FALSE, IsBadStringPtrA(text, UINT_MAX));
    closed[-1] = 'x';
    text[length / 3] = 0;
    EXPECT_EQ(FALSE, IsBadStringPtrA(text, UINT_MAX));
  }

  // A UTF-16 text across the open pages: no length without its zero unit before the closed
  // page, its length with one.
  auto* units = reinterpret_cast<char16_t*>(base + 3);  // an odd start splits units across pieces
  const std::size_t unitCount = static_cast<std::size_t>(closed - (base + 3)) / 2;
  for (std::size_t i = 0; i < unitCount; ++i) std::memcpy(units + i, u"x", 2);
  EXPECT_EQ(0, lstrlenW(reinterpret_cast<LPCWSTR>(units)));
  std::memset(units + (unitCount - 1), 0, 2);
  EXPECT_EQ(static_cast<int>(unitCount - 1), lstrlenW(reinterpret_cast<LPCWSTR>(units)));
  std::memset(units + 5000, 0, 2);
  EXPECT_EQ(5000, lstrlenW(reinterpret_cast<LPCWSTR>(units)));

  // Never-touched pages read as zeros: the terminator is the first byte.
  void* fresh = ::mmap(nullptr, 4 * pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, fresh);
  EXPECT_EQ(FALSE, IsBadStringPtrA(static_cast<const char*>(fresh), UINT_MAX));
  EXPECT_EQ(FALSE, IsBadReadPtr(fresh, 4 * pageSize));
  EXPECT_EQ(TRUE, IsBadWritePtr(fresh, 1));
  EXPECT_EQ(TRUE, IsBadWritePtr(fresh, 4 * pageSize));
  ::munmap(fresh, 4 * pageSize);

  EXPECT_EQ(FALSE, IsBadWritePtr(base, kOpenPages * pageSize));
  EXPECT_EQ(TRUE, IsBadWritePtr(base, kOpenPages * pageSize + 1));
  EXPECT_EQ(FALSE, IsBadWritePtr(closed - 8, 8));
  EXPECT_EQ(TRUE, IsBadWritePtr(closed - 8, 9));
  EXPECT_EQ(TRUE, IsBadWritePtr(closed, 1));
  // A page made read-only after it was written stays unwritable to the probe.
  ASSERT_EQ(0, ::mprotect(base, pageSize, PROT_READ));
  EXPECT_EQ(TRUE, IsBadWritePtr(base + 100, 8));
  EXPECT_EQ(FALSE, IsBadWritePtr(base + pageSize, 8));
  ::munmap(mapping, (kOpenPages + 1) * pageSize);
}
#endif

// A UTF-16 text that runs into an unreadable page before its zero unit has no length (Windows
// catches the fault and answers 0), so the import refuses it instead of crashing.
TEST_F(ProtectedPages, WideTextWithoutItsZeroUnitBeforeAnUnreadablePage) {
  char16_t* text = reinterpret_cast<char16_t*>(inaccessible()) - 8;
  for (int i = 0; i < 8; ++i) text[i] = u'x';
  EXPECT_EQ(0, lstrlenW(reinterpret_cast<LPCWSTR>(text)));
  text[7] = 0;
  EXPECT_EQ(7, lstrlenW(reinterpret_cast<LPCWSTR>(text)));
}

TEST_F(ProtectedPages, ReadProbe) {
  EXPECT_EQ(FALSE, IsBadReadPtr(writable(), pageSize_));
  EXPECT_EQ(TRUE, IsBadReadPtr(writable() + pageSize_ - 1, 2));  // runs into the closed page
  EXPECT_EQ(TRUE, IsBadReadPtr(inaccessible(), 1));
  EXPECT_EQ(TRUE, IsBadReadPtr(inaccessible() + pageSize_ - 1, 1));
  EXPECT_EQ(FALSE, IsBadReadPtr(readOnly(), pageSize_));
  EXPECT_EQ(TRUE, IsBadReadPtr(writable(), 3 * pageSize_));
}

TEST_F(ProtectedPages, WriteProbe) {
  EXPECT_EQ(FALSE, IsBadWritePtr(writable(), pageSize_));
  EXPECT_EQ(TRUE, IsBadWritePtr(writable(), pageSize_ + 1));
  EXPECT_EQ(TRUE, IsBadWritePtr(inaccessible(), 1));
  EXPECT_EQ(TRUE, IsBadWritePtr(readOnly(), 1));
  EXPECT_EQ(TRUE, IsBadWritePtr(readOnly() + pageSize_ - 1, 1));
}

TEST_F(ProtectedPages, StringProbe) {
  char* end = writable() + pageSize_;
  std::memcpy(end - 4, "abc", 4);
  EXPECT_EQ(FALSE, IsBadStringPtrA(end - 4, UINT_MAX));

  // Without a terminator the string runs into the closed page, unless the limit stops it first.
  std::memset(end - 4, 'x', 4);
  EXPECT_EQ(TRUE, IsBadStringPtrA(end - 4, UINT_MAX));
  EXPECT_EQ(FALSE, IsBadStringPtrA(end - 4, 4));
  EXPECT_EQ(TRUE, IsBadStringPtrA(end - 4, 5));
  EXPECT_EQ(TRUE, IsBadStringPtrA(inaccessible(), 1));

  // A long string across pages, terminated at the very end of the writable page.
  std::memset(writable(), 'y', pageSize_ - 1);
  end[-1] = 0;
  EXPECT_EQ(FALSE, IsBadStringPtrA(writable(), UINT_MAX));

  // The read-only page holds no zero byte; a limit stops the probe inside it.
  EXPECT_EQ(FALSE, IsBadStringPtrA(readOnly(), static_cast<UINT_PTR>(pageSize_)));
}

}  // namespace
