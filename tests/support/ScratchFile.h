// A temporary file a host would hand to KQ_Export: open for reading and writing, gone once closed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kqcss::test {

// A file opened for reading and writing that disappears when closed.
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
    char path[] = "/tmp/kqcss-trip-XXXXXX";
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

  // The whole file; the position is left at its end.
  std::vector<std::uint8_t> contents() const {
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[4096];
#ifdef _WIN32
    SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
    DWORD got = 0;
    while (ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) && got > 0)
      out.insert(out.end(), buffer, buffer + got);
#else
    ::lseek(fd_, 0, SEEK_SET);
    ssize_t got;
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0)
      out.insert(out.end(), buffer, buffer + got);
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
