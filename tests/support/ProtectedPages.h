// A test fixture of three adjacent pages: read-write, no access, read-only, for the tests of
// what the filter and the platform do with memory that cannot be read or written.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/Platform.h"
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kqcss::test {

// Three pages: read-write, no access, read-only.
class ProtectedPages : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    pageSize_ = info.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, 3 * pageSize_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(nullptr, base_);
    std::memset(base_ + 2 * pageSize_, 'r', pageSize_);
    DWORD old;
    ASSERT_TRUE(VirtualProtect(base_ + pageSize_, pageSize_, PAGE_NOACCESS, &old));
    ASSERT_TRUE(VirtualProtect(base_ + 2 * pageSize_, pageSize_, PAGE_READONLY, &old));
#else
    pageSize_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* mapping =
        ::mmap(nullptr, 3 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, mapping);
    base_ = static_cast<char*>(mapping);
    std::memset(base_ + 2 * pageSize_, 'r', pageSize_);
    ASSERT_EQ(0, ::mprotect(base_ + pageSize_, pageSize_, PROT_NONE));
    ASSERT_EQ(0, ::mprotect(base_ + 2 * pageSize_, pageSize_, PROT_READ));
#endif
  }
  void TearDown() override {
    if (base_ == nullptr) return;
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    ::munmap(base_, 3 * pageSize_);
#endif
  }

  char* writable() const { return base_; }
  char* inaccessible() const { return base_ + pageSize_; }
  char* readOnly() const { return base_ + 2 * pageSize_; }

  std::size_t pageSize_ = 0;
  char* base_ = nullptr;
};

}  // namespace kqcss::test
