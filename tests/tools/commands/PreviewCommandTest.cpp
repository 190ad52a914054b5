// kqcss preview through the library: the sample's page against its golden copy, the three kinds
// of input, what each card tells, the failures, and every sheet of the corpus.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "kqcss/DocumentPlacement.h"
#include "TableBuilder.h"
#include "ToolRun.h"
#include "support/Corpus.h"

namespace kqcss::tool {
namespace {

using testing::DocumentBuilder;
using testing::importBlock;
using testing::RecordBuilder;
using testing::runKqcss;
using testing::ToolRun;
using testing::ToolTest;

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The parts searched for here are long enough for that not to matter.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// The rules of the samples "as written back", one line each.
std::vector<std::string> backRules(const std::string& html) {
  std::vector<std::string> rules;
  // The newline in front ties a match to the start of a line, so a rule quoted in the middle of a
  // line is not taken. It stays outside the group, and as a match ends at the closing brace, the
  // newline after it is still there to begin the next match. Order on the page is kept, which lets
  // two pages be compared rule for rule.
  const std::regex rule(R"(\n(\.s\d+b \{[^\n]*\}))");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), rule); it != std::sregex_iterator();
       ++it) {
    rules.push_back((*it)[1]);
  }
  return rules;
}

// The text of one card, from its heading to the next card.
std::string cardOf(const std::string& html, const std::string& name) {
  // The closing span is part of the search, so "p.a" does not find the card of "p.a0". The name
  // has to be given as the page spells it, with any HTML escapes. A style without a card gives an
  // empty string: tests of absence compare with that, and any search for a text inside it fails.
  std::size_t at = html.find("<h2><span class=\"name\">" + name + "</span>");
  if (at == std::string::npos) return "";
  return html.substr(at, html.find("</article>", at) - at);
}

class Preview : public ToolTest {};

TEST_F(Preview, SamplePageMatchesItsGoldenCopy) {
  const std::string golden = std::string(KQCSS_SOURCE_DIR) + "/tests/golden/sample-preview.html";
  ToolRun run = runKqcss({"preview", std::string(KQCSS_SOURCE_DIR) + "/examples/sample.css"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  // With the variable set, the page is first written over the golden copy and then compared with
  // it. The stream is a temporary, closed at the end of the statement, so the read below sees the
  // whole file. Binary mode keeps the line ends as the tool wrote them.
  if (std::getenv("KQCSS_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << run.out;
  EXPECT_EQ(read(golden), run.out);
}

// One sheet brings together each fate a style can meet here: h1 loses a property, p.n comes back
// in another form, em and td.c show two further style kinds, p.gone and #main are left out.
// Messages carry line numbers and links carry style numbers, so adding or moving a line of the
// sheet changes many of the expected texts.
TEST_F(Preview, CardsTellWhatWasDroppedAndWhatChanged) {
  std::string sheet = write("s.css",
                            "h1 { colour: red; color: blue; font-family: serif }\n"
                            "@import url(x.css);\n"
                            "p.n { margin: 1cm; font: italic 12pt Georgia, serif }\n"
                            "em { display: inline; font-weight: bold }\n"
                            "td.c { padding: 2pt; vertical-align: top }\n"
                            "p.gone { display: none; color: red }\n"
                            "#main { color: red }\n"
                            "h1 { font-size: 20pt }\n");
  ToolRun run = runKqcss({"preview", sheet, "-o", path("s.html")});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string html = read(path("s.html"));

  const std::string h1 = cardOf(html, "h1");
  EXPECT_NE(std::string::npos, h1.find("paragraph style"));
  EXPECT_NE(std::string::npos, h1.find("<span class=\"fate f-lost\">loses something</span>"));
  // The account's words, the same as check's.
  EXPECT_NE(std::string::npos, h1.find("<li>line 1, lost: &#39;colour: red&#39;: the filter knows "
                                       "no property &#39;colour&#39;</li>"));
  EXPECT_NE(std::string::npos,
            h1.find("<li>line 1, same meaning: &#39;font-family: serif&#39; is written back as "
                    "&#39;Times New Roman&#39;, which means the same</li>"));
  EXPECT_NE(std::string::npos, h1.find("data-rules=\"1 7\"")) << "the later rule for h1";
  EXPECT_NE(std::string::npos, h1.find("data-rule=\"7\">font-size: 20pt;</pre>"));
  // What the export adds of its own is one collapsed line, not a change each.
  EXPECT_NE(std::string::npos,
            h1.find("<details class=\"defaults\"><summary>The export adds its defaults for "
                    "text-align, widows, orphans, margin, text-indent, font-style</summary>"));
  EXPECT_EQ(std::string::npos, h1.find("is added by the export"));

  const std::string note = cardOf(html, "p.n");
  // A centimetre is 72 / 2.54 = 28.346 points, which is written with one decimal as 28.3pt.
  EXPECT_NE(std::string::npos, note.find("<li>line 3, same meaning: &#39;margin: 1cm&#39; is "
                                         "written back as &#39;28.3pt&#39;, which means the same"));
  EXPECT_NE(std::string::npos, note.find("; dropped: serif</li>"));

  EXPECT_NE(std::string::npos, cardOf(html, "em").find("character style"));
  EXPECT_NE(std::string::npos, cardOf(html, "em").find("<span class=\"sample"));
  EXPECT_NE(std::string::npos, cardOf(html, "td.c").find("table-cell style"));
  EXPECT_NE(std::string::npos,
            cardOf(html, "td.c").find("<p class=\"why\">Drawn as a table cell: it sets padding: "
                                      "2pt and no display"));
  EXPECT_NE(std::string::npos, cardOf(html, "td.c").find("<td class=\"sample"));
  EXPECT_NE(std::string::npos,
            cardOf(html, "td.c").find("<li>line 5, lost: &#39;vertical-align: top&#39;: the host "
                                      "makes &#39;td.c&#39; a table cell"));
  EXPECT_NE(std::string::npos, cardOf(html, "em").find("&#39;display: inline&#39; makes the "
                                                       "host&#39;s style kind"));

  // An empty result means there is no card at all; the two styles must then turn up, with the
  // reason, in the table of those left out.
  EXPECT_EQ("", cardOf(html, "p.gone"));
  EXPECT_EQ("", cardOf(html, "#main"));
  EXPECT_NE(std::string::npos,
            html.find("<td class=\"name\">p.gone</td><td>display: none makes a record of no "
                      "style kind"));
  EXPECT_NE(std::string::npos, html.find("<td class=\"name\">#main</td><td>the name holds"));
  EXPECT_NE(std::string::npos,
            html.find("<li>line 2, lost: &#39;@import url(x.css)&#39; is dropped"));
  // The six are the distinct selectors of the sheet, with the two h1 rules sharing one style. The
  // two left out, p.gone and #main, are among the six, which is why only four cards remain. The
  // two that lose something are h1, through colour, and td.c, through vertical-align.
  EXPECT_NE(std::string::npos, html.find("<dt>styles made</dt><dd>6</dd>"));
  EXPECT_NE(std::string::npos, html.find("<dt>styles left out</dt><dd>2</dd>"));
  EXPECT_NE(std::string::npos, html.find("<dt>styles that lose something</dt><dd>2</dd>"));

  // The first screen: the figures, the losses with links to their styles, then the contents
  // with every style, and only then the cards.
  EXPECT_NE(std::string::npos,
            html.find("<li>unknown-property: colour <small>(1 time)</small>: <a "
                      "href=\"#style-1\">h1</a></li>"));
  EXPECT_NE(std::string::npos,
            html.find("<li>not-written-back: vertical-align <small>(1 time)</small>: <a "
                      "href=\"#style-4\">td.c</a></li>"));
  for (const char* entry : {"<a href=\"#style-1\">h1</a>", "<a href=\"#style-2\">p.n</a>",
                            "<a href=\"#style-3\">em</a>", "<a href=\"#style-4\">td.c</a>",
                            "<a href=\"#left-1\">p.gone</a>", "<a href=\"#left-2\">#main</a>"}) {
    EXPECT_NE(std::string::npos, html.find("<li>" + std::string(entry) + "<span class=\"fate"))
        << entry;
  }
  // Comparing positions is enough to prove the order. A missing left side would be npos, the
  // largest value, and fail; so a page without the contents fails at the second comparison even
  // though it passes the first.
  EXPECT_LT(html.find("id=\"losses\""), html.find("<nav class=\"toc\""));
  EXPECT_LT(html.find("<nav class=\"toc\""), html.find("<article"));
}

// The styles that lose something or change in meaning come first; the rest one link away.
TEST_F(Preview, PutsTheStylesThatLoseFirst) {
  // Four fates in an order the page must change: p.a and p.c are kept in another form, p.b has
  // only an unknown property, and p.d sets an indent in em, which comes back as 0pt.
  std::string sheet = write("order.css",
                            "p.a { color: red }\n"
                            "p.b { colour: red }\n"
                            "p.c { margin-left: 1cm }\n"
                            "p.d { text-indent: 1em }\n");
  ToolRun run = runKqcss({"preview", sheet});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string& html = run.out;
  EXPECT_NE(std::string::npos, cardOf(html, "p.a").find("kept, in another form"));
  EXPECT_NE(std::string::npos, cardOf(html, "p.c").find("kept, in another form"));
  EXPECT_NE(std::string::npos, cardOf(html, "p.d").find("changes in meaning"));
  EXPECT_NE(std::string::npos,
            cardOf(html, "p.d").find("<li>line 4, changed: &#39;text-indent: 1em&#39; is written "
                                     "back as &#39;0pt&#39;"));
  // p.b keeps nothing and makes no style; p.d changes: it comes first, the kept ones after.
  EXPECT_LT(html.find("id=\"style-3\""), html.find("id=\"style-1\""));
  EXPECT_LT(html.find("id=\"style-1\""), html.find("id=\"style-2\""));
  EXPECT_LT(html.find("<h2 id=\"kept\">"), html.find("id=\"style-1\""));
  // The one is p.d and the two are p.a and p.c; p.b is in neither figure, having no style.
  EXPECT_NE(std::string::npos, html.find("1 styles lose something or change in meaning; <a "
                                         "href=\"#contents-kept\">2 come back"));
}

// A rule named by a thousand selectors is written once and its findings told once: the page
// grows with the sheet, not with selectors times declarations.
TEST_F(Preview, ARuleOfManySelectorsIsShownOnce) {
  std::string group;
  // The comma goes before every name but the first, giving "p.a0,p.a1" and so on up to p.a999.
  // With the body's thousand declarations without a value, this is one rule in which selectors
  // times declarations makes a million.
  for (int i = 0; i < 1000; ++i) group += (i ? ",p.a" : "p.a") + std::to_string(i);
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "foo;";
  ToolRun run = runKqcss({"preview", write("many.css", group + "{color:red;" + body + "}")});
  ASSERT_EQ(0, run.status) << run.err;
  // Every selector still has a card of its own. Only the first, p.a0, carries the rule and its
  // findings; the other 999 point to it by a link.
  EXPECT_EQ(1000u, count(run.out, "<article class=\"card\""));
  EXPECT_EQ(1u, count(run.out, "<pre class=\"rule\" id=\"rule-1\""));
  EXPECT_EQ(999u, count(run.out, "The rule of line 1 and its findings, shown with <a "
                                 "href=\"#style-1\">p.a0</a>"));
  // The thousand equal findings are folded into one line with a count, so neither the selectors
  // nor the repeated declarations multiply the text.
  EXPECT_EQ(1u, count(run.out, "&#39;foo: &#39;: a property without a value (1000 times)"))
      << cardOf(run.out, "p.a0");
  // The bound leaves about 2500 bytes for each card. Repeating just the four characters of "foo;"
  // for each declaration in each card would take 4,000,000 bytes and break it.
  EXPECT_LT(run.out.size(), 2500000u);
}

// A minified sheet has every rule on line 1: each finding still goes to its own rule only.
TEST_F(Preview, FindingsOfAMinifiedSheetGoToTheirOwnRules) {
  std::string sheet = write("min.css",
                            "h1{colour:red;color:red}h2,h3{colour:blue;margin:0;color:blue}"
                            "p{color:red;background-color:rgba(1,2,3);font:12pt a,b}"
                            "em{}h4{colour:green}");
  ToolRun run = runKqcss({"preview", sheet});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string h1 = cardOf(run.out, "h1");
  const std::string h2 = cardOf(run.out, "h2");
  const std::string h3 = cardOf(run.out, "h3");
  const std::string p = cardOf(run.out, "p");
  EXPECT_EQ(2u, count(h1, "<li>line 1, ")) << h1;
  EXPECT_EQ(1u, count(h1, "&#39;colour: red&#39;"));
  EXPECT_EQ(3u, count(h2, "<li>line 1, ")) << h2;
  EXPECT_EQ(1u, count(h2, "&#39;margin: 0&#39;: the reader refuses the value, but the host writes"));
  // The misspelt property occurs in three rules with three different values, so the value shows
  // whether a finding has strayed into another rule's card.
  EXPECT_EQ(0u, count(h2, "colour: red"));
  // The shared rule is told in full under h2, its first selector, and h3 only refers to it.
  EXPECT_NE(std::string::npos, h3.find("The rule of line 1 and its findings, shown with <a "
                                       "href=\"#style-2\">h2</a>"));
  EXPECT_EQ(3u, count(p, "<li>line 1, ")) << p;
  EXPECT_EQ(1u, count(p, "dropped: b</li>"));
  EXPECT_NE(std::string::npos, run.out.find("&#39;em&#39; makes no style: its block is empty"));
  EXPECT_EQ(1u, count(p, "&#39;background-color: rgba(1,2,3)&#39;: the import finds no colour"))
      << p;
  // A style that keeps nothing is left out, with what its rules lost.
  EXPECT_NE(std::string::npos,
            run.out.find("<td class=\"name\">h4</td><td>sets nothing the import keeps: its record "
                         "is of no style kind, which the export skips<ul class=\"findings\"><li>"
                         "line 1, lost: the style &#39;h4&#39; has no settings: nothing the sheet "
                         "sets for it reaches the host</li></ul><ul class=\"findings\"><li>"
                         "line 1, lost: &#39;colour: green&#39;"));
}

// The sample is shown twice, once from the sheet and once from the block made of it. A block holds
// records and not the sheet's text, so the written side is absent, while the rules written back
// must be the same in number, order and content.
TEST_F(Preview, AnImportBlockShowsWhatItsSheetWritesBack) {
  const std::string sample = std::string(KQCSS_SOURCE_DIR) + "/examples/sample.css";
  ASSERT_EQ(0, runKqcss({"import", sample, "-o", path("t.bin")}).status);
  ToolRun fromSheet = runKqcss({"preview", sample});
  ToolRun fromBlock = runKqcss({"preview", path("t.bin")});
  ASSERT_EQ(0, fromBlock.status) << fromBlock.err;
  EXPECT_EQ(backRules(fromSheet.out), backRules(fromBlock.out));
  // Checked apart from the equality above, which two empty lists would also meet.
  EXPECT_EQ(7u, backRules(fromBlock.out).size());
  EXPECT_EQ(0u, count(fromBlock.out, "data-side=\"written\""));
  EXPECT_EQ(7u, count(fromBlock.out, "data-side=\"back\""));
  EXPECT_NE(std::string::npos, fromBlock.out.find("An import block."));
}

TEST_F(Preview, ADocumentKeepsItsDefaultStyleAndRefusedNamesOut) {
  // Each record stands for one case: the default style, two that give a rule, one with no
  // settings, one of no style kind and one whose name cannot be a selector. The size is held
  // negative in twentieths of a point, so -480 is the 24pt expected for "Heading 1". Keep "#main"
  // last, because the second document is made by removing the last record.
  std::vector<ByteVector> records = {
      RecordBuilder(u"[Normal]").set<std::int16_t>(10, -200).attributes(0x2).bytes(),
      RecordBuilder(u"Heading 1").set<std::int16_t>(10, -480).attributes(0x2).bytes(),
      RecordBuilder(u"Plain", 2).bytes(),
      RecordBuilder(u"Emph", 2).set<std::uint8_t>(20, 1).attributes(0x8).bytes(),
      RecordBuilder(u"gone", 0).bytes(),
      RecordBuilder(u"#main").bytes(),
  };
  DocumentBuilder document;
  document.records = records;
  std::string file = writeBytes("d.doc", document.bytes());
  ToolRun run = runKqcss({"preview", file});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string& html = run.out;
  EXPECT_NE(std::string::npos, html.find("A document."));
  EXPECT_NE(std::string::npos, cardOf(html, "Heading 1").find("font-size: 24pt;"));
  EXPECT_NE(std::string::npos, cardOf(html, "Emph").find("font-style: italic;"));
  EXPECT_NE(std::string::npos, cardOf(html, "Plain").find("The export writes no rule"));
  EXPECT_NE(std::string::npos,
            html.find("<td class=\"name\">[Normal]</td><td>the host&#39;s default"));
  EXPECT_NE(std::string::npos, html.find("<td class=\"name\">gone</td>"));
  EXPECT_NE(std::string::npos,
            html.find("<td class=\"name\">#main</td><td>the name holds one of # { } / @ \\ and "
                      "cannot be a selector: the export of this document ends with result 11"));
  // Only "Heading 1" and "Emph" have a rule to draw. "Plain" has a card but no rule, and the other
  // three records are left out.
  EXPECT_EQ(2u, count(html, "data-side=\"back\""));

  // Leaving the refused name out changes nothing else of the host's records: the page is the
  // one of the document without it, which the export takes as it is.
  DocumentBuilder without = document;
  // Takes away "#main", the record that makes an export of the first document end with result 11.
  // If the page dropped that record in a way that disturbed its neighbours, the two sets of rules
  // would differ.
  without.records.pop_back();
  ToolRun exportable = runKqcss({"preview", writeBytes("e.doc", without.bytes())});
  ASSERT_EQ(0, exportable.status) << exportable.err;
  EXPECT_EQ(backRules(html), backRules(exportable.out));
  EXPECT_NE(std::string::npos, cardOf(html, "Heading 1").find("list-style-type: disc;"));

  // In an import block the same records are placed as a host takes styles in: those without
  // the list flag get no list.
  ToolRun fromBlock = runKqcss({"preview", writeBytes("t.bin", importBlock(records))});
  ASSERT_EQ(0, fromBlock.status) << fromBlock.err;
  // Only the number of rules is compared here, not their text, because the list declaration found
  // in the document's "Heading 1" is missing when the same records come from a block.
  EXPECT_EQ(backRules(html).size(), backRules(fromBlock.out).size());
  EXPECT_EQ(std::string::npos, cardOf(fromBlock.out, "Heading 1").find("list-style-type"));
}

// The sheet puts markup and loading functions in every place whose text reaches the page: an
// import, a selector, a quoted family, a property value, escaped characters and stray text after a
// rule. All of it has to come out as words to read, in the page's HTML as well as in the style
// element, where different escaping applies.
TEST_F(Preview, AHostileSheetReachesThePageAsTextOnly) {
  std::string sheet = write("h.css",
                            "@import url(http://127.0.0.1:1/x.css);\n"
                            "p.x<img src=y onerror=\"alert(1)\"> { color: red }\n"
                            "p.a { font-family: \"</style><script>alert(2)</script>\" }\n"
                            "p.b { color: red; background: url(javascript:alert(3)) }\n"
                            "p.c { width: expression(alert(4)); font-family: '\\3c/style\\3e' }\n"
                            "p.d { color: red } </style><link rel=stylesheet href=z>\n"
                            "p.e { color: blue }\n");
  ToolRun run = runKqcss({"preview", sheet});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string& html = run.out;
  // Searched in the whole page. The last entry is a closing style tag with another tag directly
  // behind it, as it stands in the family of p.a.
  for (const char* markup : {"<script", "<img", "<link", "</style><"}) {
    EXPECT_EQ(0u, count(html, markup)) << markup;
  }
  // Everything up to the first closing style tag, which takes in the rules a browser would apply.
  // The loading functions must be missing there, yet present further on, which shows that they are
  // reported to the reader and not silently removed.
  const std::string style = html.substr(0, html.find("</style>"));
  for (const char* load : {"url(", "expression(", "@import"}) {
    EXPECT_EQ(0u, count(style, load)) << load;
    EXPECT_NE(0u, count(html, load)) << load << " is shown as text";
  }
  // The single closing tag is the page's own, which also makes the cut above end at the right
  // place.
  EXPECT_EQ(1u, count(html, "</style>"));
  EXPECT_NE(std::string::npos, html.find("p.x&lt;img src=y onerror=&quot;alert(1)&quot;&gt;"));
  // The family of p.c is written with CSS escapes that stand for a closing style tag. It is
  // escaped anew for the style element: 3C, 2F and 3E are the codes of the less-than sign, the
  // slash and the greater-than sign, and the space after each ends the escape.
  EXPECT_NE(std::string::npos, html.find("font-family: \"\\3C \\2F style\\3E \";"));
}

TEST_F(Preview, FailsAsTheOtherSubcommandsDo) {
  // The files are written while the table is being built, so all exist before the first run.
  // Contents with zero bytes are given with their length, since a plain literal would be cut at
  // the first zero. The ELF mark is split into two literals because the E would otherwise be read
  // as another digit of the hex escape.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } kCases[] = {
      {{"preview", path("missing.css")}, 1, "no such file"},
      {{"preview", write("empty.css", "")}, 1, "the file is empty"},
      {{"preview", write("page.css", "<!DOCTYPE html><html></html>")}, 9, "HTML document"},
      {{"preview", write("none.css", "   \n")}, 9, "found no rule"},
      {{"preview", write("short.bin", std::string("\x01\x02\x00", 3))}, 1, "too short"},
      // Not a document at all, whatever its header's numbers make of it.
      {{"preview", write("ls", std::string("\x7F" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00"
                                           "\x00\x00\x02\x01\x3E\x00", 20) +
                                   std::string(70000, '\0'))},
       1, "the file is a program (ELF), neither a style sheet, an import block nor a document"},
      {{"preview", write("x.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16))},
       1, "the file is a PNG picture"},
      {{"preview", write("grid.bin", std::string("\x10\x00\x00\x00\x20\x00\x00\x00\x00\x00\x00"
                                                 "\x00\x00\x00\x00\x00", 16))},
       1, "the file is neither an import block"},
      {{"preview", write("ok.css", "p { color: red }"), "-o", dir_.string()}, 5, ""},
      {{"preview"}, 2, "IN is required"},
  };
  for (const auto& c : kCases) {
    // The last argument names the case in a failure: for most rows this is the input file.
    SCOPED_TRACE(c.args.back());
    ToolRun run = runKqcss(c.args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    // A failed run must put nothing on standard output, where a page would go, so that a caller
    // never takes part of a page for a result.
    EXPECT_EQ("", run.out);
  }
}

// A UTF-16 sheet without a byte-order mark that starts with @charset is a sheet, as import
// reads it, not a document of data version 64.
TEST_F(Preview, ReadsAUtf16SheetWithoutAMark) {
  // The first character matters: "@" is 0x40, so in little-endian order the file begins with 40
  // 00, which read as a 16-bit number is 64, the data version the sheet could be mistaken for.
  const std::string text = "@charset \"UTF-16\";\np.x { color: red; margin-left: 1cm }\n";
  std::string low;
  std::string high;
  for (char c : text) {
    // Braces build a string of exactly these two characters. Each ASCII character becomes a UTF-16
    // unit by adding a zero byte, after it for little endian and before it for big endian.
    low += std::string{c, '\0'};
    high += std::string{'\0', c};
  }
  for (const std::string& bytes : {low, high}) {
    ToolRun run = runKqcss({"preview", writeBytes("u16.css", ByteVector(bytes.begin(), bytes.end()))});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("A style sheet."));
    EXPECT_NE(std::string::npos,
              cardOf(run.out, "p.x").find("&#39;margin-left: 1cm&#39; is written back as &#39;28.3pt&#39;"));
  }
}

// The "as written" side is drawn with the values the sheet gives its custom properties, the
// last definition winning, those of a colour scheme's block too; the rule shows with what.
TEST_F(Preview, DrawsCustomPropertiesWithTheirValues) {
  // The gap comes from :root, the ink from a :root inside a media block, and --nothing is defined
  // nowhere, so one sheet covers a plain value, a nested one and a missing one.
  std::string sheet = write("vars.css",
                            ":root { --brand: #0d6efd; --gap: 6pt }\n"
                            "@media (prefers-color-scheme: light) { :root { --ink: #123456 } }\n"
                            "p.a { color: var(--brand); margin-left: var(--gap); "
                            "background-color: var(--ink); font-size: 12pt }\n"
                            "p.b { color: var(--nothing); font-size: 12pt }\n");
  ToolRun run = runKqcss({"preview", sheet});
  ASSERT_EQ(0, run.status) << run.err;
  // The style element holds the values themselves, not the var() calls. The rule of p.a has number
  // 2 although two :root blocks stand before it.
  EXPECT_NE(std::string::npos,
            run.out.find(".r2 { color: #0d6efd; margin-left: 6pt; background-color: #123456; "
                         "font-size: 12pt; }"))
      << run.out.substr(0, 8000);
  // The card keeps the declaration as the sheet has it and adds the drawn value as a comment, so
  // the reader sees both. A property without a definition is instead named as not drawn.
  EXPECT_NE(std::string::npos,
            cardOf(run.out, "p.a").find("color: var(--brand); /* drawn as #0d6efd */"));
  EXPECT_NE(std::string::npos,
            cardOf(run.out, "p.b").find("Not drawn in the sample: <code>color: var(--nothing)</code>"))
      << cardOf(run.out, "p.b");
}

TEST_F(Preview, ReadsStandardInputOnce) {
  // Standard input cannot be read a second time, so finding out what kind of input it is and
  // reading the sheet have to share the same bytes. The rule on the page shows that none were used
  // up on the way.
  ToolRun run = runKqcss({"preview", "-"}, "p { color: red }\n");
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.out.find(".r1 { color: red; }"));
  EXPECT_NE(std::string::npos, run.out.find("standard input"));
}

// The golden page pins one sheet exactly; here the page of each real sheet is held against what
// convert and check say of the same file, so no expected text has to be kept for the corpus.
TEST_F(Preview, WorksOnEveryCorpusSheet) {
  const std::vector<std::filesystem::path> sheets = kqcss::test::corpusSheets();
  ASSERT_FALSE(sheets.empty()) << "no style sheets in " << kqcss::test::corpusPlaces();
  for (const auto& file : sheets) {
    const std::string sheet = file.string();
    SCOPED_TRACE(sheet);
    ToolRun run = runKqcss({"preview", sheet, "-o", path("page.html")});
    ASSERT_EQ(0, run.status) << run.err;
    const std::string html = read(path("page.html"));
    // Run without --strict, so that styles left out do not turn into a failure status; --memory
    // sends the rules to standard output, where they can be counted by their opening brace and
    // line end.
    ToolRun converted = runKqcss({"convert", sheet, "--memory"});
    ASSERT_EQ(0, converted.status);
    // One written-back sample for every rule the export writes, and nothing of the sheet's
    // markup in the page.
    EXPECT_EQ(count(converted.out, " {\r\n"), count(html, "data-side=\"back\""));
    // Every card either has a sample of the sheet's side or says that the sheet sets nothing, so
    // the two counts must add up to the number of cards.
    EXPECT_EQ(count(html, "<article class=\"card\""),
              count(html, "data-side=\"written\"") +
                  count(html, "The sheet sets nothing for this selector."));
    EXPECT_EQ(0u, count(html, "<script"));
    EXPECT_EQ(1u, count(html, "<style>"));
    // The end of the page is checked because a page cut short could still pass the counts above.
    EXPECT_TRUE(html.ends_with("</body>\n</html>\n"));
    // The page tells what check tells, entry for entry: both read one account.
    ToolRun checked = runKqcss({"check", sheet});
    // Each entry of check's report carries one of three severities, so the three counts together
    // are its number of entries. The status of check is not looked at, as it can be nonzero merely
    // because of what it found.
    const std::size_t told = count(checked.out, ": note: ") + count(checked.out, ": warning: ") +
                             count(checked.out, ": error: ");
    EXPECT_NE(std::string::npos,
              html.find("<meta name=\"findings-placed\" content=\"" + std::to_string(told) + "\">"))
        << told << " entries in check's report";
    // And its figures are check --summary's.
    ToolRun summary = runKqcss({"check", "--summary", "--json", "--fail-on", "none", sheet});
    // One sheet was given, so its figures are the first and only entry of the list.
    const nlohmann::json figures = nlohmann::json::parse(summary.out)["files"][0];
    // Takes the text between the label's dd tag and the next tag: from "declarations lost"
    // followed by 3 it returns "3". A label that is not on the page gives "missing", which no
    // number can equal, so the comparison fails with a readable text.
    const auto figure = [&html](const std::string& label) {
      const std::string head = "<dt>" + label + "</dt><dd>";
      const std::size_t at = html.find(head);
      if (at == std::string::npos) return std::string("missing");
      return html.substr(at + head.size(), html.find('<', at + head.size()) - at - head.size());
    };
    // A JSON number dumps as its bare digits, which is the form the page shows, so the two can be
    // compared as strings.
    EXPECT_EQ(figures["survive"].dump(), figure("declarations that survive"));
    EXPECT_EQ(figures["change"].dump(), figure("declarations that change"));
    EXPECT_EQ(figures["lost"].dump(), figure("declarations lost"));
  }
}

}  // namespace
}  // namespace kqcss::tool
