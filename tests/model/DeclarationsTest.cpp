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
      const auto declaration = factory().createDeclaration(property, c.value);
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
    const auto declaration = factory().createDeclaration(c.property, "x");
    ASSERT_NE(nullptr, declaration);
    const bool isColor = dynamic_cast<const ColorDecl*>(declaration.get()) != nullptr;
    const bool isDisplay = dynamic_cast<const DisplayDecl*>(declaration.get()) != nullptr;
    EXPECT_EQ(c.kind == Kind::Color, isColor);
    EXPECT_EQ(c.kind == Kind::Display, isDisplay);
  }
}

// A list knows the arena it was made in, and a declaration made for it lands there whichever
// arena is current when it is made; made for the heap, it lands on the heap. Either way it
// keeps its class and its value, short or long, and goes cleanly.
TEST(DeclarationsTest, DeclarationsAreMadeWhereTheyAreAskedFor) {
  Arena arena;
  DeclarationList heapList;
  EXPECT_EQ(nullptr, heapList.arena());
  {
    const ArenaScope scope(arena);
    const auto list = factory().createDeclarationList();
    EXPECT_EQ(&arena, list->arena());
  }

  Arena other;
  const std::string longValue = "'Times New Roman', Georgia, serif";
  for (Arena* current : {static_cast<Arena*>(nullptr), &other}) {
    for (Arena* target : {static_cast<Arena*>(nullptr), &arena}) {
      SCOPED_TRACE(std::string(current ? "an arena current" : "none current") +
                   (target ? ", made in the arena" : ", made on the heap"));
      std::optional<ArenaScope> scope;
      if (current != nullptr) scope.emplace(*current);
      for (const std::int16_t property : {kColor, kDisplay, kFontFamily}) {
        auto declaration = factory().createDeclaration(property, longValue, target);
        ASSERT_NE(nullptr, declaration);
        EXPECT_EQ(target == nullptr, ArenaAllocated::isOnHeap(declaration.get()));
        EXPECT_EQ(property, declaration->property());
        EXPECT_EQ(longValue, declaration->value());
        EXPECT_EQ(property == kColor, dynamic_cast<const ColorDecl*>(declaration.get()) != nullptr);
        // A short value stays in the object, so the arena current takes nothing for it.
        const std::size_t otherBefore = other.usedBytes();
        const auto shortOne = factory().createDeclaration(property, "'x'", target);
        ASSERT_NE(nullptr, shortOne);
        EXPECT_EQ("x", shortOne->value());
        EXPECT_EQ(otherBefore, other.usedBytes());
      }
    }
  }
}

TEST(DeclarationsTest, MissingValueGivesNoDeclaration) {
  for (const std::int16_t property :
       {kBackground, kBackgroundColor, kColor, kDisplay, kFontFamily, kZIndex}) {
    SCOPED_TRACE(property);
    EXPECT_EQ(nullptr, factory().createDeclaration(property, std::nullopt));
  }
  // An empty value is a value.
  EXPECT_NE(nullptr, factory().createDeclaration(kColor, std::string_view()));
}

}  // namespace
}  // namespace kqcss
