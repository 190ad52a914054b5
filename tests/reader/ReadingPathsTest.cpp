// Without a listener and without lead bytes the reader takes its blocks, selector texts and values
// on quicker paths than it does for a listener or for a double-byte code page; all must make the
// same sheet, byte for byte: with a listener on any text, and in code page 932 on ASCII text,
// which that code page reads as every single-byte one does.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "reader/Diagnostics.h"
#include "reader/StyleSheetParser.h"
#include "reader/Vocabulary.h"
#include "support/Corpus.h"
#include "support/GeneratedSheets.h"
#include "support/SheetDump.h"
#include "ShiftJis.h"

namespace kqcss {
namespace {

// A listener that hears everything and keeps nothing: it only turns the listening path on.
class Deaf : public Diagnostics {};

struct Reading {
  int result;
  std::string sheet;
};

Reading readQuietly(const std::string& css) {
  Stylesheet sheet;
  const int result = parseStyleSheet(css.c_str(), sheet, LeadBytes{});
  return {result, dumpSheet(sheet, propertyName)};
}

Reading readListening(const std::string& css) {
  Stylesheet sheet;
  Deaf deaf;
  const int result = parseStyleSheet(css.c_str(), sheet, LeadBytes{}, &deaf);
  return {result, dumpSheet(sheet, propertyName)};
}

Reading readInShiftJis(const std::string& css) {
  Stylesheet sheet;
  const int result = parseStyleSheet(css.c_str(), sheet, test::shiftJisLeads());
  return {result, dumpSheet(sheet, propertyName)};
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void expectSameReading(const std::string& css) {
  const Reading quiet = readQuietly(css);
  const Reading heard = readListening(css);
  EXPECT_EQ(quiet.result, heard.result);
  EXPECT_EQ(quiet.sheet, heard.sheet);
  if (isAscii(css)) {
    const Reading shiftJis = readInShiftJis(css);
    EXPECT_EQ(quiet.result, shiftJis.result);
    EXPECT_EQ(quiet.sheet, shiftJis.sheet);
  }
}

// The places where the quick paths could drift: comments and markers at the start, inside and
// at the end of a block, control bytes in names, values and selectors, a block cut off, empty
// and blank blocks, an at-rule's block, a block without a selector, runs of combinators.
TEST(ReadingPathsTest, TrickyBlocksReadTheSameOnBothPaths) {
  const std::vector<std::string> cases = {
      "p { color: red }",
      "p {}",
      "p { }",
      "p {\n}",
      "p { /* c */ }",
      "p {/* c */}",
      "p {/**/color:red}",
      "p {<!--color:red-->}",
      "p {<!--/* c */color:red}",
      "p {<!---->color:red}",
      "p { color: red /* } */ ; margin: 1px }",
      "p { color: /* unterminated",
      "p { color: r/**/\ned; margin: 1px<!--\n2px; padding: 1px-->\t2px }",
      "p { col/**/\x01or: red; mar<!--\rgin: 1px }",
      "p { color: red",
      "p { col\nor: r\ted; margin-\x01top: 1\x7fpx }",
      "p { color: red !important; margin: 1px 2px  3px }",
      "p { font-family: 'a;b', \"c\" }",
      "p { :red; color:; ;; color::red }",
      "p { background: url(a-->b) }",
      "p { margin: -1px --2px -->3px }",
      "p { color: red }<!-- q { color: blue } -->",
      "p { color: red } } q { color: blue }",
      "@media print { p { color: red } } q { color: blue }",
      "@import url(a.css); p { color: red }",
      "{ color: red } p { color: blue }",
      " , { color: red }",
      "p,\nh1 ,\th2>a + b ~ c { color: red }",
      "p  >  a,, .x { color: red }",
      "  .a ,  .b  ,c ,  ,   { color: red }",
      " a  b , x>y ,  z  { color: red }",
      " , a { color: red }",
      "   " + std::string(40, 'k') + "    { color: red }",
      "p\x01q { color: red }",
      "a/**/b { color: red }",
      "p { color: red }\n/* the end */",
      "p { color: red }   ",
      "p {",
      "p { -",
      "p { <!-",
      "p { color: r\xe9"
      "d; font-family: \xff\x81\x40 }",
      // Values of names the vocabulary does not know, stepped over to their end.
      "p { x-y: a /* ; } */ b; color: red }",
      "p { x-y: <!--; color: red",
      "p { x-y: a<!--/*; color: red; */ margin: 1px }",
      "p { x-y: a-->/; color: red }",
      "p { x-y: a-->/* } */ b; color: red } q { x: <!--/* } */; margin: 1px }",
      "p { -x: a; color: red; *zoom: 1; 9: 2; _color: blue; a:b; Color: green }",
      "p { x-y: /**/\x01/* ; */; color: red }",
      "p { x-y: --a--b->c; color: red }",
      "p { x-y: url(a/b) } q { color: red }",
      "p { x-y: a /* unterminated",
      "p { x-y:; color: red; :1px; x: 1px",
      "p { x-y : a ; color : red ; z:}",
      // Pairs the quiet path takes in one scan, and those it hands back to the filter: a value
      // with bytes the filter leaves out, first, inside and last, control bytes after it, a
      // marker or a comment after a left-out byte.
      "p { color: !red; margin: 1px!2px !; padding:!; border: ! ! }",
      "p { color: red !important\n}\nq { color: blue\x01\x7f}\nr { color: b\x01lue; }",
      "p { color: a!-->b; margin: 1px } q { color: a!<!--b; margin: 2px }",
      "p { color: a!/* ; */b; margin: 1px } q { color: a!/b:c }",
      "p { background: url(http://x/y.png) no-repeat!important; color: red! }",
      "p { color : red ; margin\t:\t1px\t; padding\n:1px}",
      "p { color: a!->b; margin: --> 1px; padding: 1px!--2px }",
      "p { color: red; margin } q { color: red;\n\x01 } r { color: red;;} s {\x01} t { x }",
      "p { color: red!",
      "p { color: red!\x01",
      // A "/" in a value that opens no comment, before the byte that ends the pair or the block,
      // and before a comment.
      "p{margin-left:1/;color:red}",
      "p{color:red/}h1{color:blue}",
      "p{font-family:a//*x*/b}",
      "p{font-family:a/ b/\x01c/;color:red/<!--x}",
      // Blocks that make no rule, stepped over to their "}".
      "@media x { a--b/* } */ c-->/* } */ d } q { color: red }",
      "@font-face { x: <!--/* } */ ; y: --->}; } q { color: red }",
      "{ a-->} q { color: red }",
      "@page { a /* unterminated } q { color: red }",
      // Pairs whose first byte starts no property's name, stepped over without their name
      // being read: custom properties, a name that never reaches its ":", one cut off by the
      // "}" or the text's end, a "*" hack, and a "-->" where such a name would start.
      "p { --a: 1; --b:2;color: red; --c: a/* ; } */b; margin: 1px }",
      "p { color: red; xx } q { xx; color: red } r {\t--a: 1;\n} s { --a }",
      "p { *zoom: 1; color: red } q { color: red; ---> margin: 1px } r { -->color: red }",
      "p { color: red; -->margin: 1px } q { color: red;\n  --> margin: 1px; -->--a: 1 }",
      "p { color: red; --x: a<!--; margin: 1px--> ; padding: 1px }",
      "p { --a: b",
      "p { color: red; --",
  };
  for (const std::string& css : cases) {
    SCOPED_TRACE(testing::PrintToString(css));
    expectSameReading(css);
  }
}

// Names and values longer than the filter's first buffers, in closed and unclosed blocks and
// with a "}" in a comment, so that every way the buffers grow is taken.
TEST(ReadingPathsTest, LongNamesAndValuesReadTheSameOnBothPaths) {
  const std::string longWord(3000, 'a');
  const std::vector<std::string> cases = {
      "p { font-family: " + longWord + " }",
      "p { font-family: " + longWord + " " + longWord + "; color: red }",
      "p { " + std::string(500, 'x') + ": red; color: blue }",
      "p { font-family: a /* } */ " + longWord + " }",
      "p { font-family: " + longWord,
      "p { font-family: " + longWord + "\n" + longWord + "-" + longWord + "--" + longWord,
      "p { color" + std::string(200, '\n') + ": red }",
      "p { font-family: " + longWord + "!" + longWord + " !important; color: red }",
      "p { font-family: !" + std::string(100, ' ') + longWord + "!" + std::string(100, '!') + "a }",
  };
  for (const std::string& css : cases) {
    SCOPED_TRACE(css.size());
    expectSameReading(css);
    EXPECT_NE("", readQuietly(css).sheet);
  }
}

// Names, values and selectors that the quiet path takes sixteen bytes at a time, with a byte it
// must look at on its own at every place of the first chunks and at the end of the text.
TEST(ReadingPathsTest, BytesAtEveryPlaceOfAChunkReadTheSameOnBothPaths) {
  static constexpr std::string_view kSpecial[] = {"--",   "-", "/", "/*x*/", "<", "<!--", "-->",
                                                  "}",    ":", ";", " ",     "!", "\x01", "\x7f",
                                                  "\xe9", "_", ">", "+",     ",", "\n",
                                                  "!-->", "!/*x*/", "\x01;", "! "};
  for (std::size_t at = 0; at <= 40; ++at) {
    for (const std::string_view special : kSpecial) {
      const std::string before(at, 'a');
      const std::string piece = before + std::string(special) + "bcdefghijklmnopqrstuvwxyz";
      const std::vector<std::string> cases = {
          "p { font-family: " + piece + "; color: red }",
          "p { " + piece + ": 1px; margin-" + piece + ": 1px }",
          "p { x-y: " + piece + "; color: red }",
          "p { font-family: x " + piece + "}",
          "x-" + piece + " { color: red }",
          "h1 " + piece + " > a, " + piece + " { color: red }",
          "p { font-family: " + before + std::string(special),
      };
      for (const std::string& css : cases) {
        SCOPED_TRACE(testing::PrintToString(css));
        expectSameReading(css);
      }
    }
  }
}

// Selector preludes the quiet path splits in the walk that finds their end: two specials on either
// side of a comma at every place of the first chunks, in the first rule, a later one and one cut
// off, so a prelude the quick walk gives up on is read the long way from its start.
TEST(ReadingPathsTest, PreludesWithSpecialBytesAroundACommaReadTheSameOnBothPaths) {
  static constexpr std::string_view kSpecial[] = {
      "",    ",",  " ",   "\n", "\r\n", "\t ", "\x01", "\x7f", ">",   " + ", "~", "/*x*/",
      "<!--", "-->", "--", "-",   "/",    "<",    "@",    ";",    "}",   ".",   "#", "*",
      "\xe9", "  ,"};
  for (std::size_t at = 0; at <= 18; ++at) {
    for (const std::string_view left : kSpecial) {
      for (const std::string_view right : kSpecial) {
        const std::string prelude = std::string(at, 'a') + std::string(left) + "b.c," +
                                    std::string(right) + "d#e" + std::string(at % 5, ' ');
        const std::vector<std::string> cases = {
            prelude + "{color:red}",
            "p{margin:0}" + prelude + "{color:red}q{color:blue}",
            std::string(left) + prelude + "{}" + std::string(right) + "x{color:red}",
            "p{margin:0}" + prelude,
        };
        for (const std::string& css : cases) {
          SCOPED_TRACE(testing::PrintToString(css));
          expectSameReading(css);
        }
      }
    }
  }
}

TEST(ReadingPathsTest, CorpusAndGeneratedSheetsReadTheSameOnBothPaths) {
  const auto files = test::corpusByteSheets();
  ASSERT_FALSE(files.empty()) << "no style sheets in " << test::corpusPlaces();
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::string text = test::readBytes(path);
    const Reading quiet = readQuietly(text);
    EXPECT_EQ(quiet.sheet, readListening(text).sheet);
    if (isAscii(text)) {
      EXPECT_EQ(quiet.sheet, readInShiftJis(text).sheet);
    }
  }
  const std::string generated = test::generatedSheet(2000);
  const Reading quiet = readQuietly(generated);
  EXPECT_EQ(quiet.sheet, readListening(generated).sheet);
  EXPECT_EQ(quiet.sheet, readInShiftJis(generated).sheet);
  EXPECT_FALSE(quiet.sheet.empty());
}

// The seeded random sheets of the golden outputs, printable and raw (control bytes, high bytes).
TEST(ReadingPathsTest, RandomSheetsReadTheSameOnBothPaths) {
  for (const test::SheetBytes bytes : {test::SheetBytes::Printable, test::SheetBytes::Raw}) {
    for (const test::NamedSheet& sheet : test::randomSheets("random", 1, 400, bytes)) {
      const std::string css(sheet.text.begin(), sheet.text.end() - 1);
      if (test::startsWithUtf16Mark(css)) continue;
      SCOPED_TRACE(sheet.name);
      expectSameReading(css.c_str());
    }
  }
}

// Sheets made of the tokenizer's and the filters' special pieces packed close together, so that
// every piece meets every other at a block's start, middle and end.
TEST(ReadingPathsTest, PackedSpecialPiecesReadTheSameOnBothPaths) {
  static constexpr std::string_view kPieces[] = {
      "/*",      "*/",    "<!--",     "-->",    "-",           "--",      "<",
      "/",       "*",     "!",        "{",      "}",           ";",       ":",
      ",",       ">",     "+",        "~",      ".",           "#",       "@media",
      "@import", "\n",    "\r\n",     "\t",     "\x01",        "\x7f",    " ",
      "  ",      "color", "COLOR",    "margin", "margin-top",  "font",    "background",
      "border",  "1px",   "-2em",     "red",    "#fff",        "bold",    "important",
      "'",       "\"",    "(",        ")",      "url(",        "p",       "h1",
      "x",       "\xe9",  "\x81\x40", "_",      "font-family", "display", "block",
      "none",    "auto",  "%"};
  std::mt19937_64 random(20261224);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(1, 60);
  for (int n = 0; n < 4000; ++n) {
    std::string css;
    for (int i = length(random); i > 0; --i) css += kPieces[piece(random)];
    SCOPED_TRACE(testing::PrintToString(css));
    expectSameReading(css);
  }
}

}  // namespace
}  // namespace kqcss
