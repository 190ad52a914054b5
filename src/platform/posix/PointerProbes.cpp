// Pointer probes that ask the kernel whether memory can be read or written.
//
// Windows answers IsBadReadPtr and its kin by touching the memory and catching the fault. We
// install no signal handler and never store a byte: reads go through process_vm_readv on our
// own process, which reports an unreadable byte as EFAULT. A small range is writable when the
// kernel agrees to fault its pages in for writing (madvise with MADV_POPULATE_WRITE, which
// stores nothing and fails on a page without write permission); a large one, or one the kernel
// refuses, is judged by the permissions in /proc/self/maps, which cost a read of every mapping.
// Where process_vm_readv is refused (some sandboxes), readability comes from the maps as well.
// When the maps cannot be read at all, a probe that needs them reports the memory bad: the
// caller then refuses the pointer rather than crash on it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"
#include "platform/posix/OwnMemory.h"

namespace {

// Probed pieces never cross a 4 KiB boundary, so each lies within one page at any page size.
constexpr std::uintptr_t kChunkBytes = 4096;

// Single-byte reads sent to the kernel in one call when a range is probed page by page.
constexpr int kProbesPerCall = 64;
// The most chunks a string probe asks about in one call, once the text has proved long.
constexpr int kStringProbesPerCall = 512;
// The chunks a string probe asks about first: a text of up to 64 KiB costs one call.
constexpr int kFirstStringBatch = 16;

// The most pages a write probe asks the kernel to fault in; past it the maps answer, so that a
// probe of a large buffer never makes the process hold memory it would not otherwise use.
constexpr std::uintptr_t kPopulatedProbePages = 16;

struct Mapping {
  std::uintptr_t low = 0;   // first address
  std::uintptr_t high = 0;  // one past the last address
  char permissions[4] = {};
};

// Reads /proc/self/maps one mapping at a time, in ascending address order, without allocating.
class MapsReader {
 public:
  MapsReader() : fd_(::open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}
  ~MapsReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  MapsReader(const MapsReader&) = delete;
  MapsReader& operator=(const MapsReader&) = delete;

  bool isOpen() const { return fd_ >= 0; }

  // The next line's address range and permissions; false at the end or on a malformed line.
  bool next(Mapping& mapping) {
    int c = nextByte();
    if (c < 0) return false;
    if (!readHex(c, '-', mapping.low)) return false;
    if (!readHex(nextByte(), ' ', mapping.high)) return false;
    for (char& permission : mapping.permissions) {
      c = nextByte();
      if (c < 0) return false;
      permission = static_cast<char>(c);
    }
    do {
      c = nextByte();
    } while (c >= 0 && c != '\n');
    return true;
  }

 private:
  int nextByte() {
    if (position_ == fill_) {
      ssize_t n;
      do {
        n = ::read(fd_, buffer_, sizeof buffer_);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return -1;
      fill_ = n;
      position_ = 0;
    }
    return static_cast<unsigned char>(buffer_[position_++]);
  }

  // Hexadecimal digits from c on, up to the terminator.
  bool readHex(int c, char terminator, std::uintptr_t& value) {
    value = 0;
    for (; c >= 0 && c != terminator; c = nextByte()) {
      if (c >= '0' && c <= '9') {
        value = value * 16 + static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
      } else {
        return false;
      }
    }
    return c == terminator;
  }

  int fd_;
  char buffer_[4096];
  ssize_t fill_ = 0;
  ssize_t position_ = 0;
};

// True when every address of [first, last] lies in a mapping that carries the permission
// ('r' or 'w').
bool mappedWith(std::uintptr_t first, std::uintptr_t last, char permission) {
  MapsReader maps;
  if (!maps.isOpen()) return false;
  const int slot = permission == 'r' ? 0 : 1;
  std::uintptr_t next = first;  // the lowest address not yet known to be covered
  Mapping mapping;
  while (maps.next(mapping)) {
    if (mapping.high <= next) continue;
    if (mapping.low > next || mapping.permissions[slot] != permission) return false;
    if (mapping.high - 1 >= last) return true;
    next = mapping.high;
  }
  return false;
}

enum class Copy { Done, Unreadable, Refused };

// Copies length bytes at address into out with the kernel's checked copy.
Copy copyOwnMemory(std::uintptr_t address, std::size_t length, void* out) {
  iovec local{out, length};
  iovec remote{reinterpret_cast<void*>(address), length};
  ssize_t n = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
  if (n == static_cast<ssize_t>(length)) return Copy::Done;
  if (n >= 0 || errno == EFAULT) return Copy::Unreadable;
  return Copy::Refused;
}

// True when every byte of [first, last] can be read: one byte of each page is enough, since
// readability is a property of whole pages.
bool readable(std::uintptr_t first, std::uintptr_t last) {
  std::uintptr_t probe = first;
  bool more = true;
  while (more) {
    iovec local[kProbesPerCall];
    iovec remote[kProbesPerCall];
    unsigned char sink[kProbesPerCall];
    int count = 0;
    while (more && count < kProbesPerCall) {
      local[count] = {&sink[count], 1};
      remote[count] = {reinterpret_cast<void*>(probe), 1};
      ++count;
      std::uintptr_t nextChunk = (probe / kChunkBytes + 1) * kChunkBytes;  // 0 after the top
      more = nextChunk != 0 && nextChunk <= last;
      probe = nextChunk;
    }
    ssize_t n = ::process_vm_readv(::getpid(), local, count, remote, count, 0);
    if (n < 0 && errno != EFAULT) return mappedWith(first, last, 'r');
    if (n != count) return false;
  }
  return true;
}

std::uintptr_t pageBytes() {
  static const auto bytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  return bytes;
}

// True when the kernel makes every page of [first, last] present for reading, in one call for
// the whole range: a page that cannot be read, or that is not mapped, makes it refuse.
bool populatedForReading(std::uintptr_t first, std::uintptr_t last) {
  const std::uintptr_t page = pageBytes();
  if (page == 0 || (page & (page - 1)) != 0 || last < first) return false;
  const std::uintptr_t low = first & ~(page - 1);
  const std::uintptr_t pages = (last - low) / page + 1;
  return ::madvise(reinterpret_cast<void*>(low), pages * page, MADV_POPULATE_READ) == 0;
}

// True when the kernel faults every page of [first, last] in for writing. It stores nothing and
// refuses a page that cannot be written, that is not mapped or that is a guard of the stack.
bool populatedForWriting(std::uintptr_t first, std::uintptr_t last) {
  const std::uintptr_t page = pageBytes();
  if (page == 0 || (page & (page - 1)) != 0) return false;
  const std::uintptr_t low = first & ~(page - 1);
  const std::uintptr_t pages = (last - low) / page + 1;
  if (pages > kPopulatedProbePages) return false;
  return ::madvise(reinterpret_cast<void*>(low), pages * page, MADV_POPULATE_WRITE) == 0;
}

// The last address of a probe of bytes (at least 1) at pointer, or false when the range runs
// past the top of the address space.
bool lastAddress(const void* pointer, UINT_PTR bytes, std::uintptr_t& last) {
  auto first = reinterpret_cast<std::uintptr_t>(pointer);
  if (bytes - 1 > UINTPTR_MAX - first) return false;
  last = first + (bytes - 1);
  return true;
}

}  // namespace

bool kqcss::posix::scanOwnMemory(
    const void* start, std::uintptr_t maxBytes,
    const std::function<bool(const unsigned char* bytes, std::size_t length)>& visit) {
  auto address = reinterpret_cast<std::uintptr_t>(start);
  std::uintptr_t remaining = maxBytes;
  unsigned char scratch[kChunkBytes];
  int batch = kFirstStringBatch;
  while (remaining > 0) {
    // Pages the kernel makes present for reading are visited in place, a growing batch of
    // chunks at a time; where it refuses, chunk by chunk through the checked copy.
    std::uintptr_t span =
        kChunkBytes - address % kChunkBytes + static_cast<std::uintptr_t>(batch - 1) * kChunkBytes;
    if (span > remaining) span = remaining;
    if (span - 1 <= UINTPTR_MAX - address && populatedForReading(address, address + (span - 1))) {
      if (visit(reinterpret_cast<const unsigned char*>(address), static_cast<std::size_t>(span))) {
        return true;
      }
      address += span;  // 0 after the top of the address space, which is never readable
      remaining -= span;
      if (batch < kStringProbesPerCall) batch *= 2;
      continue;
    }
    std::size_t length = kChunkBytes - address % kChunkBytes;
    if (length > remaining) length = static_cast<std::size_t>(remaining);
    switch (copyOwnMemory(address, length, scratch)) {
      case Copy::Done:
        break;
      case Copy::Unreadable:
        return false;
      case Copy::Refused:
        if (!mappedWith(address, address + (length - 1), 'r')) return false;
        std::memcpy(scratch, reinterpret_cast<const void*>(address), length);
        break;
    }
    if (visit(scratch, length)) return true;
    address += length;  // 0 after the top of the address space, which is never readable
    remaining -= length;
  }
  return true;
}

extern "C" {

BOOL IsBadReadPtr(const void* pointer, UINT_PTR bytes) {
  if (bytes == 0) return FALSE;
  std::uintptr_t last;
  if (pointer == nullptr || !lastAddress(pointer, bytes, last)) return TRUE;
  return readable(reinterpret_cast<std::uintptr_t>(pointer), last) ? FALSE : TRUE;
}

BOOL IsBadWritePtr(LPVOID pointer, UINT_PTR bytes) {
  if (bytes == 0) return FALSE;
  std::uintptr_t last;
  if (pointer == nullptr || !lastAddress(pointer, bytes, last)) return TRUE;
  const auto first = reinterpret_cast<std::uintptr_t>(pointer);
  // The kernel's answer is final only when it is yes: a refusal may also mean an older kernel.
  if (populatedForWriting(first, last)) return FALSE;
  return mappedWith(first, last, 'w') ? FALSE : TRUE;
}

// The text is searched where it lies wherever the kernel makes its pages present, a growing
// batch at a time, so a short text costs one call of the kernel and a long one a few.
BOOL IsBadStringPtrA(LPCSTR text, UINT_PTR maxBytes) {
  if (text == nullptr) return TRUE;
  const bool readable = kqcss::posix::scanOwnMemory(
      text, maxBytes, [](const unsigned char* bytes, std::size_t length) {
        return std::memchr(bytes, 0, length) != nullptr;
      });
  return readable ? FALSE : TRUE;
}

}  // extern "C"
