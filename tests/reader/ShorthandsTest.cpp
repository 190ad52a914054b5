// Shorthand expansion: the word cutting, and every handler's longhands in their order.
#include "reader/Shorthands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "reader/DeclarationDump.h"
#include "reader/ShiftJis.h"
#include "reader/Vocabulary.h"

namespace kqcss {
namespace {

// The words in brackets, so empty words show: "[a][b]".
std::string describeWords(std::string_view value, const LeadBytes& leads = LeadBytes{}) {
  ShorthandWords words(std::pmr::new_delete_resource());
  splitWords(value, leads, words);
  std::string out;
  for (std::string_view word : words) out += "[" + std::string(word) + "]";
  return out;
}

TEST(ShorthandsTest, SplitWords) {
  const struct {
    std::string_view value;
    const char* expected;
  } kCases[] = {
      {"1px", "[1px]"},
      {"1px 2px", "[1px][2px]"},
      {"1px   2px", "[1px][2px]"},
      {"1px 2px ", "[1px][2px]"},  // the trailing blank the block filter may leave
      {"1px \t2px", "[1px][2px]"},
      {"1px\t2px", "[1px\t2px]"},  // only a blank cuts
      {" 1px", "[][1px]"},
      {"", "[]"},
      {"'1px 2px'", "[1px][2px]"},
      {"\"1px 2px'", "[1px][2px]"},  // the quotes need not match
      {"'", "[]"},
      {"''", "[]"},
      {"'1px' ", "['1px']"},   // no enclosing pair once a blank follows
      {"''1px''", "['1px']"},  // one pair only
      {"' 1px'", "[][1px]"},
      {"rgb(1, 2, 3)", "[rgb(1,][2,][3)]"},
      // Past the words the list holds in itself, all of them in the room it was given.
      {"a b c d e f g h", "[a][b][c][d][e][f][g][h]"},
      {"a b c d e f g h i  j ", "[a][b][c][d][e][f][g][h][i][j]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.expected, describeWords(c.value));
  }
}

// The search of the short texts finds what a plain search finds, from every place, for a
// byte at every place of texts of every length around the eight-byte steps, bytes from 0x80
// up among them.
TEST(ShorthandsTest, ShortTextSearchFindsTheFirstByte) {
  const LeadBytes singleBytes;
  for (std::size_t size = 0; size <= 19; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      std::string text(size, 'a');
      for (std::size_t i = 0; i < size; i += 3) text[i] = '\x80';
      if (at < size) text[at] = ' ';
      if (at + 2 < size) text[at + 2] = ' ';
      for (std::size_t from = 0; from <= size; ++from) {
        for (const char c : {' ', 'a', '\x80', '\x01'}) {
          SCOPED_TRACE(testing::Message() << size << " " << at << " " << from << " " << int(c));
          EXPECT_EQ(std::string_view(text).find(c, from),
                    findInShortText(text, c, from, singleBytes));
        }
      }
    }
  }
}

TEST(ShorthandsTest, BorderWordClasses) {
  EXPECT_EQ(2, borderWidthPixels("thin"));
  EXPECT_EQ(4, borderWidthPixels("Medium"));
  EXPECT_EQ(6, borderWidthPixels("THICK"));
  EXPECT_EQ(0, borderWidthPixels("thin "));
  EXPECT_EQ(0, borderWidthPixels("1px"));
}

struct BlockCase {
  std::string_view block;
  const char* expected;
};

void expectBlocks(std::initializer_list<BlockCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(c.expected, dumpBlock(c.block));
  }
}

TEST(ShorthandsTest, BoxFamilies) {
  expectBlocks({
      {"padding: 1px", "padding-top=1px;padding-bottom=1px;padding-right=1px;padding-left=1px"},
      {"padding: 1px 2px", "padding-top=1px;padding-bottom=1px;padding-right=2px;padding-left=2px"},
      {"padding: 1px 2px 3px",
       "padding-top=1px;padding-right=2px;padding-left=2px;padding-bottom=3px"},
      {"padding: 1px 2px 3px 4px",
       "padding-top=1px;padding-right=2px;padding-bottom=3px;padding-left=4px"},
      {"padding: 1px 2px 3px 4px 5px", ""},
      {"margin: '1px 2px'", "margin-top=1px;margin-bottom=1px;margin-right=2px;margin-left=2px"},
      {"margin: 1px 2px ;", "margin-top=1px;margin-bottom=1px;margin-right=2px;margin-left=2px"},
      {"margin: 0 auto", ""},
      {"margin: 1px auto", "margin-top=1px;margin-bottom=1px"},
      // "!" is lost, so "important" counts as a second value and is refused.
      {"margin: 1px !important", "margin-top=1px;margin-bottom=1px"},
      {"margin: 1px 2px 3px 4px !important", ""},
      {"border-width: thin 2PX",
       "border-top-width=thin;border-bottom-width=thin;border-right-width=2PX;"
       "border-left-width=2PX"},
      {"border-style: SOLID dotted",
       "border-top-style=SOLID;border-bottom-style=SOLID;border-right-style=dotted;"
       "border-left-style=dotted"},
      {"border-color: red green",
       "border-top-color=red;border-bottom-color=red;border-right-color=green;"
       "border-left-color=green"},
      // The blanks after the commas cut the rgb form into three words; only the first is a colour.
      {"border-color: rgb(1, 2, 3)", "border-top-color=rgb(1,"},
      {"border-color: rgb(1,2,3) #00F",
       "border-top-color=rgb(1,2,3);border-bottom-color=rgb(1,2,3);border-right-color=#00F;"
       "border-left-color=#00F"},
  });
}

TEST(ShorthandsTest, Border) {
  expectBlocks({
      {"border: 1px solid red",
       "border-top-width=1px;border-bottom-width=1px;border-right-width=1px;border-left-width=1px;"
       "border-top-style=solid;border-bottom-style=solid;border-right-style=solid;"
       "border-left-style=solid;"
       "border-top-color=red;border-bottom-color=red;border-right-color=red;"
       "border-left-color=red"},
      {"border: solid",
       "border-top-style=solid;border-bottom-style=solid;border-right-style=solid;"
       "border-left-style=solid"},
      // The lists are filled in the order of the words but emitted widths, styles, colours.
      {"border: red thin",
       "border-top-width=2px;border-bottom-width=2px;border-right-width=2px;"
       "border-left-width=2px;"
       "border-top-color=red;border-bottom-color=red;border-right-color=red;"
       "border-left-color=red"},
      {"border: medium 1px thick",
       "border-top-width=4px;border-right-width=1px;border-left-width=1px;"
       "border-bottom-width=6px"},
      {"border: 1px 2px solid",
       "border-top-width=1px;border-bottom-width=1px;border-right-width=2px;"
       "border-left-width=2px;"
       "border-top-style=solid;border-bottom-style=solid;border-right-style=solid;"
       "border-left-style=solid"},
      {"border: 1px solid red blue",
       "border-top-width=1px;border-bottom-width=1px;border-right-width=1px;border-left-width=1px;"
       "border-top-style=solid;border-bottom-style=solid;border-right-style=solid;"
       "border-left-style=solid;"
       "border-top-color=red;border-bottom-color=red;border-right-color=blue;"
       "border-left-color=blue"},
      // A word tests as written here: 2PX is no length, so only the style is left.
      {"border: 2PX solid",
       "border-top-style=solid;border-bottom-style=solid;border-right-style=solid;"
       "border-left-style=solid"},
      {"border: red green blue navy teal", ""},
      {"border: 1px solid red !important",
       "border-top-width=1px;border-bottom-width=1px;border-right-width=1px;border-left-width=1px;"
       "border-top-style=solid;border-bottom-style=solid;border-right-style=solid;"
       "border-left-style=solid;"
       "border-top-color=red;border-bottom-color=red;border-right-color=red;"
       "border-left-color=red"},
      {"border: none",
       "border-top-style=none;border-bottom-style=none;border-right-style=none;"
       "border-left-style=none"},
      {"border: 1 dashed",
       "border-top-style=dashed;border-bottom-style=dashed;"
       "border-right-style=dashed;border-left-style=dashed"},
  });
}

TEST(ShorthandsTest, BorderSides) {
  expectBlocks({
      {"border-left: thick dashed #00f",
       "border-left-width=6px;border-left-style=dashed;border-left-color=#00f"},
      {"border-top: 1px 3px", "border-top-width=1px;border-top-width=3px"},
      {"border-right: RED Thin", "border-right-color=RED;border-right-width=2px"},
      {"border-bottom: solid 2PX medium", "border-bottom-style=solid;border-bottom-width=4px"},
      {"border-top: rgb(1, 2, 3)", "border-top-color=rgb(1,"},
      {"border-bottom: none", "border-bottom-style=none"},
  });
}

TEST(ShorthandsTest, Font) {
  expectBlocks({
      {"font: bold 12pt Arial", "font-weight=bold;font-size=12pt;font-family=Arial"},
      {"font: 10pt/12pt Verdana, sans-serif",
       "font-size=10pt;line-height=12pt;font-family=Verdana"},
      {"font: italic bold 12pt/14pt 'Times New Roman', serif",
       "font-style=italic;font-weight=bold;font-size=12pt;line-height=14pt;"
       "font-family=Times New Roman"},
      {"font: 12pt \"Courier New\" bold",
       "font-size=12pt;font-family=Courier New;font-weight=bold"},
      // Words inside a quoted name are still looked at: a keyword among them counts.
      {"font: 'My Bold Font' 12pt", "font-family=My Bold Font;font-weight=bold;font-size=12pt"},
      {"font: 12pt 'Unclosed name", "font-size=12pt;font-family=Unclosed name"},
      {"font: 12PT Arial", "font-size=12pt;font-family=Arial"},
      {"font: SMALL-CAPS Oblique 900 12pt serif",
       "font-variant=small-caps;font-style=oblique;font-weight=900;font-size=12pt;"
       "font-family=serif"},
      {"font: normal 12 Arial", "font-style=normal;font-size=12;font-family=Arial"},
      {"font: 12pt/normal Arial", "font-size=12pt;line-height=normal;font-family=Arial"},
      {"font: 12pt/1.2 Arial", "font-size=12pt;font-family=Arial"},
      // Size keywords are not sizes here, and only the first other word names the family.
      {"font: large Arial", "font-family=large"},
      {"font: 12/14 Arial", "font-family=12/14"},
      {"font: Arial Black 12pt", "font-family=Arial;font-size=12pt"},
      {"font: 12pt", "font-size=12pt"},
      {"font: 12pt  ,serif", "font-size=12pt"},
  });
}

// Every style, variant and weight keyword of the vocabulary is taken in any case, and every
// other keyword is the family; sizes start with a digit, a dot or a minus.
TEST(ShorthandsTest, FontTakesEveryKeywordOfItsLonghands) {
  for (int id = 1; id <= kw::kCount; ++id) {
    const std::string keyword = valueKeywordText(id);
    std::string capitalised = keyword;
    if (capitalised[0] >= 'a' && capitalised[0] <= 'z') capitalised[0] -= 'a' - 'A';
    std::string capitals = keyword;
    for (char& c : capitals) {
      if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    }
    for (const std::string& word : {keyword, capitalised, capitals}) {
      std::string expected = "font-family=" + word;
      if (id == kw::kItalic || id == kw::kOblique || id == kw::kNormal) {
        expected = "font-style=" + keyword + ";font-family=Arial";
      } else if (id == kw::kSmallCaps) {
        expected = "font-variant=" + keyword + ";font-family=Arial";
      } else if (id >= kw::kBold && id <= kw::kWeight900) {
        expected = "font-weight=" + keyword + ";font-family=Arial";
      }
      SCOPED_TRACE(word);
      EXPECT_EQ(expected, dumpBlock("font: " + word + " Arial"));
    }
  }
  expectBlocks({
      {"font: .5EM Arial", "font-size=.5em;font-family=Arial"},
      {"font: -1px Arial", "font-size=-1px;font-family=Arial"},
      {"font: 0 Arial", "font-size=0;font-family=Arial"},
      {"font: 5% Arial", "font-size=5%;font-family=Arial"},
  });
}

// Under code page 932 the words of a value are cut by characters: a lead byte takes the blank,
// quote or comma after it along, and lower-casing leaves the second byte "A" of 0x83 0x41 alone.
TEST(ShorthandsTest, CharactersOfTwoBytesAreWhole) {
  const LeadBytes& leads = test::shiftJisLeads();
  const auto words = [&](std::string_view value) { return describeWords(value, leads); };
  EXPECT_EQ("[a\x81 b]", words("a\x81 b"));
  EXPECT_EQ("['a\x81']", words("'a\x81'"));  // the closing quote is a second byte
  EXPECT_EQ("[a\x81 ]", words("'a\x81 '"));  // nor is the blank
  EXPECT_EQ("[\x83\x41][B]", words("\x83\x41 B"));

  const struct {
    std::string_view block;
    const char* expected;
  } kCases[] = {
      {"font: 12PT\x83\x41 \x83\x41", "font-size=12pt\x83\x41;font-family=\x83\x41"},
      {"font: bold \"\x83\x41 \x81\" x\" 12pt",
       "font-weight=bold;font-family=\x83\x41 \x81\" x;font-size=12pt"},
      {"font-family: \x83\x41\x81, b", "font-family=\x83\x41\x81, b"},
      {"font-family: \x83\x41 \x81 , b", "font-family=\x83\x41 \x81 "},
      {"font-family: '\x95\x5C\x81' , b", "font-family=\x95\x5C\x81' , b"},
      {"border-top: 1px \x83\x41 solid", "border-top-width=1px;border-top-style=solid"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.block)));
    EXPECT_EQ(c.expected, dumpBlock(c.block, leads));
  }
}

TEST(ShorthandsTest, FontFamily) {
  expectBlocks({
      {"font-family: Arial Black, sans-serif", "font-family=Arial Black"},
      {"font-family: 'Times New Roman', serif", "font-family=Times New Roman"},
      {"font-family: \"Courier New\"", "font-family=Courier New"},
      {"font-family: ' Courier New '", "font-family=Courier New"},
      {"font-family: serif", "font-family=serif"},
      {"font-family: Arial ,serif", "font-family=Arial"},
      {"font-family: , Arial", ""},
      {"font-family: ''", ""},
      {"font-family: 'a, b', c", "font-family=a, b"},
  });
  DeclarationList list;
  addFontFamily(list, "   ", LeadBytes{});
  addFontFamily(list, "", LeadBytes{});
  EXPECT_TRUE(list.empty());
}

TEST(ShorthandsTest, ListStyleTextDecorationBackground) {
  expectBlocks({
      {"list-style: square inside", "list-style-type=square;list-style-position=inside"},
      {"list-style: outside upper-roman georgian",
       "list-style-position=outside;list-style-type=upper-roman;list-style-type=georgian"},
      // Keywords match as written: Square is none, and neither are none and hebrew.
      {"list-style: Square", ""},
      {"list-style: none", ""},
      {"list-style: hebrew", ""},
      {"list-style: url(x.png) disc", "list-style-type=disc"},
      {"text-decoration: none", "text-decoration=none"},
      {"text-decoration: underline overline line-through",
       "text-decoration=underline line-through"},
      {"text-decoration: blink", ""},
      {"text-decoration: UNDERLINE", ""},
      {"text-decoration: 'underline'", "text-decoration=underline"},
      {"background: red", "background-color=red"},
      {"background: url(x.png)", ""},
      {"background: url(x.png) no-repeat #fff", "background-color=#fff"},
      {"background: red blue", "background-color=red"},
      {"background: Red", "background-color=Red"},
      // The rgb prefix is tested as written.
      {"background: RGB(1,2,3) blue", "background-color=blue"},
      {"background: transparent", ""},
  });
}

// A text-decoration value whose kept words and their blanks fill the shorthand's own text
// buffer to the byte, and one byte past it, so neither may overrun the buffer or lose a word.
TEST(ShorthandsTest, TextDecorationAtTheTextBufferCapacity) {
  for (const std::size_t size : {ShorthandText::kLocalBytes - 1, ShorthandText::kLocalBytes,
                                 ShorthandText::kLocalBytes + 1}) {
    // Four "line-through" and then "none" words, single blanks between: 13 bytes a
    // "line-through " and 5 a "none ", with one or two blanks at the end to reach the size.
    std::string value = "line-through line-through line-through line-through";
    while (value.size() + 5 <= size) value += " none";
    value += std::string(size - value.size(), ' ');
    ASSERT_EQ(size, value.size());
    std::string expected = value;
    while (expected.back() == ' ') expected.pop_back();
    SCOPED_TRACE(size);
    EXPECT_EQ("text-decoration=" + expected, dumpBlock("text-decoration:" + value));
  }
}

}  // namespace
}  // namespace kqcss
