// The tokenizer and driver: CSS text in, the dumped sheet out, and the real-world corpus.
#include "reader/StyleSheetParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "reader/Vocabulary.h"
#include "reader/ShiftJis.h"
#include "support/Corpus.h"
#include "support/SheetDump.h"

namespace kqcss {
namespace {

struct Parsed {
  int result;
  std::string dump;
};

// Every case is read twice: measured by the reader, and with its length given, as the
// importer gives it; the two must come out the same.
Parsed parse(const char* css) {
  Stylesheet sheet;
  const int result = parseStyleSheet(css, sheet);
  Parsed parsed{result, dumpSheet(sheet, propertyName)};
  Stylesheet measured;
  EXPECT_EQ(result, parseStyleSheet(css, std::strlen(css), measured));
  EXPECT_EQ(parsed.dump, dumpSheet(measured, propertyName));
  return parsed;
}

struct Case {
  const char* css;
  const char* expected;
};

void expectSheets(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(testing::PrintToString(std::string(c->css)));
    const Parsed parsed = parse(c->css);
    EXPECT_EQ(0, parsed.result);
    EXPECT_EQ(c->expected, parsed.dump);
  }
}

TEST(StyleSheetParserTest, EmptyTextAndHtmlAreRefused) {
  const char* const kRefused[] = {
      "",
      "<html>",
      "<HTML><head><style>h1 { color: red }</style>",
      "<HtMl",
      "<!DOCTYPE html> h1 { color: red }",
      "<!doctype",
  };
  for (const char* css : kRefused) {
    SCOPED_TRACE(css);
    const Parsed parsed = parse(css);
    EXPECT_EQ(-1, parsed.result);
    EXPECT_EQ("", parsed.dump);
  }
  Stylesheet sheet;
  EXPECT_EQ(-1, parseStyleSheet(nullptr, sheet));
  EXPECT_TRUE(sheet.isEmpty());
}

TEST(StyleSheetParserTest, HtmlIsRecognisedOnlyAtTheVeryStart) {
  const Case kCases[] = {
      {"   ", ""},
      // The test skips no white space, so an indented tag is read as CSS.
      {"  <html> h1 { color: red }", "[1:<html>h1]{color=red}"},
      {"<htm", ""},
      {"<htm{color:red}", "[1:<htm]{color=red}"},
      {"<!docty{color:red}", "[1:<!docty]{color=red}"},
      {"<!doctyp{color:red}", "[1:<!doctyp]{color=red}"},
  };
  expectSheets(std::begin(kCases), std::end(kCases));
}

TEST(StyleSheetParserTest, RulesAndBlocks) {
  const Case kCases[] = {
      {"h1 { color: red }", "[1:h1]{color=red}"},
      {"h1, h2 { color: red; margin-top: 1px } p.note { color: blue }",
       "[1:h1,1:h2]{color=red;margin-top=1px} | [3:p.note]{color=blue}"},
      // An empty block text gives no declaration list, so no rule.
      {"h1 {}", ""},
      {"h1 { }", ""},
      {"h1 { ; }", "[1:h1]{}"},
      {"h1 {/**/ }", "[1:h1]{}"},
      // A block cut off by the end of the text still ends; a bare "{" at the end does not.
      {"h1 { color: red", "[1:h1]{color=red}"},
      {"h1 {", ""},
      {"h1 {   ", ""},
      {"h1", ""},
      {"h1; h2 { color: red }", "[1:h2]{color=red}"},
      {"h1;;; h2 { color: red }", "[1:h2]{color=red}"},
      {"{ color: red } h1 { color: blue }", "[1:h1]{color=blue}"},
      // A group of commas alone gives a rule without selectors; a blank after the comma is a
      // one-byte part, which is a selector of its own.
      {",{ color: red }", "[]{color=red}"},
      {", { color: red }", "[1: ]{color=red}"},
      // A "}" that closes nothing is stepped over where a prelude begins, with the white
      // space and comments after it, so it never starts the next selector.
      {"h1 { color: red } } h2 { color: blue }", "[1:h1]{color=red} | [1:h2]{color=blue}"},
      {"a { color: red } } b { color: blue }", "[1:a]{color=red} | [1:b]{color=blue}"},
      {"a{color:red}}b{color:blue}", "[1:a]{color=red} | [1:b]{color=blue}"},
      {"a { color: red } } }}\n\t} b { color: blue }", "[1:a]{color=red} | [1:b]{color=blue}"},
      {"a { color: red } /* x */ } /* y */ }/**/b { color: blue }",
       "[1:a]{color=red} | [1:b]{color=blue}"},
      {"<!-- } --> } b { color: blue }", "[1:b]{color=blue}"},
      {"} b { color: blue }", "[1:b]{color=blue}"},
      {"a { color: red } }", "[1:a]{color=red}"},
      {"a { color: red } } ", "[1:a]{color=red}"},
      {"}", ""},
      {"} }", ""},
      // After a dropped prelude too; inside a prelude a "}" is still its text.
      {"h1; } h2 { color: red }", "[1:h2]{color=red}"},
      {"a } b { color: red }", "[1:a } b]{color=red}"},
      {"h1{color:red}h2{color:blue}", "[1:h1]{color=red} | [1:h2]{color=blue}"},
      // The text ends at its first zero byte.
      {"h1{color:red}\0h2{color:blue}", "[1:h1]{color=red}"},
      // Bytes above 0x7F are kept in selectors.
      {"h\xE9 { color: red }", "[1:h\xE9]{color=red}"},
  };
  expectSheets(std::begin(kCases), std::end(kCases));
}

TEST(StyleSheetParserTest, AtRules) {
  const Case kCases[] = {
      {"@import url(x.css); h1 { color: red }", "[1:h1]{color=red}"},
      {"@charset \"x\";h1 { color: red }", "[1:h1]{color=red}"},
      // The "}" right after an at-rule statement is stepped over with it.
      {"@import x;}h1{color:red}", "[1:h1]{color=red}"},
      {"@import x;} }h1{color:red}", "[1:h1]{color=red}"},
      // An at-rule's block ends at its first "}", taking the first nested rule with it.
      {"@media print { h1 { color: red } p { color: blue } }", "[1:p]{color=blue}"},
      {"@media print { h1 { color: red } }", ""},
      // The at-rule's own "}", left over after its block, closes nothing.
      {"@media print { h1 { color: red } p { color: blue } } body { color: green } h2 { color: red }",
       "[1:p]{color=blue} | [1:body]{color=green} | [1:h2]{color=red}"},
      {"@media print{h1{color:red}}body{color:green}", "[1:body]{color=green}"},
      {"@media print { h1 { color: red } p { color: blue } } } body { color: green }",
       "[1:p]{color=blue} | [1:body]{color=green}"},
      {"@font-face { font-family: x } h1 { color: red }", "[1:h1]{color=red}"},
      // An "@" anywhere in a prelude makes it an at-rule.
      {"a@b { color: red }", ""},
      {"a@b; h1 { color: red }", "[1:h1]{color=red}"},
      // Without its ";" an at-rule statement runs on to the next "{" and takes that block.
      {"@import x.css h1 { color: red }", ""},
      {"@import x.css h1 { color: red } h2 { color: blue }", "[1:h2]{color=blue}"},
      {"@page", ""},
  };
  expectSheets(std::begin(kCases), std::end(kCases));
}

TEST(StyleSheetParserTest, CommentsVanishWherever) {
  const Case kCases[] = {
      {"/* x */ h1 { color: red }", "[1:h1]{color=red}"},
      {"h1 /* x */ { color: red }", "[1:h1]{color=red}"},
      {"h1/* x */,/**/h2 { color: red }", "[1:h1,1:h2]{color=red}"},
      {"/* a *//* b */ /* c */h1 { color: red }", "[1:h1]{color=red}"},
      {"h1 { color: /* x */ red }", "[1:h1]{color=red}"},
      // A "}" inside a comment does not end the block.
      {"h1 { color: red /* } */; margin-top: 1px }", "[1:h1]{color=red;margin-top=1px}"},
      {"h1 { color: red } /* h2 { color: blue } */ p { color: green }",
       "[1:h1]{color=red} | [1:p]{color=green}"},
      // "/*/" opens a comment without closing it, and an unterminated comment runs to the end.
      {"/*/ h1 { color: red }", ""},
      {"/*/ h1 { color: red } */ h2 { color: blue }", "[1:h2]{color=blue}"},
      {"h1 { color: red /* unterminated", "[1:h1]{color=red}"},
      {"h1 { color: red } /*", "[1:h1]{color=red}"},
      {"/", ""},
      {"/**/", ""},
      {"h1 { color: red } /", "[1:h1]{color=red}"},
      // A "/" that opens no comment is kept.
      {"a/b { color: red }", "[1:a/b]{color=red}"},
  };
  expectSheets(std::begin(kCases), std::end(kCases));
}

TEST(StyleSheetParserTest, SgmlMarkersVanish) {
  const Case kCases[] = {
      {"<!-- h1 { color: red } -->", "[1:h1]{color=red}"},
      {"<!--h1 { color: red }-->\nh2 { color: blue }", "[1:h1]{color=red} | [1:h2]{color=blue}"},
      {"<!---->h1 { color: red }", "[1:h1]{color=red}"},
      {"-->h1 { color: red }", "[1:h1]{color=red}"},
      {"h1 { <!-- color: red --> }", "[1:h1]{color=red}"},
      {"h1<!--,h2 { color: red }", "[1:h1,1:h2]{color=red}"},
      // One marker test a step: the comment after a marker goes at the next step.
      {"<!--/* x */h1 { color: red }", "[1:h1]{color=red}"},
      // With fewer than five bytes left a marker stays in the text: dropped with an unfinished
      // prelude, kept in a block's last value (the value filter drops only "<" and "!").
      {"h1 { color: red } <!--", "[1:h1]{color=red}"},
      {"h1 { color: red } -->", "[1:h1]{color=red}"},
      {"h1 { font-size: 1-->", "[1:h1]{font-size=1--}"},
      {"h1 { font-size: 1-->}", "[1:h1]{font-size=1--}"},
      {"h1 { font-size: 1<!--", "[1:h1]{font-size=1--}"},
      {"h1 { font-size: 1--> }", "[1:h1]{font-size=1}"},
      {"<!-{ color: red }", "[1:<!-]{color=red}"},
      // A marker is no selector text: the block after it has none and is dropped.
      {"h1 { color: red }<!--{x:y}", "[1:h1]{color=red}"},
  };
  expectSheets(std::begin(kCases), std::end(kCases));
}

TEST(StyleSheetParserTest, ControlCharactersAreRemoved) {
  const Case kCases[] = {
      {"h1,\n,\nh2 { color: red }", "[1:h1,1:h2]{color=red}"},
      {"h1,\n\th2 { color: red }", "[1:h1,1:h2]{color=red}"},
      {"h\r\n1 { color: red }", "[1:h1]{color=red}"},
      {"h1 { color:\tred }", "[1:h1]{color=red}"},
      // Removed, not replaced: the two halves of a value close up (font-size takes any value).
      {"h1 { font-size: 1\t2 }", "[1:h1]{font-size=12}"},
      {"h1 { font-size: 1\r\n2 }", "[1:h1]{font-size=12}"},
      {"h1 { col\x01or: r\x7F"
       "ed }",
       "[1:h1]{color=red}"},
      {"\n\t\r\nh1\n{\n\tcolor: red;\r\n}\r\n", "[1:h1]{color=red}"},
      // Only blanks survive as white space inside a selector.
      {"div\tp { color: red }", "[1:divp]{color=red}"},
      {"div \t p { color: red }", "[1:div p]{color=red}"},
  };
  expectSheets(std::begin(kCases), std::end(kCases));
}

// The reader keeps its state in the call, so parses on several threads do not meet.
// Under code page 932 a lead byte and the byte after it are one character, whatever that byte
// is: 0x83 0x40, 0x83 0x7B and 0x83 0x7D are katakana whose second bytes are "@", "{" and "}".
// A lead byte with no byte after it is one of its own. A single-byte code page reads the same
// bytes as before.
TEST(StyleSheetParserTest, CharactersOfTwoBytesAreWhole) {
  const struct {
    const char* css;
    const char* shiftJis;
    const char* singleByte;
  } kCases[] = {
      {"p.\x83\x40 { color: red }", "[3:p.\x83\x40]{color=red}", ""},
      {"\x83\x7B\x83\x7D h3 { color: red }", "[1:\x83\x7B\x83\x7D h3]{color=red}",
       "[1:\x83]{} | [1:h3]{color=red}"},
      {"h2 { font-family: \x83\x7D; color: red }", "[1:h2]{font-family=\x83\x7D;color=red}",
       "[1:h2]{font-family=\x83}"},
      {"@import \x83\x7B; h4 { color: red }", "[1:h4]{color=red}", ""},
      // A "}" that is a trail byte stays part of its character; the stray "}" after it is
      // part of the prelude it stands in.
      {"a { color: red } \x83\x7D} b { color: blue }",
       "[1:a]{color=red} | [1:\x83\x7D} b]{color=blue}",
       "[1:a]{color=red} | [1:\x83}} b]{color=blue}"},
      {"@media x { a { color: red } \x83\x7D { color: blue } } h1 { color: red }",
       "[1:\x83\x7D]{color=blue} | [1:h1]{color=red}",
       "[1:\x83}]{color=blue} | [1:h1]{color=red}"},
      // A comment's "*/" is never a second byte, nor a "/" after a lead byte a comment's start.
      {"/* \x81*/ */ h5 { color: red }", "[1:h5]{color=red}", "[1:*/ h5]{color=red}"},
      {"h5\x81/* { color: red }", "[1:h5\x81/*]{color=red}", ""},
      // A "{" or ";" right after a lead byte belongs to it.
      {"h6\x81{ color: red } h1 { color: blue }", "[1:h6\x81{ color: red } h1]{color=blue}",
       "[1:h6\x81]{color=red} | [1:h1]{color=blue}"},
      // A lead byte at the end of the text, or of a block cut off there, stands alone.
      {"h1 { color: red } h2 { font-family: a\x83", "[1:h1]{color=red} | [1:h2]{font-family=a\x83}",
       "[1:h1]{color=red} | [1:h2]{font-family=a\x83}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.css)));
    Stylesheet shiftJis;
    EXPECT_EQ(0, parseStyleSheet(c.css, shiftJis, test::shiftJisLeads()));
    EXPECT_EQ(c.shiftJis, dumpSheet(shiftJis, propertyName));
    Stylesheet singleByte;
    EXPECT_EQ(0, parseStyleSheet(c.css, singleByte, LeadBytes{}));
    EXPECT_EQ(c.singleByte, dumpSheet(singleByte, propertyName));
  }
}

TEST(StyleSheetParserTest, ParsesOnSeveralThreadsAtOnce) {
  const char* const kSheets[] = {
      "h1 { color: red } /* x */ h2 { color: blue }",
      "@media print { p { color: red } } div.a, #b { margin-top: 1px }",
      "<!-- em { color: green } --> strong { color: black }",
      "ul > li { color: white; margin-top: 2px } a@b { color: red } span { color: gray }",
  };
  std::vector<std::string> expected;
  for (const char* css : kSheets) expected.push_back(parse(css).dump);

  std::vector<int> mismatches(std::size(kSheets), 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < std::size(kSheets); ++t) {
    threads.emplace_back([&, t]() {
      for (int i = 0; i < 300; ++i) {
        if (parse(kSheets[t]).dump != expected[t]) ++mismatches[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t t = 0; t < std::size(kSheets); ++t) EXPECT_EQ(0, mismatches[t]) << kSheets[t];
}

// UTF-16 copies are reduced to bytes the crude way (units above 0xFF become "?"); the reader
// itself only ever sees the ANSI text the importer decoded.
std::string narrowCrudely(const std::string& bytes) {
  const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
  std::string out;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
    const unsigned hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
    out.push_back(hi == 0 ? static_cast<char>(lo) : '?');
  }
  return out;
}

TEST(StyleSheetParserTest, EveryCorpusSheetParses) {
  const std::vector<std::filesystem::path> files = test::corpusSheets();
  ASSERT_FALSE(files.empty()) << "no style sheets in " << test::corpusPlaces();
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    std::string text = test::readBytes(path);
    if (test::startsWithUtf16Mark(text)) text = narrowCrudely(text);
    Stylesheet sheet;
    EXPECT_EQ(0, parseStyleSheet(text.c_str(), sheet));
    EXPECT_FALSE(sheet.isEmpty());
  }
}

}  // namespace
}  // namespace kqcss
