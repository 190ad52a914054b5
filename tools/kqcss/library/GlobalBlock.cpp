// A global memory block the tool owns.
#include "kqcss/library/GlobalBlock.h"

#include <algorithm>
#include <cstring>

#include "kqcss/ToolError.h"
#include "kqcss/library/HostApi.h"

namespace kqcss::tool {
namespace {

// Gives each global memory handle one owner: the destructor frees it, move assignment frees the
// old one before taking the new, and a moved-from object is left null. The bytes are touched only
// under a Locked scope, in copyOf to fill a block and in read to copy one out. Failure to allocate
// or lock ends in a ToolError with this status.
constexpr int kStatusMemory = KQ_RESULT_MEMORY;

// Keeps a block locked for the life of a scope.
class Locked {
 public:
  explicit Locked(void* handle) : handle_(handle), data_(GlobalLock(handle)) {
    if (data_ == nullptr) throw ToolError(kStatusMemory, "", "a global memory block cannot be locked");
  }
  ~Locked() { GlobalUnlock(handle_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  void* data() const { return data_; }

 private:
  void* handle_;
  void* data_;
};

}  // namespace

GlobalBlock::~GlobalBlock() {
  if (handle_ != nullptr) GlobalFree(handle_);
}

GlobalBlock& GlobalBlock::operator=(GlobalBlock&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) GlobalFree(handle_);
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

GlobalBlock GlobalBlock::copyOf(Bytes bytes) {
  // At least one byte is asked for, because a movable block of size 0 is created discarded and has
  // no memory to lock.
  GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(bytes.size(), 1)));
  if (block.handle_ == nullptr) {
    throw ToolError(kStatusMemory, "",
                    "a global memory block of " + std::to_string(bytes.size()) +
                        " bytes cannot be allocated");
  }
  // Declared after block, so the lock is released first; if locking throws, block's destructor
  // still frees the memory.
  Locked locked(block.handle_);
  if (!bytes.empty()) std::memcpy(locked.data(), bytes.data(), bytes.size());
  return block;
}

std::size_t GlobalBlock::size() const { return handle_ != nullptr ? GlobalSize(handle_) : 0; }

ByteVector GlobalBlock::read(std::size_t limit) const {
  std::size_t count = std::min(limit, size());
  // A null handle has size 0 and leaves here, before any lock.
  if (count == 0) return {};
  Locked locked(handle_);
  const auto* data = static_cast<const std::uint8_t*>(locked.data());
  return ByteVector(data, data + count);
}

}  // namespace kqcss::tool
