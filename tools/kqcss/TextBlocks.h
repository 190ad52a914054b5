// Texts kept in blocks that never move, so that views of them stay valid as more are added: a
// text costs its bytes, not a string of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace kqcss::tool {

class TextBlocks {
 public:
  // A view of a copy of the text; an empty text gives an empty view.
  std::string_view keep(std::string_view text);

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t blockSize_ = 0;
};

}  // namespace kqcss::tool
