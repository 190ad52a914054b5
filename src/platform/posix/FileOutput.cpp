// File output on a host's file handle, which carries a POSIX file descriptor.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/Platform.h"
#include "platform/posix/TestSeams.h"

namespace {

using kqcss::testseams::Call;
using kqcss::testseams::takeFailure;

// The descriptor a handle carries, or -1 for INVALID_HANDLE_VALUE and anything else that cannot
// be one.
int descriptorOf(HANDLE file) {
  auto value = reinterpret_cast<std::intptr_t>(file);
  return value >= 0 && value <= INT_MAX ? static_cast<int>(value) : -1;
}

}  // namespace

extern "C" {

// A pipe whose reader has gone raises SIGPIPE here as write() does; the filter cuts the file
// with SetEndOfFile before it writes, and pipes refuse that, so it never writes to one.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written != nullptr) *written = 0;
  int fd = descriptorOf(file);
  if (fd < 0 || overlapped != nullptr) return FALSE;
  bool fails = takeFailure(Call::WriteFile);
  bool writesShort = takeFailure(Call::WriteFileShort);
  if (fails) return FALSE;
  DWORD wanted = writesShort ? count / 2 : count;
  if (count > 0 && buffer == nullptr) return FALSE;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  DWORD done = 0;
  while (done < wanted) {
    ssize_t n = ::write(fd, bytes + done, wanted - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  return done == wanted ? TRUE : FALSE;
}

BOOL SetEndOfFile(HANDLE file) {
  int fd = descriptorOf(file);
  if (fd < 0) return FALSE;
  if (takeFailure(Call::SetEndOfFile)) return FALSE;
  off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return FALSE;
  int result;
  do {
    result = ::ftruncate(fd, position);
  } while (result < 0 && errno == EINTR);
  return result == 0 ? TRUE : FALSE;
}

}  // extern "C"
