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
    // The cases own their selectors through the base type, so the array cannot be copied and the
    // loop below takes each case by reference.
    std::unique_ptr<SimpleSelector> selector;
    const char* text;
    // The name is the part before the separator, so it is empty for ".note" and "#main". A simple
    // selector is not split at all: "div p.x" is both its text and its name.
    const char* name;
    SelectorType type;
  };
  Case cases[] = {
      {"element", factory().createSimpleSelector("p", nullptr), "p", "p", SelectorType::Simple},
      {"missing text", factory().createSimpleSelector({}, nullptr), "", "", SelectorType::Simple},
      {"whole text kept", factory().createSimpleSelector("div p.x", nullptr), "div p.x", "div p.x",
       SelectorType::Simple},
      {"wildcard", factory().createWildcardSelector(nullptr), "*", "*", SelectorType::Wildcard},
      {"bare class", factory().createDotSelector("", "note", nullptr), ".note", "",
       SelectorType::Dot},
      {"qualified class", factory().createDotSelector("p", "note", nullptr), "p.note", "p",
       SelectorType::Dot},
      {"class with dot inside", factory().createDotSelector("p", "a.b", nullptr), "p.a.b", "p",
       SelectorType::Dot},
      {"empty class", factory().createDotSelector("p", "", nullptr), "p.", "p", SelectorType::Dot},
      {"qualified id", factory().createHashSelector("p", "main", nullptr), "p#main", "p",
       SelectorType::Hash},
      {"bare id", factory().createHashSelector("", "main", nullptr), "#main", "",
       SelectorType::Hash},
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
  // Holds the same two parts around each separator. Offsets 0 and 2 give "p" and "note" with "#"
  // between them, offsets 7 and 9 give them with "." between them. Each pair is passed to the
  // factory call for the other kind, so the byte found in between must not end up in the text.
  const std::string otherSeparator = "p#note|p.note";
  const std::string element = "section";
  const std::string className = "a-class-name-well-past-sixteen-bytes";
  for (const bool inArena : {false, true}) {
    SCOPED_TRACE(inArena ? "in an arena" : "on the heap");
    // Declared before the selectors, so it is destroyed after them; those made in it must not
    // outlive its memory. On the heap pass it stays unused, as where is null.
    Arena arena;
    Arena* const where = inArena ? &arena : nullptr;
    const std::string_view shortView(shortText);
    const std::string_view longView(longText);
    const std::string_view other(otherSeparator);
    // The empty parts still point into the source text. For the bare class, substr(1, 0) lies
    // right at the dot, so the parts are adjacent and give ".note". For the empty class, substr(2,
    // 0) points at the "n" of "note", and the text must stop after "p." instead of running on.
    const struct {
      const char* label;
      std::unique_ptr<SimpleSelector> selector;
      std::string text;
      // Number of leading bytes of text that form the name: 7 for "section", 0 for a bare class.
      std::size_t nameSize;
    } kCases[] = {
        {"short, cut from one text",
         factory().createDotSelector(shortView.substr(0, 1), shortView.substr(2), where), "p.note",
         1},
        {"long, cut from one text",
         factory().createDotSelector(longView.substr(0, 7), longView.substr(8), where), longText,
         7},
        {"bare class cut at its dot",
         factory().createDotSelector(shortView.substr(1, 0), shortView.substr(2), where), ".note",
         0},
        {"another byte between",
         factory().createDotSelector(other.substr(0, 1), other.substr(2, 4), where), "p.note", 1},
        {"a dot between, made an id",
         factory().createHashSelector(other.substr(7, 1), other.substr(9), where), "p#note", 1},
        {"parts of two texts", factory().createDotSelector(element, className, where), longText, 7},
        {"empty class before the end",
         factory().createDotSelector(shortView.substr(0, 1), shortView.substr(2, 0), where), "p.",
         1},
    };
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(c.text, c.selector->text());
      EXPECT_EQ(c.text.substr(0, c.nameSize), c.selector->name());
      // The selector keeps its own copy.
      const auto liesIn = [](std::string_view text, const std::string& source) {
        // Tests whether the first byte of the text lies inside the source's buffer. An empty text
        // has no first byte, so it counts as lying outside.
        return !text.empty() && text.data() >= source.data() &&
               text.data() < source.data() + source.size();
      };
      for (const std::string* source : {&shortText, &longText, &otherSeparator}) {
        EXPECT_FALSE(liesIn(c.selector->text(), *source));
      }
    }
  }
  // The table compares text and name alone, so the class part of a long text is read here. The
  // selector is a temporary that lives until the comparison is finished, which keeps the returned
  // part valid.
  EXPECT_EQ("a-class-name-well-past-sixteen-bytes",
            factory()
                .createDotSelector(std::string_view(longText).substr(0, 7),
                                   std::string_view(longText).substr(8), nullptr)
                ->className());
}

TEST(SelectorsTest, ClassAndIdPartsStaySeparate) {
  // Kept as the type the factory returns, not as the base pointer used in the tables, because
  // className() and id() belong to one kind each.
  const auto dot = factory().createDotSelector("p", "note", nullptr);
  EXPECT_EQ("note", dot->className());
  const auto hash = factory().createHashSelector("h1", "top", nullptr);
  EXPECT_EQ("top", hash->id());
}

}  // namespace
}  // namespace kqcss
