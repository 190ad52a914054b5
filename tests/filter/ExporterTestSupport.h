// Running KQ_Export in the tests: into a memory block or into a temporary file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/DocumentBuilder.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kqcss::test {

// What a memory-mode export handed back.
struct MemoryExport {
  std::uint16_t code = 0xFFFF;
  std::string text;             // the block's content before its final zero byte
  std::int32_t count = -1;      // -1: not written
  std::size_t blockBytes = 0;   // GlobalSize of the block received, 0 for none
  bool zeroEnded = false;       // the block's last byte is 0
  bool documentLocked = false;  // the export left a lock on the document block
};

// True when the block carries a lock besides the one this takes.
inline bool isLocked(HGLOBAL block) {
  if (GlobalLock(block) == nullptr) return false;
  return GlobalUnlock(block) != FALSE;
}

inline MemoryExport exportToMemory(const std::vector<std::uint8_t>& document,
                                   const void* hostBlock = nullptr) {
  ScopedGlobal doc = ScopedGlobal::holding(document);
  MemoryExport result;
  HGLOBAL received = nullptr;
  result.code = KQ_Export(doc.get(), INVALID_HANDLE_VALUE, &received, hostBlock, &result.count);
  result.documentLocked = isLocked(doc.get());
  if (received != nullptr) {
    ScopedGlobal block(received);
    std::vector<std::uint8_t> bytes = block.contents();
    result.blockBytes = bytes.size();
    result.zeroEnded = !bytes.empty() && bytes.back() == 0;
    if (!bytes.empty()) result.text.assign(bytes.begin(), bytes.end() - 1);
  }
  return result;
}

inline MemoryExport exportToMemory(const DocumentBuilder& builder) {
  return exportToMemory(builder.bytes());
}

// A temporary file opened for reading and writing, removed when done. Its handle is what a host
// passes to KQ_Export.
class TempFile {
 public:
  TempFile() {
#ifdef _WIN32
    char dir[MAX_PATH];
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "kqc", 0, path);
    handle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
#else
    char path[] = "/tmp/kqcss-export-XXXXXX";
    fd_ = ::mkstemp(path);
    if (fd_ >= 0) ::unlink(path);
    handle_ = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd_));
#endif
  }
  ~TempFile() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }

  // Writes the text at the start and leaves the position at `position`.
  void prepare(const std::string& text, long position) {
#ifdef _WIN32
    DWORD written = 0;
    WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    SetFilePointer(handle_, position, nullptr, FILE_BEGIN);
#else
    if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return;
    ::lseek(fd_, position, SEEK_SET);
#endif
  }

  // The whole file; the position is left where it was.
  std::string contents() const {
    std::string out;
    char buffer[4096];
#ifdef _WIN32
    LONG high = 0;
    DWORD position = SetFilePointer(handle_, 0, &high, FILE_CURRENT);
    SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
    DWORD got = 0;
    while (ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) && got > 0)
      out.append(buffer, got);
    SetFilePointer(handle_, static_cast<LONG>(position), nullptr, FILE_BEGIN);
#else
    off_t position = ::lseek(fd_, 0, SEEK_CUR);
    ::lseek(fd_, 0, SEEK_SET);
    ssize_t got;
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(got));
    ::lseek(fd_, position, SEEK_SET);
#endif
    return out;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#ifndef _WIN32
  int fd_ = -1;
#endif
};

// What a file-mode export did.
struct FileExport {
  std::uint16_t code = 0xFFFF;
  std::string file;            // the file's whole content afterwards
  std::int32_t count = -1;     // -1: not written
  bool handleTouched = false;  // the memory-mode variable changed
};

inline FileExport exportToFile(const std::vector<std::uint8_t>& document,
                               const std::string& before = "", long position = 0) {
  FileExport result;
  TempFile file;
  if (!file.isOpen()) return result;
  file.prepare(before, position);
  ScopedGlobal doc = ScopedGlobal::holding(document);
  HGLOBAL sentinel = reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(0x5EED));
  HGLOBAL variable = sentinel;
  result.code = KQ_Export(doc.get(), file.handle(), &variable, nullptr, &result.count);
  result.handleTouched = variable != sentinel;
  result.file = file.contents();
  return result;
}

}  // namespace kqcss::test
