// The reader's listener: what each kind of dropped input reports, on which line, and that a
// sheet reads the same with a listener as without.
#include "reader/Diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "reader/DeclarationParser.h"
#include "reader/Shorthands.h"
#include "reader/StyleSheetParser.h"
#include "reader/Vocabulary.h"
#include "support/Corpus.h"
#include "support/SheetDump.h"

namespace kqcss {
namespace {

const char* kindName(DiagnosticKind kind) {
  // clang-format off
  switch (kind) {
    case DiagnosticKind::DroppedPrelude: return "prelude";
    case DiagnosticKind::CutOffPrelude: return "cut-off";
    case DiagnosticKind::AtRuleStatement: return "at-rule";
    case DiagnosticKind::AtRuleBlock: return "at-rule-block";
    case DiagnosticKind::BlockWithoutSelector: return "no-selector";
    case DiagnosticKind::EmptyBlock: return "empty-block";
    case DiagnosticKind::UnknownProperty: return "unknown";
    case DiagnosticKind::RefusedValue: return "refused";
    case DiagnosticKind::IncompleteDeclaration: return "incomplete";
    case DiagnosticKind::ShorthandWord: return "word";
    case DiagnosticKind::TooManyValues: return "too-many";
    case DiagnosticKind::DuplicateSelector: return "duplicate";
    case DiagnosticKind::SelectorTooLong: return "too-long";
    case DiagnosticKind::UnreadColor: return "unread-colour";
  }
  // clang-format on
  return "?";
}

// Every report as "LINE KIND [TEXT] [DETAIL]" (the detail only when there is one), joined by
// " | ", and the lines of the rules as they were added.
class Recorder final : public Diagnostics {
 public:
  void report(const Diagnostic& d) override {
    lines_.push_back(d.line);
    if (!text_.empty()) text_ += " | ";
    text_ += std::to_string(d.line) + " " + kindName(d.kind) + " [" + std::string(d.text) + "]";
    if (!d.detail.empty()) text_ += " [" + std::string(d.detail) + "]";
  }
  void ruleAdded(std::uint32_t line) override { ruleLines_.push_back(line); }

  const std::string& text() const { return text_; }
  const std::vector<std::uint32_t>& ruleLines() const { return ruleLines_; }
  const std::vector<std::uint32_t>& lines() const { return lines_; }

 private:
  std::string text_;
  std::vector<std::uint32_t> lines_;
  std::vector<std::uint32_t> ruleLines_;
};

// Reads the text with a listener, after checking that it changes nothing in the sheet.
void listen(const std::string& css, Recorder& recorder) {
  Stylesheet quiet;
  const int quietResult = parseStyleSheet(css.c_str(), quiet);
  Stylesheet heard;
  EXPECT_EQ(quietResult, parseStyleSheet(css.c_str(), heard, &recorder));
  EXPECT_EQ(dumpSheet(quiet, propertyName), dumpSheet(heard, propertyName));
  EXPECT_EQ(heard.rules().size(), recorder.ruleLines().size());
}

std::string reportsOf(const std::string& css) {
  Recorder recorder;
  listen(css, recorder);
  return recorder.text();
}

struct Case {
  const char* css;
  const char* expected;
};

void expectReports(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.css)));
    EXPECT_EQ(c.expected, reportsOf(c.css));
  }
}

TEST(DiagnosticsTest, DroppedUnitsOfTheSheet) {
  expectReports({
      {"h1 { color: red }", ""},
      {"h1; h2 { color: red }", "1 prelude [h1]"},
      // A stray ";" loses nothing and goes untold.
      {"h1 { color: red };\n; h2 { color: red }", ""},
      {"h1 { color: red }\n  h2 ", "2 cut-off [h2]"},
      {"h1 { color: red }\n@import url(x.css)", "2 cut-off [@import url(x.css)]"},
      {"@import url(x.css);\nh1 { color: red }", "1 at-rule [@import url(x.css)]"},
      {"@import x;}h1{color:red}", "1 at-rule [@import x]"},
      {"@media print {\n h1 { color: red }\n p { color: blue } }",
       "1 at-rule-block [@media print] [h1 { color: red]"},
      // A "}" that closes nothing is stepped over and told of no more.
      {"a { color: red }\n} } b; c { color: blue }", "2 prelude [b]"},
      {"a@b { color: red }", "1 at-rule-block [a@b] [color: red]"},
      {"@import x.css h1 { color: red }", "1 at-rule-block [@import x.css h1] [color: red]"},
      {"{ color: red }\nh1 { color: blue }", "1 no-selector [] [color: red]"},
      // Commas alone make a rule without selectors, which makes no style; a blank between
      // them is a selector.
      {"\n,,{ color: red }", "2 no-selector [,,] [color: red]"},
      {"\n, ,{ color: red }", ""},
      {"h1 {}\nh2, h3 { }\nh4 {/**/ }", "1 empty-block [h1] | 2 empty-block [h2, h3]"},
      {"p { color: red }\nh1 {", "2 empty-block [h1]"},
      {"p { color: red }\nh1 {  \n", "2 empty-block [h1]"},
      {"p { color: red }\n@font-face {", "2 at-rule-block [@font-face]"},
      {"p { color: red }\nh1 { /* unfinished", "2 empty-block [h1]"},
  });
}

TEST(DiagnosticsTest, LinesFollowTheText) {
  expectReports({
      // Comments, markers and every kind of line end count their lines.
      {"/* one\r\n two */\r\nh1 { x: 1 }\rh2 { y: 2 }\n\n<!--\nh3 { z: 3 } -->",
       "3 unknown [x] [1] | 4 unknown [y] [2] | 7 unknown [z] [3] | 7 cut-off [-->]"},
      // A prelude's line is that of its first byte, not of the blanks and comments before it.
      {"h1 { color: red }\n\n/* c */\n   @import a;", "4 at-rule [@import a]"},
      // A prelude with nothing in it is placed on its "{".
      {"\n\n{ color: red }", "3 no-selector [] [color: red]"},
      // Each declaration is placed on its own line, even when the block spreads over several.
      {"p {\n  colour: red;\n\n  margin-top: 0; color: red !important\n}",
       "2 unknown [colour] [red] | 4 refused [margin-top] [0] | "
       "4 refused [color] [red important]"},
  });
}

TEST(DiagnosticsTest, DroppedDeclarations) {
  // The values are shown as the character filter left them: "!" and bytes from 0x80 up are gone.
  expectReports({
      {"p { colour: red; x-color: red }", "1 unknown [colour] [red] | 1 unknown [x-color] [red]"},
      {"p { width: auto; z-index: 5.5; display: compact }",
       "1 refused [width] [auto] | 1 refused [z-index] [5.5] | 1 refused [display] [compact]"},
      {"p { COLOR: INHERIT; font-family: Sch\xF6n }", "1 refused [COLOR] [INHERIT]"},
      {"p { color red; : blue; margin-top:; ; }",
       "1 incomplete [colorred] | 1 incomplete [] [blue] | 1 incomplete [margin-top]"},
      {"p { margin-top: 10px !important; color: #ffff }", "1 refused [color] [#ffff]"},
  });
}

TEST(DiagnosticsTest, ShorthandWordsAndValues) {
  expectReports({
      {"p { margin: 1px 2px 3px 4px 5px }", "1 too-many [margin] [1px 2px 3px 4px 5px]"},
      {"p { margin: 0 auto }",
       "1 refused [margin-top] [0] | 1 refused [margin-bottom] [0] | "
       "1 refused [margin-right] [auto] | 1 refused [margin-left] [auto]"},
      {"p { border: 1px groove2 red }", "1 word [border] [groove2]"},
      {"p { border: 2PX solid }", "1 word [border] [2PX]"},
      {"p { border: red green blue black white solid }",
       "1 too-many [border] [red green blue black white]"},
      {"p { border-top: thick dashed bogus }", "1 word [border-top] [bogus]"},
      {"p { border-color: rgb(1, 2, 3) }",
       "1 refused [border-right-color] [2,] | 1 refused [border-left-color] [2,] | "
       "1 refused [border-bottom-color] [3)]"},
      {"p { background: url(x.png) no-repeat #fff red }",
       "1 word [background] [url(x.png)] | 1 word [background] [no-repeat] | "
       "1 word [background] [red]"},
      {"p { background: url(x.png) }", "1 word [background] [url(x.png)]"},
      {"p { list-style: Square none url(a.png) }",
       "1 word [list-style] [Square] | 1 word [list-style] [none] | "
       "1 refused [list-style-image] [url(a.png)]"},
      {"p { text-decoration: underline overline blink }",
       "1 word [text-decoration] [overline] | 1 word [text-decoration] [blink]"},
      {"p { font-family: Arial, 'Helvetica Neue',sans-serif }",
       "1 word [font-family] ['Helvetica Neue'] | 1 word [font-family] [sans-serif]"},
      {"p { font-family: \"Times New Roman\" bold, serif }",
       "1 word [font-family] [bold] | 1 word [font-family] [serif]"},
      {"p { font-family: , Arial }", "1 word [font-family] [Arial]"},
      {"p { font-family: Arial, 'A, B' , serif }",
       "1 word [font-family] ['A, B'] | 1 word [font-family] [serif]"},
      {"p { font-family: Georgia }", ""},
      // The words of a quoted family go with it; a later family is told as the font's word.
      {"p { font: italic bold 12px/1.5 'Times New Roman', Georgia, serif }",
       "1 refused [line-height] [1.5] | 1 word [font] [Georgia,] | 1 word [font] [serif]"},
      {"p { font: 12pt Arial,Helvetica 'Comic Sans MS' Verdana }",
       "1 word [font] [Helvetica] | 1 word [font] ['Comic Sans MS'] | 1 word [font] [Verdana]"},
      {"p { font: large Arial }", "1 word [font] [Arial]"},
  });
}

// The handlers hear nothing and change nothing without a site, and report through one.
TEST(DiagnosticsTest, HandlersCalledDirectly) {
  Recorder recorder;
  const DeclarationSite site{recorder, 7};
  DeclarationList quiet;
  DeclarationList heard;
  expandBorder(quiet, "thin bogus red", LeadBytes{});
  expandBorder(heard, "thin bogus red", LeadBytes{}, &site);
  addLonghand(quiet, "float", "middle", LeadBytes{});
  addLonghand(heard, "float", "middle", LeadBytes{}, &site);
  addLonghand(heard, "flaot", "left", LeadBytes{}, &site);
  ASSERT_EQ(quiet.size(), heard.size());
  for (std::size_t i = 0; i < quiet.size(); ++i) {
    EXPECT_EQ(quiet[i]->property(), heard[i]->property());
    EXPECT_EQ(quiet[i]->value(), heard[i]->value());
  }
  EXPECT_EQ("7 word [border] [bogus] | 7 refused [float] [middle] | 7 unknown [flaot] [left]",
            recorder.text());
}

TEST(DiagnosticsTest, RulesAreToldWithTheirLines) {
  Stylesheet sheet;
  Recorder recorder;
  ASSERT_EQ(
      0, parseStyleSheet("h1 {a:b}\n\n  h2,\nh3 {c:d}\n{x:y}\n, {e:f}\nh4 {}", sheet, &recorder));
  EXPECT_EQ(3u, sheet.rules().size());
  EXPECT_EQ((std::vector<std::uint32_t>{1, 3, 6}), recorder.ruleLines());
}

TEST(DiagnosticsTest, RefusedTextsReportNothing) {
  for (const char* css : {"", "<html><style>h1 { colour: red }</style>"}) {
    Stylesheet sheet;
    Recorder recorder;
    EXPECT_EQ(-1, parseStyleSheet(css, sheet, &recorder));
    EXPECT_EQ("", recorder.text());
  }
}

// On real sheets the listener changes nothing, and it hears something of each.
TEST(DiagnosticsTest, CorpusReadsTheSameWithAListener) {
  // UTF-16 copies hold zero bytes, so as bytes they read as a few characters only.
  const std::vector<std::filesystem::path> files = test::corpusByteSheets();
  ASSERT_FALSE(files.empty()) << "no style sheets in " << test::corpusPlaces();
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::string text = test::readBytes(path);
    Recorder recorder;
    listen(text, recorder);
    EXPECT_FALSE(recorder.text().empty());
    // The lines lie within the file and come in its order.
    const auto lastLine =
        static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n') + 1);
    for (const std::uint32_t line : recorder.lines()) {
      EXPECT_GE(line, 1u);
      EXPECT_LE(line, lastLine);
    }
    EXPECT_TRUE(std::is_sorted(recorder.lines().begin(), recorder.lines().end()));
  }
}

}  // namespace
}  // namespace kqcss
