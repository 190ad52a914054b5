// Tests of the selector kinds: their texts, type codes and matching by full text.
#include "model/Selectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "model/RuleBuilder.h"
#include "model/StyleFactory.h"
#include "values/Arena.h"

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

// The parts cut out of one text around their separator are taken whole; any other parts are
// joined with the separator, whatever byte lies between them in the caller's text.
TEST(SelectorsTest, PartsMakeTheirTextWhereverTheyLie) {
  const std::string shortText = "p.note";
  const std::string longText = "section.a-class-name-well-past-sixteen-bytes";
  const std::string otherSeparator = "p#note|p.note";
  const std::string element = "section";
  const std::string className = "a-class-name-well-past-sixteen-bytes";
  for (const bool inArena : {false, true}) {
    SCOPED_TRACE(inArena ? "in an arena" : "on the heap");
    Arena arena;
    std::unique_ptr<ArenaScope> scope;
    if (inArena) scope = std::make_unique<ArenaScope>(arena);
    const std::string_view shortView(shortText);
    const std::string_view longView(longText);
    const std::string_view other(otherSeparator);
    const struct {
      const char* label;
      std::unique_ptr<SimpleSelector> selector;
      std::string text;
      std::size_t nameSize;
    } kCases[] = {
        {"short, cut from one text", factory().createDotSelector(shortView.substr(0, 1), shortView.substr(2)),
         "p.note", 1},
        {"long, cut from one text", factory().createDotSelector(longView.substr(0, 7), longView.substr(8)),
         longText, 7},
        {"bare class cut at its dot", factory().createDotSelector(shortView.substr(1, 0), shortView.substr(2)),
         ".note", 0},
        {"another byte between", factory().createDotSelector(other.substr(0, 1), other.substr(2, 4)),
         "p.note", 1},
        {"a dot between, made an id", factory().createHashSelector(other.substr(7, 1), other.substr(9)),
         "p#note", 1},
        {"parts of two texts", factory().createDotSelector(element, className), longText, 7},
        {"empty class before the end", factory().createDotSelector(shortView.substr(0, 1), shortView.substr(2, 0)),
         "p.", 1},
    };
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(c.text, c.selector->text());
      EXPECT_EQ(c.text.substr(0, c.nameSize), c.selector->name());
      // The selector keeps its own copy.
      const auto liesIn = [](std::string_view text, const std::string& source) {
        return !text.empty() && text.data() >= source.data() &&
               text.data() < source.data() + source.size();
      };
      for (const std::string* source : {&shortText, &longText, &otherSeparator}) {
        EXPECT_FALSE(liesIn(c.selector->text(), *source));
      }
    }
  }
  EXPECT_EQ("a-class-name-well-past-sixteen-bytes",
            factory().createDotSelector(std::string_view(longText).substr(0, 7),
                                        std::string_view(longText).substr(8))
                ->className());
}

TEST(SelectorsTest, ClassAndIdPartsStaySeparate) {
  const auto dot = factory().createDotSelector("p", "note");
  EXPECT_EQ("note", dot->className());
  const auto hash = factory().createHashSelector("h1", "top");
  EXPECT_EQ("top", hash->id());
}

}  // namespace
}  // namespace kqcss
