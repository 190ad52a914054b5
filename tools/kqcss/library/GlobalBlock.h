// A global memory block the tool owns: one it hands to the filter, or one the filter handed back.
#pragma once

#include <cstddef>

#include "kqcss/Bytes.h"

namespace kqcss::tool {

class GlobalBlock {
 public:
  GlobalBlock() = default;
  // Takes over a block the filter returned.
  explicit GlobalBlock(void* handle) : handle_(handle) {}
  ~GlobalBlock();
  GlobalBlock(GlobalBlock&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  GlobalBlock& operator=(GlobalBlock&& other) noexcept;
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;

  // A new movable block holding a copy of the bytes (one zero byte when there are none). Throws
  // ToolError (status 3) when the block cannot be made or locked.
  static GlobalBlock copyOf(Bytes bytes);

  void* handle() const { return handle_; }
  std::size_t size() const;

  // A copy of the first bytes of the block, at most its size. Throws ToolError (status 3) when
  // the block cannot be locked.
  ByteVector read(std::size_t limit) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace kqcss::tool
