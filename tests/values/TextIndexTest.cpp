// The hash table of texts: lookups by exact bytes, growth, and the values it makes and destroys.
#include "values/TextIndex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "values/Arena.h"

namespace kqcss {
namespace {

TEST(TextIndex, FindsExactlyTheTextsInserted) {
  TextIndex<char, int> index(std::pmr::new_delete_resource());
  // Texts that differ only in length, in one late byte, by a zero byte or by case.
  const std::vector<std::string> texts = {"",
                                          "p",
                                          "P",
                                          "p ",
                                          "h1.note",
                                          "h1.notf",
                                          std::string("a\0b", 3),
                                          std::string("a\0c", 3),
                                          "Style1234567",
                                          "Style1234568",
                                          "Style12345678",
                                          ".btn-outline-secondary:not(:disabled)"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto [value, inserted] = index.insert(texts[i], static_cast<int>(i));
    EXPECT_TRUE(inserted) << i;
    EXPECT_EQ(static_cast<int>(i), *value);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int* found = index.find(texts[i]);
    ASSERT_NE(nullptr, found) << i;
    EXPECT_EQ(static_cast<int>(i), *found);
    // A second insert finds the first value and makes none.
    const auto [value, inserted] = index.insert(texts[i], -1);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(found, value);
  }
  EXPECT_EQ(texts.size(), index.size());
  EXPECT_EQ(nullptr, index.find("h1"));
  EXPECT_EQ(nullptr, index.find(std::string_view("a\0", 2)));
}

// The hash reads the bytes of a text that is not a whole number of words in a few loads: every
// byte still counts (a text differing in any one byte hashes otherwise), and nothing outside
// the text is read (the texts lie in blocks of their exact size, for the sanitizers).
TEST(TextIndex, EveryByteOfEveryLengthCountsInTheHash) {
  for (std::size_t size = 0; size <= 40; ++size) {
    const auto text = std::make_unique<unsigned char[]>(size + 1);  // room even for size 0
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<unsigned char>('a' + i);
    const std::uint64_t hash = hashBytes(text.get(), size);
    EXPECT_EQ(hash, hashBytes(text.get(), size)) << size;
    for (std::size_t i = 0; i < size; ++i) {
      const auto changed = std::make_unique<unsigned char[]>(size);
      std::memcpy(changed.get(), text.get(), size);
      changed[i] ^= 0x80;
      EXPECT_NE(hash, hashBytes(changed.get(), size)) << size << " byte " << i;
    }
    if (size > 0) {
      // A prefix is a text of its own.
      EXPECT_NE(hash, hashBytes(text.get(), size - 1)) << size;
    }
  }
}

TEST(TextIndex, ValuesKeepTheirAddressesAsTheTableGrows) {
  Arena arena;
  TextIndex<char16_t, std::u16string> index(&arena);
  std::vector<std::u16string> keys;
  for (int i = 0; i < 5000; ++i) keys.push_back(u"Style" + std::u16string(1, char16_t(0x3000 + i)));
  std::vector<const std::u16string*> values;
  for (const auto& key : keys) {
    // Room made half way through moves the slots as growing does.
    if (values.size() == 1000) index.reserve(keys.size());
    values.push_back(index.insert(key, key).first);
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(values[i], index.find(keys[i])) << i;
    EXPECT_EQ(keys[i], *values[i]);
  }
}

// A value whose making throws leaves the table as it was, and its node's room goes back to the
// arena for the next one.
TEST(TextIndex, AValueThatThrowsLeavesNothingBehind) {
  struct Refused {
    explicit Refused(bool refuse) {
      if (refuse) throw std::runtime_error("refused");
    }
  };
  Arena arena;
  TextIndex<char, Refused> index(&arena);
  index.insert("kept", false);
  const std::size_t used = arena.usedBytes();
  EXPECT_THROW(index.insert("lost", true), std::runtime_error);
  EXPECT_EQ(1u, index.size());
  EXPECT_EQ(nullptr, index.find("lost"));
  EXPECT_NE(nullptr, index.find("kept"));
  EXPECT_EQ(used, arena.usedBytes());
  EXPECT_TRUE(index.insert("lost", false).second);
  EXPECT_NE(nullptr, index.find("lost"));
}

struct Counted {
  explicit Counted(int& live) : live(live) { ++live; }
  ~Counted() { --live; }
  int& live;
};

TEST(TextIndex, DestroysItsValues) {
  int live = 0;
  {
    TextIndex<char, Counted> index(std::pmr::new_delete_resource());
    const std::vector<std::string> keys = {"a", "b", "c", "d"};
    for (const auto& key : keys) index.insert(key, live);
    EXPECT_EQ(4, live);
    index.clear();
    EXPECT_EQ(0, live);
    EXPECT_EQ(nullptr, index.find("a"));
    index.insert(keys[0], live);
    EXPECT_EQ(1, live);
  }
  EXPECT_EQ(0, live);
}

}  // namespace
}  // namespace kqcss
