// The test seams: armed calls fail once, at the chosen call, and leave their objects unchanged.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/TestSeams.h"

namespace {

using kqcss::testseams::Call;
using kqcss::testseams::failNth;

// Arms a failure with failNth, makes the platform calls by their ordinary names, then checks both
// the result and the state left behind. The armed state lives outside the fixtures, so TearDown
// resets it and a failure that was never used up cannot hit the next test. Memory tests use this
// fixture directly, while file tests use a derived one that passes a temporary file's descriptor
// as the HANDLE.
class TestSeams : public ::testing::Test {
 protected:
  void TearDown() override { kqcss::testseams::reset(); }
};

TEST_F(TestSeams, NthAllocationFailsOnce) {
  // Counting starts at the arming: with 2, the first allocation passes, the second returns null
  // and the third passes again.
  failNth(Call::GlobalAlloc, 2);
  HGLOBAL first = GlobalAlloc(GHND, 8);
  HGLOBAL second = GlobalAlloc(GHND, 8);
  HGLOBAL third = GlobalAlloc(GHND, 8);
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(nullptr, second);
  EXPECT_NE(nullptr, third);
  GlobalFree(first);
  GlobalFree(third);
}

TEST_F(TestSeams, FailedReAllocAndLockLeaveTheBlock) {
  const std::size_t before = kqcss::testseams::liveGlobalBlocks();
  HGLOBAL block = GlobalAlloc(GHND, 4);
  ASSERT_NE(nullptr, block);
  std::memcpy(GlobalLock(block), "abc", 4);
  GlobalUnlock(block);

  failNth(Call::GlobalReAlloc, 1);
  EXPECT_EQ(nullptr, GlobalReAlloc(block, 4096, GHND));
  // A failed resize keeps the old handle valid at its old size, 4 and not 4096, so the same handle
  // can be tried again.
  EXPECT_EQ(4u, GlobalSize(block));
  EXPECT_EQ(block, GlobalReAlloc(block, 4096, GHND));  // disarmed after one failure

  failNth(Call::GlobalLock, 1);
  EXPECT_EQ(nullptr, GlobalLock(block));
  EXPECT_EQ(FALSE, GlobalUnlock(block));  // the failed lock took no lock
  EXPECT_STREQ("abc", static_cast<const char*>(GlobalLock(block)));
  GlobalUnlock(block);

  GlobalFree(block);
  // Compared with the count taken at the start, not with zero, so blocks that were already alive
  // do not matter.
  EXPECT_EQ(before, kqcss::testseams::liveGlobalBlocks());
}

TEST_F(TestSeams, DisarmWithZeroOrReset) {
  failNth(Call::GlobalAlloc, 1);
  failNth(Call::GlobalAlloc, 0);
  HGLOBAL block = GlobalAlloc(GHND, 1);
  EXPECT_NE(nullptr, block);
  GlobalFree(block);

  failNth(Call::GlobalAlloc, 1);
  failNth(Call::SetEndOfFile, 1);
  kqcss::testseams::reset();
  block = GlobalAlloc(GHND, 1);
  EXPECT_NE(nullptr, block);
  GlobalFree(block);
}

class FileSeams : public TestSeams {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / "kqcss-seam-XXXXXX").string();
    // mkstemp replaces the X characters in place, so path_ then holds the real name that TearDown
    // unlinks.
    fd_ = ::mkstemp(path_.data());
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    ::close(fd_);
    ::unlink(path_.c_str());
    // This override replaces the base one, so the seams are reset only through this explicit call.
    TestSeams::TearDown();
  }

  HANDLE handle() const { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd_)); }
  off_t fileSize() const {
    struct stat status {};
    ::fstat(fd_, &status);
    return status.st_size;
  }

  std::string path_;
  int fd_ = -1;
};

TEST_F(FileSeams, WriteFileFailsOrWritesShort) {
  DWORD written = 99;
  failNth(Call::WriteFile, 1);
  EXPECT_EQ(FALSE, WriteFile(handle(), "0123456789", 10, &written, nullptr));
  EXPECT_EQ(0u, written);
  EXPECT_EQ(0, fileSize());

  // A short write still reports success, storing 5 of the 10 bytes here, so only the written count
  // reveals it.
  failNth(Call::WriteFileShort, 1);
  EXPECT_NE(FALSE, WriteFile(handle(), "0123456789", 10, &written, nullptr));
  EXPECT_EQ(5u, written);
  EXPECT_EQ(5, fileSize());

  EXPECT_NE(FALSE, WriteFile(handle(), "0123456789", 10, &written, nullptr));
  EXPECT_EQ(10u, written);
}

TEST_F(FileSeams, SetEndOfFileFails) {
  DWORD written = 0;
  ASSERT_NE(FALSE, WriteFile(handle(), "0123456789", 10, &written, nullptr));
  // The file is cut at the current position: the failed call leaves 10 bytes, and the next one
  // cuts to 4.
  ASSERT_EQ(4, ::lseek(fd_, 4, SEEK_SET));
  failNth(Call::SetEndOfFile, 1);
  EXPECT_EQ(FALSE, SetEndOfFile(handle()));
  EXPECT_EQ(10, fileSize());
  EXPECT_NE(FALSE, SetEndOfFile(handle()));
  EXPECT_EQ(4, fileSize());
}

}  // namespace

#endif  // _WIN32
