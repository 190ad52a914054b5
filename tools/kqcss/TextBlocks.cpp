// Texts kept in blocks that never move.
#include "kqcss/TextBlocks.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace kqcss::tool {

std::string_view TextBlocks::keep(std::string_view text) {
  if (text.empty()) return {};
  std::string_view* recent = nullptr;
  if (text.size() <= kRecentBytes) {
    if (!recent_) recent_ = std::make_unique<std::string_view[]>(kRecentTexts);
    recent = &recent_[std::hash<std::string_view>()(text) & (kRecentTexts - 1)];
    if (*recent == text) return *recent;
  }
  if (blocks_.empty() || used_ + text.size() > blockSize_) {
    blockSize_ = std::max(kBlockBytes, text.size());
    // Left unset: a block costs only the pages its texts fill.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  const std::string_view kept(at, text.size());
  if (recent != nullptr) *recent = kept;
  return kept;
}

}  // namespace kqcss::tool
