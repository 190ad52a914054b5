// Corners of the reader that the per-file tests leave open: the tokenizer's single skip per
// byte, dropped preludes, the block filter's last byte, quoted values meeting the shorthand
// word cutting, the font family terminator, and the colour forms the reader lets through.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/DeclarationDump.h"
#include "reader/Shorthands.h"
#include "reader/StyleSheetParser.h"
#include "reader/Vocabulary.h"
#include "support/SheetDump.h"
#include "values/Colors.h"

namespace kqcss {
namespace {

std::string sheetOf(const char* css) {
  Stylesheet sheet;
  EXPECT_EQ(0, parseStyleSheet(css, sheet));
  return dumpSheet(sheet, propertyName);
}

TEST(EdgeCasesTest, DroppedPreludeLeavesItsTrailingBlanks) {
  // After a ";" the next prelude is read at once, without the white-space skip that starts a
  // unit, so the blanks between ";" and "{" are the whole selector text.
  const struct {
    const char* css;
    const char* expected;
  } kCases[] = {
      {"h1; {color:red}", "[1: ]{color=red}"},  // one blank: a one-byte part stays as it is
      {"h1;  {color:red}", "[1:]{color=red}"},  // two blanks trim down to an empty name
      {"h1;{color:red}", ""},                   // nothing at all: no selector list, no rule
      {"@import x; {color:red}", ""},           // a unit starts after an at-rule statement
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.css)));
    EXPECT_EQ(c.expected, sheetOf(c.css));
  }
}

TEST(EdgeCasesTest, OneSkipPerByteInsideAUnit) {
  // Comments and markers are skipped once before each byte is taken: at the start of a unit
  // that happens twice, so a comment or a second marker right after a marker vanishes too;
  // inside a unit the byte after the first marker is taken as text.
  const struct {
    const char* css;
    const char* expected;
  } kCases[] = {
      {"<!--/**/h1{color:red}", "[1:h1]{color=red}"},
      {"<!--<!--h1{color:red}", "[1:h1]{color=red}"},
      {"a<!--/**/-->b{color:red}", "[1:a/**/b]{color=red}"},
      {"a<!--<!--b{color:red}", "[1:a<!--b]{color=red}"},
      {"a-->-->b{color:red}", "[1:a-->b]{color=red}"},
      {"a<!---->b{color:red}", "[1:ab]{color=red}"},  // "-->" right after "<!--" goes with it
      // In a block the comment's slashes reach the value, which is then no colour.
      {"h1{color:<!--/**/red}", "[1:h1]{}"},
      // A comment alone leaves an empty block text, unlike a comment followed by a blank.
      {"h1{/**/}", ""},
      {"h1{/**/ }", "[1:h1]{}"},
      // The "}" after an at-rule's block closes nothing and is stepped over.
      {"@media{h1{color:red}}h2{color:blue}", "[1:h2]{color=blue}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.css)));
    EXPECT_EQ(c.expected, sheetOf(c.css));
  }
}

TEST(EdgeCasesTest, BlocksMeetingTheWordCutting) {
  const struct {
    std::string_view block;
    const char* expected;
  } kCases[] = {
      // The last byte is filtered before it ends the pair.
      {"color:red!", "color=red"},
      // Removing the quotes leaves a leading blank, so the first word is empty and counts as
      // a value of its own.
      {"margin: ' 1px'", "margin-right=1px;margin-left=1px"},
      // The blank before ";" stays at the end of the value, so its quotes are no enclosing
      // pair; the quote after a unit is never looked at.
      {"padding: '1px 2px' ;", "padding-right=2px';padding-left=2px'"},
      // Runs of blanks separate words; the kept words are joined by one blank.
      {"text-decoration: underline  none", "text-decoration=underline none"},
      // Each border list is counted on its own: five widths give none, one style all four.
      {"border: 1px 2px 3px 4px 5px solid",
       "border-top-style=solid;border-bottom-style=solid;border-right-style=solid;"
       "border-left-style=solid"},
      {"border: thin medium thick 1px",
       "border-top-width=2px;border-right-width=4px;border-bottom-width=6px;"
       "border-left-width=1px"},
      {"border-top: medium", "border-top-width=4px"},
      // Any word starting with rgb is taken as the colour, and the first one ends the search.
      {"background: rgbfoo red", "background-color=rgbfoo"},
      {"list-style: INSIDE url(x.png)", ""},
      {"list-style: decimal-leading-zero armenian georgian hiragana",
       "list-style-type=decimal-leading-zero;list-style-type=armenian;list-style-type=georgian"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(c.expected, dumpBlock(c.block));
  }
}

TEST(EdgeCasesTest, FontFamilyTerminatorFollowsTheFirstByte) {
  const struct {
    std::string_view block;
    const char* expected;
  } kCases[] = {
      // A quoted family name in font runs to the same quote anywhere in the value; the
      // unquoted text is then cut at its first comma like any list.
      {"font: 12pt 'A, B' C", "font-size=12pt;font-family=A"},
      {"font-family: 'A, B' C", "font-family=A, B"},
      {"font: 12pt 'Arial'x serif", "font-size=12pt;font-family=Arial"},
      // The family text after a lone quote starts with a blank, so the terminator is the
      // comma and the inner quote stays.
      {"font: 12pt \" 'a, b', c\"", "font-size=12pt;font-family='a"},
      {"font-family: \"a' b\", c", "font-family=a' b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(c.expected, dumpBlock(c.block));
  }

  DeclarationList list;
  addFontFamily(list, " 'a, b', c", LeadBytes{});
  addFontFamily(list, "'a, b', c", LeadBytes{});
  EXPECT_EQ("font-family='a;font-family=a, b", dumpDeclarations(list));
}

constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | green << 8 | blue << 16;
}

TEST(EdgeCasesTest, ColourCorners) {
  const struct {
    std::string_view text;
    std::uint32_t expected;
  } kCases[] = {
      // 2.55 times these lands exactly on .5 in double precision, which rounds up; a factor
      // held in single precision gives 25, 76 and 178.
      {"rgb(10%, 30%, 70%)", rgb(26, 77, 179)},
      // The hexadecimal reading skips leading white space and takes a sign, as strtol does.
      {"# 12345", rgb(0x01, 0x23, 0x45)},
      {"#\t12345", rgb(0x01, 0x23, 0x45)},
      {"#+abcde", rgb(0x0A, 0xBC, 0xDE)},
      {"# ab", rgb(0x00, 0xAA, 0xBB)},  // doubled to "#  aabb"
      {"#0xzzzz", rgb(0, 0, 0)},        // "0x" without a digit after it reads 0
      // The components run to the last ")", so a later parenthesis spoils them.
      {"rgb(1,2,3) (x)", kNoColor},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    std::string alpha;
    EXPECT_EQ(c.expected, parseColor(std::string(c.text), alpha));
  }
  // The reader never lets the white-space forms through; it does let the spoilt rgb form.
  EXPECT_FALSE(isColorText("# 12345"));
  EXPECT_FALSE(isColorText("#+abcde"));
  EXPECT_TRUE(isColorText("rgb(1,2,3) (x)"));
}

}  // namespace
}  // namespace kqcss
