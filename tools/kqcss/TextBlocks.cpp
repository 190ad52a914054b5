// Texts kept in blocks that never move.
#include "kqcss/TextBlocks.h"

#include <algorithm>
#include <cstring>

namespace kqcss::tool {

std::string_view TextBlocks::keep(std::string_view text) {
  if (text.empty()) return {};
  if (blocks_.empty() || used_ + text.size() > blockSize_) {
    blockSize_ = std::max(kBlockBytes, text.size());
    // Left unset: a block costs only the pages its texts fill.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return std::string_view(at, text.size());
}

}  // namespace kqcss::tool
