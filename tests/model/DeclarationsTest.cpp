// Tests of declarations: quote removal and the class chosen on creation.
#include "model/Declarations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/StyleFactory.h"
#include "values/Arena.h"

namespace kqcss {
namespace {

// Property ids as the vocabulary numbers them.
constexpr std::int16_t kBackground = 0;
constexpr std::int16_t kBackgroundColor = 2;
constexpr std::int16_t kColor = 32;
constexpr std::int16_t kDisplay = 38;
constexpr std::int16_t kFontFamily = 42;
constexpr std::int16_t kZIndex = 102;

const StyleFactory& factory() { return StyleFactory::instance(); }

TEST(DeclarationsTest, CreateDeclarationRemovesOnePairOfEnclosingQuotes) {
  const struct {
    std::string_view value;
    std::string_view stored;
  } kCases[] = {
      {"'red'", "red"},
      {"\"Arial\"", "Arial"},
      {"'mixed\"", "mixed"},  // the kinds need not agree
      {"\"mixed'", "mixed"},
      {"\"Times New Roman\", serif", "\"Times New Roman\", serif"},  // ends in a letter
      {"serif, 'Arial'", "serif, 'Arial'"},                          // starts with a letter
      {"''", ""},
      {"\"\"", ""},
      {"'", ""},  // one quote is both ends
      {"\"", ""},
      {"", ""},
      {"\"'inner'\"", "'inner'"},  // only the outer pair goes
      {"''x''", "'x'"},
      {"'O'Brien'", "O'Brien"},
      {"a", "a"},
      {" 'padded' ", " 'padded' "},                                  // blanks are not quotes
      {std::string_view("'a\0b'", 5), std::string_view("a\0b", 3)},  // bytes kept as given
      {"'\xE4'", "\xE4"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.value));
    for (const std::int16_t property : {kFontFamily, kColor, kDisplay, kBackground}) {
      const auto declaration = factory().createDeclaration(property, c.value, nullptr);
      ASSERT_NE(nullptr, declaration);
      EXPECT_EQ(property, declaration->property());
      EXPECT_EQ(c.stored, declaration->value());
    }
  }
}

TEST(DeclarationsTest, CreateDeclarationChoosesTheClassByProperty) {
  enum class Kind { Plain, Color, Display };
  const struct {
    std::int16_t property;
    Kind kind;
  } kCases[] = {
      {kBackgroundColor, Kind::Color},
      {kColor, Kind::Color},
      {kDisplay, Kind::Display},
      {kFontFamily, Kind::Plain},
      {kBackground, Kind::Plain},
      {1, Kind::Plain},
      {3, Kind::Plain},
      {kZIndex, Kind::Plain},
      {-1, Kind::Plain},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.property);
    const auto declaration = factory().createDeclaration(c.property, "x", nullptr);
    ASSERT_NE(nullptr, declaration);
    const bool isColor = dynamic_cast<const ColorDecl*>(declaration.get()) != nullptr;
    const bool isDisplay = dynamic_cast<const DisplayDecl*>(declaration.get()) != nullptr;
    EXPECT_EQ(c.kind == Kind::Color, isColor);
    EXPECT_EQ(c.kind == Kind::Display, isDisplay);
  }
}

// A list knows the arena it was made in, and a declaration lands, value and all, in the arena
// named for it; made for the heap, it lands on the heap and takes nothing of any arena. Either
// way it keeps its class and its value, short or long, and goes cleanly.
TEST(DeclarationsTest, DeclarationsAreMadeWhereTheyAreAskedFor) {
  Arena arena;
  EXPECT_EQ(nullptr, DeclarationList().arena());
  EXPECT_EQ(nullptr, factory().createDeclarationList(nullptr)->arena());
  EXPECT_EQ(&arena, factory().createDeclarationList(&arena)->arena());

  const std::string longValue = "'Times New Roman', Georgia, serif";
  for (Arena* target : {static_cast<Arena*>(nullptr), &arena}) {
    SCOPED_TRACE(target ? "made in the arena" : "made on the heap");
    for (const std::int16_t property : {kColor, kDisplay, kFontFamily}) {
      const std::size_t before = arena.usedBytes();
      auto declaration = factory().createDeclaration(property, longValue, target);
      ASSERT_NE(nullptr, declaration);
      EXPECT_EQ(target == nullptr, ArenaAllocated::isOnHeap(declaration.get()));
      // The object and its long value: both from the arena, or neither.
      EXPECT_EQ(target == nullptr, before == arena.usedBytes());
      EXPECT_EQ(property, declaration->property());
      EXPECT_EQ(longValue, declaration->value());
      EXPECT_EQ(property == kColor, dynamic_cast<const ColorDecl*>(declaration.get()) != nullptr);
      // A short value stays in the object, which alone is taken from the arena: past the first
      // (which may start after some padding), each takes its own rounded size.
      const auto shortOne = factory().createDeclaration(property, "'x'", target);
      ASSERT_NE(nullptr, shortOne);
      EXPECT_EQ("x", shortOne->value());
      const std::size_t objectBefore = arena.usedBytes();
      const auto shortTwo = factory().createDeclaration(property, "'sixteen bytes 16'", target);
      EXPECT_EQ("sixteen bytes 16", shortTwo->value());
      const std::size_t objectBytes = (sizeof(Declaration) + 15) / 16 * 16;
      EXPECT_EQ(target == nullptr ? 0 : objectBytes, arena.usedBytes() - objectBefore);
    }
  }
}

TEST(DeclarationsTest, MissingValueGivesNoDeclaration) {
  for (const std::int16_t property :
       {kBackground, kBackgroundColor, kColor, kDisplay, kFontFamily, kZIndex}) {
    SCOPED_TRACE(property);
    EXPECT_EQ(nullptr, factory().createDeclaration(property, std::nullopt, nullptr));
  }
  // An empty value is a value.
  EXPECT_NE(nullptr, factory().createDeclaration(kColor, std::string_view(), nullptr));
}

}  // namespace
}  // namespace kqcss
