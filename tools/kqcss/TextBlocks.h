// Texts kept in blocks that never move, so that views of them stay valid as more are added: a
// text costs its bytes, not a string of its own, and a text met lately costs nothing again.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace kqcss::tool {

class TextBlocks {
 public:
  // A view of a copy of the text; an empty text gives an empty view. A short text kept lately
  // gives a view of that copy: a large sheet says the same selectors, values and findings
  // again and again. The texts looked back on are a fixed number, so that a sheet of texts
  // all different costs no more than their bytes.
  std::string_view keep(std::string_view text);

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  static constexpr std::size_t kRecentTexts = 4096;  // a power of two
  static constexpr std::size_t kRecentBytes = 128;   // the longest text looked back on
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t blockSize_ = 0;
  std::unique_ptr<std::string_view[]> recent_;  // by a hash of the text
};

}  // namespace kqcss::tool
