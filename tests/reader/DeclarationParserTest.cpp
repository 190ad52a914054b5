// Declaration blocks: the character filter, the dispatch by property and the longhand entry.
#include "reader/DeclarationParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "reader/DeclarationDump.h"
#include "reader/ShiftJis.h"

namespace kqcss {
namespace {

TEST(DeclarationParserTest, EmptyBlockGivesNoList) {
  EXPECT_EQ(nullptr, parseDeclarationBlock("", LeadBytes{}, nullptr));
  // A block with text but no usable pair still gives a list, empty.
  const auto list = parseDeclarationBlock("; ", LeadBytes{}, nullptr);
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->empty());
}

TEST(DeclarationParserTest, FilterSplitsPairsAndDropsBytes) {
  const struct {
    std::string_view block;
    const char* expected;
  } kCases[] = {
      {"color: red", "color=red"},
      {"COLOR: RED", "color=RED"},
      {"Margin-Top: 1PX", "margin-top=1PX"},
      {"color : red ;", "color=red"},
      {"  color  :  red  ", "color=red"},
      {"color:red", "color=red"},  // the last byte ends the pair without a ";"
      {"color: red; color: blue", "color=red;color=blue"},
      {"color: red;;margin-top: 1px;", "color=red;margin-top=1px"},
      // "!" is dropped, so the value of an !important declaration gains a word.
      {"color: red !important", ""},
      {"margin-top: 10px !important", "margin-top=10px important"},
      // Blanks inside a value are kept one for one, never collapsed.
      {"quotes: a  b", "quotes=a  b"},
      {"quotes: a\tb", "quotes=a b"},
      {"margin-top:\t1px\n", "margin-top=1px"},
      // Bytes outside the value set vanish, a second ":" and "*" among them.
      {"quotes: a_b+c=d?e&f@g[h]i{j}k!l", "quotes=abcdefghijkl"},
      {"quotes: a:b*c", "quotes=abc"},
      {"quotes: url(c:/a.png)", "quotes=url(c/a.png)"},
      {"quotes: #.-(),\"'%/", "quotes=#.-(),\"'%/"},
      // Bytes from 0x80 up stay in a value as letters do (0xF6 is an o with two dots in 1252),
      // and a value holding one is checked as written, so r, 0xE9 and d make no colour.
      {"font-family: Sch\xF6n", "font-family=Sch\xF6n"},
      {"quotes: \x80\xFF", "quotes=\x80\xFF"},
      {"color: r\xE9"
       "d",
       ""},
      // A ";" ends the pair even inside quotes.
      {"quotes: 'a;b'", "quotes='a"},
      // Names: blanks vanish, "*" stays, anything else is lost.
      {"font size: 12pt", ""},
      {"c*olor: red", ""},
      {"co_lor: red", "color=red"},
      {"x-color: red", ""},
      {"colour: red", ""},
      {"a: b", ""},
      // Pairs without a colon, a name or a value.
      {"color red", ""},
      {"color red; color: blue", "color=blue"},
      {"color:", ""},
      {"color: ;margin-top: 1px", "margin-top=1px"},
      {": red", ""},
      {"color:red;:blue", "color=red"},
      {"color: re d", ""},
      // The quotes come off when the declaration is made, after the check.
      {"font-size: '12pt'", "font-size=12pt"},
      {"color: 'red'", ""},
      // Shorthand names are found in any case and never stored as such.
      {"MARGIN: 1px", "margin-top=1px;margin-bottom=1px;margin-right=1px;margin-left=1px"},
      {"background: url(x.png) red", "background-color=red"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(c.expected, dumpBlock(c.block));
  }
}

// Under code page 932 a value keeps a character of two bytes whole, whatever its second byte
// (0x95 0x5C ends in "\\", 0x83 0x41 in "A", 0x83 0x7D in "}"), and a name drops it whole.
// A single-byte code page keeps the same bytes one by one.
TEST(DeclarationParserTest, CharactersOfTwoBytesAreWhole) {
  const struct {
    std::string_view block;
    const char* shiftJis;
    const char* singleByte;
  } kCases[] = {
      {"font-family: \x95\x5C\x83\x41", "font-family=\x95\x5C\x83\x41", "font-family=\x95\x83\x41"},
      {"font-family: \x83\x7D!", "font-family=\x83\x7D", "font-family=\x83"},
      {"colo\x83r: red", "", "color=red"},
      // A ";" after a lead byte belongs to it and ends nothing.
      {"font-family: a\x83;color: red", "font-family=a\x83;color red",
       "font-family=a\x83;color=red"},
      // A lead byte that is the last byte of the block stands alone.
      {"font-family: a\x83", "font-family=a\x83", "font-family=a\x83"},
      // Values of other properties are checked as written.
      {"color: \x83\x41", "", ""},
      {"margin-top: 1pt\x83\x41", "margin-top=1pt\x83\x41", "margin-top=1pt\x83\x41"},
      {"text-align: \x83\x41", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.block)));
    EXPECT_EQ(c.shiftJis, dumpBlock(c.block, test::shiftJisLeads()));
    EXPECT_EQ(c.singleByte, dumpBlock(c.block));
  }
}

TEST(DeclarationParserTest, ColoursAndDisplayGetTheirClasses) {
  const auto list = parseDeclarationBlock(
      "color: red; background-color: #fff; display: block; top: 1px", LeadBytes{}, nullptr);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(4u, list->size());
  EXPECT_NE(nullptr, dynamic_cast<const ColorDecl*>((*list)[0].get()));
  EXPECT_NE(nullptr, dynamic_cast<const ColorDecl*>((*list)[1].get()));
  EXPECT_NE(nullptr, dynamic_cast<const DisplayDecl*>((*list)[2].get()));
  EXPECT_EQ(nullptr, dynamic_cast<const ColorDecl*>((*list)[3].get()));
  EXPECT_EQ(nullptr, dynamic_cast<const DisplayDecl*>((*list)[3].get()));
}

TEST(DeclarationParserTest, LonghandChecksTrimmedValue) {
  const struct {
    std::string_view name;
    std::string_view value;
    const char* expected;
  } kCases[] = {
      {"margin-top", "1px  ", "margin-top=1px"},
      {"MARGIN-TOP", "1px", "margin-top=1px"},
      {"margin-top", "1", ""},
      {"margin-top", "", ""},
      {"font-family", "Arial, serif", "font-family=Arial, serif"},  // no cutting down here
      {"margin", "1px", ""},  // a shorthand is not expanded again, and accepts nothing
      {"font", "12pt", ""},
      {"bogus", "1px", ""},
      {"", "1px", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ":" + std::string(c.value));
    DeclarationList list;
    addLonghand(list, c.name, c.value, LeadBytes{});
    EXPECT_EQ(c.expected, dumpDeclarations(list));
  }
}

TEST(DeclarationParserTest, DeclarationDispatchesByProperty) {
  const struct {
    std::string_view name;
    std::string_view value;
    const char* expected;
  } kCases[] = {
      {"font-family", "Arial, serif", "font-family=Arial"},
      {"Font-Family", "'Times New Roman', serif", "font-family=Times New Roman"},
      {"text-decoration", "underline blink", "text-decoration=underline"},
      {"border-top", "1px solid", "border-top-width=1px;border-top-style=solid"},
      {"color", "red ", "color=red"},
      {"colour", "red", ""},
      {"margin-top", "1px", "margin-top=1px"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ":" + std::string(c.value));
    DeclarationList list;
    addDeclaration(list, c.name, c.value, LeadBytes{});
    EXPECT_EQ(c.expected, dumpDeclarations(list));
  }
}

TEST(DeclarationParserTest, AppendsToTheGivenList) {
  DeclarationList list;
  addDeclaration(list, "color", "red", LeadBytes{});
  addDeclaration(list, "padding", "1px 2px", LeadBytes{});
  addDeclaration(list, "color", "blue", LeadBytes{});
  EXPECT_EQ(
      "color=red;padding-top=1px;padding-bottom=1px;padding-right=2px;padding-left=2px;"
      "color=blue",
      dumpDeclarations(list));
}

}  // namespace
}  // namespace kqcss
