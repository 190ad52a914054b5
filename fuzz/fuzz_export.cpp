// Feeds arbitrary bytes to KQ_Export as the host's document block, into a memory block and into a
// file; a success must report as many bytes as it handed over.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/HostChecks.h"
#include "kqcss/kqcss.h"
#include "platform/Platform.h"

namespace {

// One scratch file for the whole run, emptied before each export.
int scratchFile() {
  static const int fd = [] {
    char path[] = "/tmp/kqcss-fuzz-export-XXXXXX";
    const int opened = ::mkstemp(path);
    if (opened >= 0) ::unlink(path);
    return opened;
  }();
  return fd;
}

void exportToFile(HGLOBAL document) {
  const int fd = scratchFile();
  if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return;
  std::int32_t count = -1;
  HANDLE file = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
  if (KQ_Export(document, file, nullptr, nullptr, &count) != 0) return;
  struct stat written {};
  if (::fstat(fd, &written) != 0) return;
  if (count < 0 || static_cast<off_t>(count) != written.st_size) {
    hostCheckFailed("file export", "count " + std::to_string(count) + ", file of " +
                                       std::to_string(written.st_size));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE, size);
  if (document == nullptr) return 0;
  if (size > 0) {
    void* p = GlobalLock(document);
    std::memcpy(p, data, size);
    GlobalUnlock(document);
  }
  void* text = nullptr;
  std::int32_t count = 0;
  if (KQ_Export(document, INVALID_HANDLE_VALUE, &text, nullptr, &count) == 0) {
    checkMemoryExport(text, count);
    GlobalFree(text);
  }
  exportToFile(document);
  GlobalFree(document);
  return 0;
}
