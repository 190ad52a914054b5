// Tests of the selector kinds: their texts, type codes and matching by full text.
#include "model/Selectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/RuleBuilder.h"
#include "model/StyleFactory.h"

namespace kqcss {
namespace {

using modeltest::selectorFor;

const StyleFactory& factory() { return StyleFactory::instance(); }

TEST(SelectorsTest, EachKindReportsItsTextNameAndType) {
  struct Case {
    const char* label;
    std::unique_ptr<SimpleSelector> selector;
    const char* text;
    const char* name;
    SelectorType type;
  };
  Case cases[] = {
      {"element", factory().createSimpleSelector("p"), "p", "p", SelectorType::Simple},
      {"missing text", factory().createSimpleSelector({}), "", "", SelectorType::Simple},
      {"whole text kept", factory().createSimpleSelector("div p.x"), "div p.x", "div p.x",
       SelectorType::Simple},
      {"wildcard", factory().createWildcardSelector(), "*", "*", SelectorType::Wildcard},
      {"bare class", factory().createDotSelector("", "note"), ".note", "", SelectorType::Dot},
      {"qualified class", factory().createDotSelector("p", "note"), "p.note", "p",
       SelectorType::Dot},
      {"class with dot inside", factory().createDotSelector("p", "a.b"), "p.a.b", "p",
       SelectorType::Dot},
      {"empty class", factory().createDotSelector("p", ""), "p.", "p", SelectorType::Dot},
      {"qualified id", factory().createHashSelector("p", "main"), "p#main", "p",
       SelectorType::Hash},
      {"bare id", factory().createHashSelector("", "main"), "#main", "", SelectorType::Hash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.text, c.selector->text());
    EXPECT_EQ(c.name, c.selector->name());
    EXPECT_EQ(c.type, c.selector->type());
  }
}

TEST(SelectorsTest, ClassAndIdPartsStaySeparate) {
  const auto dot = factory().createDotSelector("p", "note");
  EXPECT_EQ("note", dot->className());
  const auto hash = factory().createHashSelector("h1", "top");
  EXPECT_EQ("top", hash->id());
}

TEST(SelectorsTest, MatchesComparesFullTextsExactly) {
  const struct {
    const char* a;
    const char* b;
    bool expected;
  } kCases[] = {
      {"p", "p", true},
      {"P", "p", false},           // case counts
      {"p.note", "p.note", true},  // class selector against itself
      {".note", ".note", true},
      {"p#main", "p#main", true},
      {"*", "*", true},
      {"*", "p", false},       // the universal selector matches only its own text
      {"p", "p.note", false},  // no prefix matching
      {"p.note", ".note", false},
      {"p.note", "p#note", false},
      {"p", "p ", false},  // one trailing byte differs
      {"", "", true},
      {"", "p", false},
      {"\xC4", "\xE4", false},  // bytes beyond ASCII are never folded
      {"\xE4", "\xE4", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const auto a = selectorFor(c.a);
    const auto b = selectorFor(c.b);
    EXPECT_EQ(c.expected, a->matches(b.get()));
    EXPECT_EQ(c.expected, b->matches(a.get()));
  }
}

TEST(SelectorsTest, KindsDoNotTakePartInMatching) {
  // A style name comes back as a plain selector and must find the class and id rules.
  const struct {
    std::unique_ptr<Selector> read;
    const char* plainText;
  } kCases[] = {
      {factory().createDotSelector("p", "note"), "p.note"},
      {factory().createDotSelector("", "note"), ".note"},
      {factory().createHashSelector("p", "main"), "p#main"},
      {factory().createWildcardSelector(), "*"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.plainText);
    const auto plain = factory().createSimpleSelector(c.plainText);
    EXPECT_TRUE(c.read->matches(plain.get()));
    EXPECT_TRUE(plain->matches(c.read.get()));
  }
}

TEST(SelectorsTest, MatchesNullIsFalse) {
  EXPECT_FALSE(factory().createSimpleSelector("p")->matches(nullptr));
  EXPECT_FALSE(factory().createSimpleSelector({})->matches(nullptr));
  EXPECT_FALSE(factory().createWildcardSelector()->matches(nullptr));
}

}  // namespace
}  // namespace kqcss
