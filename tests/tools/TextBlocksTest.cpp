// Texts kept in blocks: views that stay valid, and a text said again held once.
#include "kqcss/TextBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kqcss::tool {
namespace {

TEST(TextBlocks, KeepsEveryTextWhileSharingRepeats) {
  TextBlocks blocks;
  EXPECT_TRUE(blocks.keep("").empty());
  // More than one block of texts all different, then the same again: each view still holds
  // its text after the blocks that came later.
  std::vector<std::string> texts;
  std::vector<std::string_view> kept;
  for (int i = 0; i < 200000; ++i) {
    texts.push_back("margin-left: " + std::to_string(i) + "px");
    kept.push_back(blocks.keep(texts.back()));
  }
  texts.push_back(std::string(3u << 20, 'x'));  // longer than a block
  kept.push_back(blocks.keep(texts.back()));
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(texts[i], kept[i]) << i;

  // A text met lately is the same copy; one kept from another buffer is never a view of it.
  std::string selector = "p.lead";
  const std::string_view first = blocks.keep(selector);
  selector = "p.lead";
  EXPECT_EQ(first.data(), blocks.keep(selector).data());
  EXPECT_NE(static_cast<const void*>(selector.data()), static_cast<const void*>(first.data()));
  selector[0] = 'q';
  EXPECT_EQ("p.lead", first);
  EXPECT_EQ("q.lead", blocks.keep(selector));
}

}  // namespace
}  // namespace kqcss::tool
