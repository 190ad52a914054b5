// Host texts that run into memory that cannot be read before their end: the import answers
// with 1 instead of reading past the readable memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Two pages: the first readable, the second not.
class GuardedPage : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    pageSize_ = 4096;
    base_ = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, 2 * pageSize_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(nullptr, base_);
    DWORD old;
    ASSERT_TRUE(VirtualProtect(base_ + pageSize_, pageSize_, PAGE_NOACCESS, &old));
#else
    pageSize_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* mapping =
        ::mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, mapping);
    base_ = static_cast<unsigned char*>(mapping);
    ASSERT_EQ(0, ::mprotect(base_ + pageSize_, pageSize_, PROT_NONE));
#endif
  }
  void TearDown() override {
    if (base_ == nullptr) return;
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    ::munmap(base_, 2 * pageSize_);
#endif
  }

  // The bytes placed so that they end where the unreadable page begins.
  const void* placedAtTheEnd(const void* bytes, std::size_t size) {
    unsigned char* start = base_ + pageSize_ - size;
    std::memcpy(start, bytes, size);
    return start;
  }

  std::size_t pageSize_ = 0;
  unsigned char* base_ = nullptr;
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
