// A temporary file a host would hand to KQ_Export: open for reading and writing, gone once closed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kqcss::test {

// A file opened for reading and writing that disappears when closed. Its handle is what a
// host passes to KQ_Export.
class ScratchFile {
 public:
  ScratchFile() {
#ifdef _WIN32
    char dir[MAX_PATH];
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "kqg", 0, path);
    handle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
#else
    char path[] = "/tmp/kqcss-file-XXXXXX";
    fd_ = ::mkstemp(path);
    if (fd_ >= 0) ::unlink(path);
    handle_ = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd_));
#endif
  }
  ~ScratchFile() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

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

}  // namespace kqcss::test
