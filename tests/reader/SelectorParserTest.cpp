// Selector groups: splitting at commas, white-space normalisation and the four selector kinds.
#include "reader/SelectorParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "reader/ShiftJis.h"

namespace kqcss {
namespace {

// "kind:text", and for class and id selectors the two parts in brackets, so "p#x.y" shows
// where it was split: "3:p#x.y[p#x|y]".
std::string describe(const Selector& selector) {
  std::string out = std::to_string(static_cast<int>(selector.type())) + ":" + selector.text();
  if (const auto* dot = dynamic_cast<const DotSelector*>(&selector)) {
    out += "[" + dot->name() + "|" + dot->className() + "]";
  } else if (const auto* hash = dynamic_cast<const HashSelector*>(&selector)) {
    out += "[" + hash->name() + "|" + hash->id() + "]";
  }
  return out;
}

std::string describeGroup(std::string_view collected) {
  const auto list = parseSelectorGroup(collected, LeadBytes{}, nullptr);
  if (!list) return "none";
  std::string out = "(";
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (i > 0) out += " ";
    out += "<" + describe(*(*list)[i]) + ">";
  }
  return out + ")";
}

// The normalised text of a selector, as the reader makes it.
std::string normalised(std::string_view text, const LeadBytes& leads) {
  std::pmr::string out;
  normaliseSelectorInto(text, leads, out);
  return std::string(out);
}

TEST(SelectorParserTest, GroupsSplitAtCommas) {
  const struct {
    std::string_view collected;
    const char* expected;
  } kCases[] = {
      {"", "none"},
      {"h1", "(<1:h1>)"},
      {"h1, h2", "(<1:h1> <1:h2>)"},
      {"h1,,h2", "(<1:h1> <1:h2>)"},
      {",h1,", "(<1:h1>)"},
      {",", "()"},
      {",,,", "()"},
      // A one-blank part is not normalised; two blanks trim down to an empty name.
      {"h1, ,h2", "(<1:h1> <1: > <1:h2>)"},
      {"h1,  ,h2", "(<1:h1> <1:> <1:h2>)"},
      // Control characters are dropped wherever they stand, even between the bytes of a name.
      {"h1,\n\th2", "(<1:h1> <1:h2>)"},
      {"h\x01"
       "1\x7F",
       "(<1:h1>)"},
      {"\t", "()"},
      {"ul  >  li, a + b ,div   p", "(<1:ul>li> <1:a+b> <1:div p>)"},
      {"div p.note, p#x.y", "(<3:div p.note[div p|note]> <3:p#x.y[p#x|y]>)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.collected)));
    EXPECT_EQ(c.expected, describeGroup(c.collected));
  }
}

TEST(SelectorParserTest, NormaliseSelectorText) {
  const struct {
    std::string_view text;
    std::string_view expected;
  } kCases[] = {
      {"", ""},
      {" ", " "},
      {"\t", "\t"},
      {"  h1  ", "h1"},
      {"  ", ""},
      {"div   p", "div p"},
      // A run keeps its first byte, whatever white space follows it.
      {"div\t \np", "div\tp"},
      {"div \tp", "div p"},
      {"ul  >  li", "ul>li"},
      {"a + b", "a+b"},
      {"a  +  b", "a+b"},
      {"a +b", "a+b"},
      {"a +", "a+"},
      {"+ b", "+b"},
      {"a > b + c", "a>b+c"},
      {"a > > b", "a>>b"},
      {"a ~ b", "a ~ b"},
      {"H1", "H1"},
      {"a\xA0>\xA0"
       "b",
       "a\xA0>\xA0"
       "b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(c.expected, normalised(c.text, LeadBytes{}));
  }
}

TEST(SelectorParserTest, SelectorKinds) {
  const struct {
    std::string_view text;
    const char* expected;
  } kCases[] = {
      {"*", "2:*"},
      {"**", "1:**"},
      {"*.x", "3:*.x[*|x]"},
      {".note", "3:.note[|note]"},
      {"#main", "4:#main[|main]"},
      {"p#main", "4:p#main[p|main]"},
      {"p.a.b", "3:p.a.b[p|a.b]"},
      {"p.", "3:p.[p|]"},
      {"p#", "4:p#[p|]"},
      {"p#x.y", "3:p#x.y[p#x|y]"},
      {"p#x#y", "4:p#x#y[p|x#y]"},
      {"H1", "1:H1"},
      {"a:hover", "1:a:hover"},
      {"input[type]", "1:input[type]"},
      {"", "1:"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto selector = parseSelector(c.text, LeadBytes{}, nullptr);
    ASSERT_NE(nullptr, selector);
    EXPECT_EQ(c.expected, describe(*selector));
  }
}

// Under code page 932 a lead byte takes the byte after it along, so that byte is no comma, no
// blank, no combinator and no "." or "#"; at the very end of a text a lead byte stands alone.
TEST(SelectorParserTest, CharactersOfTwoBytesAreWhole) {
  const LeadBytes& leads = test::shiftJisLeads();
  const auto group = [&](std::string_view collected) {
    std::string out;
    const auto list = parseSelectorGroup(collected, leads, nullptr);
    for (const auto& selector : *list) {
      out += (out.empty() ? "" : " ") + describe(*selector);
    }
    return out;
  };
  EXPECT_EQ("1:a\x81,b", group("a\x81,b"));
  EXPECT_EQ("1:a\x81\n 1:b", group("a\x81\n, b"));
  EXPECT_EQ("1:a 1:\x81", group("a,\x81"));
  EXPECT_EQ("1:\x95\x5c", group("\x95\x5c"));  // a kanji whose second byte is "\\"

  const struct {
    std::string_view text;
    const char* expected;
  } kNormalised[] = {
      {"a \x81 ", "a \x81 "},      // the trailing blank is the lead byte's second byte
      {"a \x81  b", "a \x81  b"},  // the pair's blank is none, so one blank follows it
      {"a\x81+ b", "a\x81+ b"},    // no combinator after a lead byte
      {"a\x81 + b", "a\x81 +b"},  {" \x81", "\x81"},
  };
  for (const auto& c : kNormalised) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(c.expected, normalised(c.text, leads));
  }
  EXPECT_EQ("1:p\x81.x", describe(*parseSelector("p\x81.x", leads, nullptr)));
  EXPECT_EQ("3:p\x81.x.y[p\x81.x|y]", describe(*parseSelector("p\x81.x.y", leads, nullptr)));
  EXPECT_EQ("4:\x81#x#y[\x81#x|y]", describe(*parseSelector("\x81#x#y", leads, nullptr)));
}

TEST(SelectorParserTest, AsteriskWithBlanksIsUniversal) {
  EXPECT_EQ("(<2:*>)", describeGroup(" * "));
  EXPECT_EQ("(<2:*> <1:**>)", describeGroup("*, **"));
}

}  // namespace
}  // namespace kqcss
