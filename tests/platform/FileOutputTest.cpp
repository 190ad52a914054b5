// File output: WriteFile writes everything it is given, SetEndOfFile cuts at the position.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A temporary file open for writing, as a host hands it over, removed at the end.
class TempFile {
 public:
  // A constructor cannot report failure, so a file that could not be opened leaves
  // INVALID_HANDLE_VALUE in handle_; tests assert on handle() before using it.
  TempFile() {
#ifdef _WIN32
    char directory[MAX_PATH];
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    GetTempFileNameA(directory, "kq", 0, path);
    path_ = path;
    // The name call above has already created the file, and CREATE_ALWAYS opens over it. Sharing
    // is needed because contents() opens the same path again while this handle is still open.
    handle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "kqcss-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    // Taken only after mkstemp, which replaces the XXXXXX in place with the real name.
    path_ = pattern;
    handle_ =
        fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
#endif
  }
  ~TempFile() {
#ifdef _WIN32
    CloseHandle(handle_);
#else
    ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_)));
#endif
    // Removal comes after the close: Windows refuses to delete a file held open without
    // FILE_SHARE_DELETE.
    std::remove(path_.c_str());
  }
  // A copy would close the same handle and remove the same path a second time.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  HANDLE handle() const { return handle_; }

  void seek(long position) {
#ifdef _WIN32
    SetFilePointer(handle_, position, nullptr, FILE_BEGIN);
#else
    ::lseek(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_)), position, SEEK_SET);
#endif
  }

  // Reads through a separate open, so the position of handle_ stays where the test left it. Binary
  // mode keeps \r\n as written; a file that cannot be opened reads as empty.
  std::string contents() const {
    std::string text;
    if (FILE* file = std::fopen(path_.c_str(), "rb")) {
      char chunk[4096];
      std::size_t n;
      while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
      std::fclose(file);
    }
    return text;
  }

 private:
  std::string path_;
  HANDLE handle_;
};

TEST(FileOutput, WriteFileWritesEverythingAndReportsCount) {
  TempFile file;
  ASSERT_NE(INVALID_HANDLE_VALUE, file.handle());
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) text += "p { color: #" + std::to_string(i) + " }\r\n";

  // Starts at a value no write here yields, so a count left unset would show.
  DWORD written = 12345;
  ASSERT_NE(FALSE, WriteFile(file.handle(), text.data(), static_cast<DWORD>(text.size()), &written,
                             nullptr));
  EXPECT_EQ(text.size(), written);
  ASSERT_NE(FALSE, WriteFile(file.handle(), "}", 1, &written, nullptr));
  EXPECT_EQ(1u, written);
  ASSERT_NE(FALSE, WriteFile(file.handle(), "", 0, &written, nullptr));
  EXPECT_EQ(0u, written);
  EXPECT_EQ(text + "}", file.contents());
}

TEST(FileOutput, SetEndOfFileCutsAtCurrentPosition) {
  TempFile file;
  ASSERT_NE(INVALID_HANDLE_VALUE, file.handle());
  DWORD written = 0;
  ASSERT_NE(FALSE, WriteFile(file.handle(), "0123456789", 10, &written, nullptr));
  file.seek(4);
  // The cut keeps bytes 0 to 3 and leaves the position at 4, so the next two bytes land directly
  // behind them and make six in all.
  ASSERT_NE(FALSE, SetEndOfFile(file.handle()));
  EXPECT_EQ("0123", file.contents());
  ASSERT_NE(FALSE, WriteFile(file.handle(), "ab", 2, &written, nullptr));
  EXPECT_EQ("0123ab", file.contents());
}

TEST(FileOutput, InvalidHandleFails) {
  DWORD written = 7;
  EXPECT_EQ(FALSE, WriteFile(INVALID_HANDLE_VALUE, "x", 1, &written, nullptr));
  // The 7 must be overwritten: a failed write reports zero bytes.
  EXPECT_EQ(0u, written);
  EXPECT_EQ(FALSE, SetEndOfFile(INVALID_HANDLE_VALUE));
}

#ifndef _WIN32
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd)); }

TEST(FileOutput, DescriptorsThatRefuseFail) {
  int pipeEnds[2];
  ASSERT_EQ(0, ::pipe(pipeEnds));
  EXPECT_EQ(FALSE, SetEndOfFile(handleOf(pipeEnds[1])));  // a pipe has no position
  DWORD written = 7;
  EXPECT_EQ(FALSE, WriteFile(handleOf(pipeEnds[0]), "x", 1, &written, nullptr));  // read end
  EXPECT_EQ(0u, written);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  // Nothing may open a descriptor between the close and this call, or the same number could be
  // valid again.
  EXPECT_EQ(FALSE, WriteFile(handleOf(pipeEnds[1]), "x", 1, &written, nullptr));  // closed
}
#endif

}  // namespace
