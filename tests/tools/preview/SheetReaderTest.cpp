// Reading a style sheet as a browser does, for the preview's "as written" side.
#include "kqcss/preview/SheetReader.h"

#include <gtest/gtest.h>

namespace kqcss::tool {
namespace {

// "h1,h2{color=red@2;margin=0!@3}" : selectors, then each declaration with its line and
// "!" for !important.
std::string dump(std::string_view css) {
  std::string text;
  for (const SheetRule& rule : readSheetRules(css)) {
    for (std::size_t i = 0; i < rule.selectors.size(); ++i) {
      // The comma goes before each selector but the first, so a rule with one selector shows none.
      text += (i ? "," : "") + rule.selectors[i];
    }
    text += "{";
    for (const SheetDeclaration& declaration : rule.declarations) {
      text += declaration.property + "=" + declaration.value + (declaration.important ? "!" : "") +
              "@" + std::to_string(declaration.line) + ";";
    }
    text += "}";
  }
  return text;
}

TEST(SheetReader, ReadsRulesAsABrowserDoes) {
  const struct {
    const char* css;
    const char* expected;
  } kCases[] = {
      {"h1 { color: red }", "h1{color=red@1;}"},
      {"h1,\n  h2 >  p { COLOR : Red ; ; margin:0 !IMPORTANT }",
       "h1,h2>p{color=Red@2;margin=0!@2;}"},
      {"/* } */ p { /* x: y; */ color: red; }", "p{color=red@1;}"},
      {"p { content: \"};\"; color: blue }", "p{content=\"};\"@1;color=blue@1;}"},
      {"p { background: url(a;b.png) red }", "p{background=url(a;b.png) red@1;}"},
      // At-rules go whole, nested blocks and all, unlike in the filter's reading.
      {"@media print { h1 { color: black } p { color: blue } } h2 { color: red }",
       "h2{color=red@1;}"},
      {"@import url(x.css); h1 { color: red }", "h1{color=red@1;}"},
      {"@charset \"utf-8\";\nh1 { color: red }", "h1{color=red@2;}"},
      // A selector group with a semicolon or a stray brace is no selector.
      {"h1; h2 { color: red } h3 { color: blue }", "h3{color=blue@1;}"},
      {"h1 { color: red } } h2 { color: blue } h3 { color: green }",
       "h1{color=red@1;}h3{color=green@1;}"},
      {"<!-- h1 { color: red } -->", "h1{color=red@1;}"},
      {"h1 { color: red", "h1{color=red@1;}"},
      {"h1 {", "h1{}"},
      {"h1", ""},
      {", { color: red } p { color: blue }", "p{color=blue@1;}"},
      {"p { color; margin: ; : red; padding: 1px }", "p{padding=1px@1;}"},
      {"p {\n  color: red;\n\n  margin:\n 0;\n}", "p{color=red@2;margin=0@4;}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, dump(c.css));
  }
}

TEST(SheetReader, KeepsTheLinesOfEachRule) {
  std::vector<SheetRule> rules = readSheetRules("/* a\n */\nh1,\nh2 {\n color: red;\n}\np {}");
  ASSERT_EQ(2u, rules.size());
  // The rule starts at its first selector, after the two lines of the comment, and ends at the
  // line of its closing brace.
  EXPECT_EQ(3u, rules[0].firstLine);
  EXPECT_EQ(6u, rules[0].lastLine);
  EXPECT_EQ(7u, rules[1].firstLine);
}

TEST(SheetReader, NamesSelectorsAsTheFilterNamesItsStyles) {
  // Runs of blanks shrink to one and those around > and + go, but a line break with a tab vanishes
  // altogether: "h1\n\tp" becomes "h1p", where CSS would see a descendant. The names have to match
  // the filter's, so this must not be mended on one side alone.
  const struct {
    const char* selector;
    const char* expected;
  } kCases[] = {
      {"  div   p.note ", "div p.note"},
      {"ul  >  li", "ul>li"},
      {"h1 +\th2", "h1+h2"},
      {"h1\n\tp", "h1p"},
      {"Heading 1", "Heading 1"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, normaliseSelector(c.selector)) << c.selector;
  }
}

TEST(SheetReader, MergesTheRulesOfOneSelectorInOrder) {
  std::vector<SheetRule> rules = readSheetRules(
      "h1, h2 { color: red; margin: 0 }\n"
      "h2 { color: blue }\n"
      "h2.x, *, H2 { color: green }\n"
      "h2 { font-size: 14pt }\n");
  std::string merged;
  for (const SheetDeclaration& declaration : declarationsFor(rules, "h2")) {
    merged += declaration.property + "=" + declaration.value + ";";
  }
  EXPECT_EQ("color=red;margin=0;color=blue;font-size=14pt;", merged);
  EXPECT_TRUE(declarationsFor(rules, "h3").empty());
}

TEST(SheetReader, SplitsGroupsAtEveryCommaAsTheFilterDoes) {
  // dump joins selectors with a comma, so the two pieces, ":where(select:is([multiple]" and
  // "[size])) optgroup", read as one text again; only the blank after the comma is gone.
  EXPECT_EQ(":where(select:is([multiple],[size])) optgroup{color=red@1;}",
            dump(":where(select:is([multiple], [size])) optgroup { color: red }"));
}

// The rules inside an at-rule are dropped, but the custom properties they define are kept,
// with their lines in the whole text: a sheet's colours often sit in a colour scheme's block.
TEST(SheetRules, KeepTheCustomPropertiesOfAtRuleBlocks) {
  std::vector<SheetDeclaration> nested;
  std::vector<SheetRule> rules = readSheetRules(
      ":root { --a: 1pt }\n"
      "@media (prefers-color-scheme: dark) {\n"
      "  .x { --fg: #eee; color: red }\n"
      "  @supports (color: red) { .y { --bg: black } }\n"
      "}\n"
      "p { color: var(--fg) }\n",
      &nested);
  ASSERT_EQ(2u, rules.size());
  EXPECT_EQ(":root", rules[0].selectors.front());
  EXPECT_EQ("p", rules[1].selectors.front());
  // Two only: --a belongs to an ordinary rule and stays there, and the color beside --fg is no
  // custom property. The second one sits two at-rules deep.
  ASSERT_EQ(2u, nested.size());
  EXPECT_EQ("--fg", nested[0].property);
  EXPECT_EQ("#eee", nested[0].value);
  EXPECT_EQ(3u, nested[0].line);
  EXPECT_EQ("--bg", nested[1].property);
  EXPECT_EQ(4u, nested[1].line);
}

TEST(ExportedRules, AreReadByteForByte) {
  // The first selector is such a piece, cut at a comma, with its brackets still open. They must
  // not swallow the block, nor may the parenthesis inside the quoted family; the line ends are CR
  // LF.
  std::vector<SheetRule> rules = readExportedRules(
      ":where(select:is([multiple] {\r\n\tfont-family: 'a(b';\r\n\tcolor: #FF0000;\r\n}\r\n"
      "em {\r\n\ttext-decoration: underline ;\r\n}\r\n");
  ASSERT_EQ(2u, rules.size());
  EXPECT_EQ(":where(select:is([multiple]", rules[0].selectors.front());
  ASSERT_EQ(2u, rules[0].declarations.size());
  EXPECT_EQ("font-family", rules[0].declarations[0].property);
  EXPECT_EQ("'a(b'", rules[0].declarations[0].value);
  EXPECT_EQ("#FF0000", rules[0].declarations[1].value);
  EXPECT_EQ("em", rules[1].selectors.front());
  // The blank before the semicolon is not part of the value.
  EXPECT_EQ("underline", rules[1].declarations[0].value);
}

}  // namespace
}  // namespace kqcss::tool
