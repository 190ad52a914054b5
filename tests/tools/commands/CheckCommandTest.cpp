// kqcss check through the library: the report of a sheet with known drops, its JSON form, the
// encodings, the failures, and every sheet of the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>

#include "ToolRun.h"
#include "support/Corpus.h"

namespace kqcss::tool {
namespace {

using testing::runKqcss;
using testing::ToolRun;
using testing::ToolTest;
using Json = nlohmann::json;

const char kSheet[] =
    "@import url(base.css);\n"
    "h1 { colour: red; margin: 0 1pt; font-family: Arial, sans-serif }\n"
    "h1, h2 {\n"
    "  color: red !important;\n"
    "  border: 1px groove2 red;\n"
    "  padding: 1px 2px 3px 4px 5px;\n"
    "  margin-top:;\n"
    "}\n"
    "h3; p { text-decoration: underline blink }\n"
    "{ color: blue }\n"
    "@media print { p {\n    color: black } }\n"
    "h4 {}\n";

const char kReport[] =
    "FILE:1: at-rule dropped: @import url(base.css)\n"
    "FILE:2: unknown property dropped: colour: red\n"
    "FILE:2: value refused: margin-top: 0\n"
    "FILE:2: value refused: margin-bottom: 0\n"
    "FILE:2: word dropped from font-family: sans-serif\n"
    // The selectors are told in line order too, though the filter tells them last.
    "FILE:3: selector makes no style of its own, its declarations join the earlier style of "
    "that name: h1\n"
    "FILE:4: value refused: color: red important\n"
    "FILE:5: word dropped from border: groove2\n"
    "FILE:6: padding has more than 4 values, all dropped: 1px 2px 3px 4px 5px\n"
    "FILE:7: declaration without a value dropped: margin-top\n"
    "FILE:9: prelude ended by \";\" dropped: h3\n"
    "FILE:9: word dropped from text-decoration: blink\n"
    "FILE:10: block without a selector dropped: { color: blue }\n"
    "FILE:11: at-rule dropped with its block, which ends at the first \"}\": "
    "@media print { p { color: black }\n"
    // The "}" left over from the at-rule closes nothing and is stepped over.
    "FILE:13: rule with an empty block makes no style: h4\n";

std::string withFile(std::string text, const std::string& file) {
  for (std::size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE", at)) {
    text.replace(at, 4, file);
    at += file.size();
  }
  return text;
}

class CheckCommand : public ToolTest {};

// The lines of a report ("FILE:LINE: ...") come with their line numbers in order.
bool inLineOrder(const std::string& report, const std::string& file) {
  std::istringstream in(report);
  std::string line;
  unsigned long previous = 0;
  while (std::getline(in, line)) {
    const unsigned long number = std::stoul(line.substr(file.size() + 1));
    if (number < previous) return false;
    previous = number;
  }
  return true;
}

TEST_F(CheckCommand, ReportsWhatTheImportLeavesUnused) {
  const std::string sheet = write("sheet.css", kSheet);
  ToolRun run = runKqcss({"check", sheet});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ(withFile(kReport, sheet), run.out);
  EXPECT_EQ("", run.err);

  // From standard input, and into a file.
  ToolRun piped = runKqcss({"check", "-"}, kSheet);
  EXPECT_EQ(0, piped.status);
  EXPECT_EQ(withFile(kReport, "-"), piped.out);
  ToolRun written = runKqcss({"check", sheet, "-o", path("report.txt")});
  EXPECT_EQ(0, written.status);
  EXPECT_EQ("", written.out);
  EXPECT_EQ(run.out, read(path("report.txt")));

  // A sheet the filter uses whole gives no line.
  ToolRun clean =
      runKqcss({"check", "-"}, "h1 { color: red; margin-left: 1cm }\np.x { display: block }\n");
  EXPECT_EQ(0, clean.status);
  EXPECT_EQ("", clean.out);
}

TEST_F(CheckCommand, JsonForm) {
  const std::string sheet = write("sheet.css", kSheet);
  ToolRun run = runKqcss({"check", sheet, "--json"});
  ASSERT_EQ(0, run.status) << run.err;
  Json json;
  ASSERT_NO_THROW(json = Json::parse(run.out));
  EXPECT_EQ("kqcss-check", json["format"]);
  EXPECT_EQ(1, json["formatVersion"]);
  EXPECT_EQ(sheet, json["file"]);
  EXPECT_EQ(0, json["result"]);
  const std::string report = withFile(kReport, sheet);
  const auto lines = static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n'));
  EXPECT_EQ(lines, json["findingCount"]);
  ASSERT_EQ(lines, json["findings"].size());

  const Json& first = json["findings"][0];
  EXPECT_EQ(1, first["line"]);
  EXPECT_EQ(3, first["kind"]);
  EXPECT_EQ("atRuleStatement", first["kindName"]);
  EXPECT_EQ("@import url(base.css)", first["text"]);
  EXPECT_TRUE(first["detail"].is_null());
  const Json& refused = json["findings"][2];
  EXPECT_EQ("refusedValue", refused["kindName"]);
  EXPECT_EQ("margin-top", refused["text"]);
  EXPECT_EQ("0", refused["detail"]);
  EXPECT_EQ("value refused: margin-top: 0", refused["message"]);
  const Json& duplicate = json["findings"][5];
  EXPECT_EQ(3, duplicate["line"]);
  EXPECT_EQ("duplicateSelector", duplicate["kindName"]);
  std::uint32_t line = 0;
  for (const Json& finding : json["findings"]) {
    EXPECT_LE(line, finding["line"].get<std::uint32_t>());
    line = finding["line"].get<std::uint32_t>();
  }
}

// UTF-8 reaches the filter as UTF-16 and leaves it in the ANSI code page: the lines stay, and
// the texts show the code page's bytes.
TEST_F(CheckCommand, LinesAndTextsThroughTheEncodings) {
  const std::string utf8 =
      "\xEF\xBB\xBFp.caf\xC3\xA9 { colour: caf\xC3\xA9 }\n\n"
      "p.caf\xC3\xA9 { color: red }\n";
  const std::string expected =
      "FILE:1: unknown property dropped: colour: caf\\xE9\n"
      "FILE:3: selector makes no style of its own, its declarations join the earlier style of "
      "that name: p.caf\\xE9\n";
  ToolRun run = runKqcss({"check", write("utf8.css", utf8)});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ(withFile(expected, path("utf8.css")), run.out);

  std::string utf16{'\xFF', '\xFE'};
  for (char c : std::string("h1 { x: 1 }\r\n\r\nh2 { y: 2 }")) {
    utf16 += c;
    utf16 += '\0';
  }
  ToolRun wide = runKqcss({"check", "-"}, utf16);
  EXPECT_EQ(0, wide.status) << wide.err;
  EXPECT_EQ("-:1: unknown property dropped: x: 1\n-:3: unknown property dropped: y: 2\n", wide.out);
}

// Colour texts that pass the value check and set no colour in the record are told, with the
// line of the declaration that gave the value; the forms the import reads are not.
TEST_F(CheckCommand, ColoursTheImportCannotRead) {
  const char sheet[] =
      "h1 { color: rgb(1.5,0,0) }\n"
      "h2, h3 {\n"
      "  background-color: rgba(0,0,0);\n"
      "  color: rgb(0, 0, 0, .5) }\n"
      "p { color: rgb(0,0) }\n"
      "p { color: red }\n"
      "td { background: rgb(1,2); border: 1px solid }\n"
      "em { color: rgba(0,0,0,.5); background-color: rgb(10%, 20%, 30%) }\n";
  ToolRun run = runKqcss({"check", "-"}, sheet);
  EXPECT_EQ(0, run.status) << run.err;
  // p's rgb(0,0) gives way to the later red, so nothing of it is lost.
  EXPECT_EQ(
      "-:1: colour the import cannot read, nothing set: color: rgb(1.5,0,0)\n"
      "-:3: colour the import cannot read, nothing set: background-color: rgba(0,0,0)\n"
      "-:4: colour the import cannot read, nothing set: color: rgb(0, 0, 0, .5)\n"
      "-:6: selector makes no style of its own, its declarations join the earlier style of "
      "that name: p\n"
      "-:7: colour the import cannot read, nothing set: background-color: rgb(1,2)\n",
      run.out);

  // What is told is what the record lacks: no text colour for h1, none for h2 and h3, and a
  // table cell without a background.
  ToolRun imported = runKqcss({"import", "-", "-o", path("t.bin")}, sheet);
  ASSERT_EQ(0, imported.status) << imported.err;
  ToolRun dump = runKqcss({"dump", "--json", path("t.bin")});
  ASSERT_EQ(0, dump.status) << dump.err;
  const Json records = Json::parse(dump.out)["records"];
  for (const Json& record : records) {
    SCOPED_TRACE(record["name"].get<std::string>());
    bool colour = false;
    for (const Json& field : record["fields"]) {
      if (field["field"] == "textColor" || field["field"] == "backColor") colour = true;
    }
    const bool expected = record["name"] == "p" || record["name"] == "em";
    EXPECT_EQ(expected, colour);
  }

  ToolRun json = runKqcss({"check", "-", "--json"}, sheet);
  ASSERT_EQ(0, json.status);
  const Json first = Json::parse(json.out)["findings"][0];
  EXPECT_EQ(14, first["kind"]);
  EXPECT_EQ("unreadColor", first["kindName"]);
  EXPECT_EQ("color", first["text"]);
  EXPECT_EQ("rgb(1.5,0,0)", first["detail"]);
}

TEST_F(CheckCommand, LongTextsAreCut) {
  const std::string name = "p." + std::string(32765, 'y');
  ToolRun run = runKqcss({"check", "-"}, "a { color: red }\n" + name + " { color: red }");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("-:2: selector makes no style, its name is too long: p." + std::string(98, 'y') +
                "... (32767 characters)\n",
            run.out);
}

TEST_F(CheckCommand, Failures) {
  // A text the import refuses: the report is still written, then the import's failure.
  ToolRun noRule = runKqcss({"check", "-"}, "@media print { h1 { color: red } }");
  EXPECT_EQ(9, noRule.status);
  EXPECT_EQ(
      "-:1: at-rule dropped with its block, which ends at the first \"}\": "
      "@media print { h1 { color: red }\n",
      noRule.out);
  EXPECT_EQ(
      "kqcss: -: the filter found no rule in the text (result 9: bad argument or failed "
      "conversion)\n",
      noRule.err);

  ToolRun html = runKqcss({"check", "-", "--json"}, "<html><style>h1 { color: red }");
  EXPECT_EQ(9, html.status);
  EXPECT_EQ(9, Json::parse(html.out)["result"]);
  EXPECT_NE(std::string::npos, html.err.find("an HTML document"));

  ToolRun empty = runKqcss({"check", write("empty.css", "")});
  EXPECT_EQ(1, empty.status);
  EXPECT_EQ("kqcss: " + path("empty.css") + ": the text is empty (result 1: bad input)\n",
            empty.err);
  EXPECT_EQ("", empty.out);

  ToolRun missing = runKqcss({"check", path("missing.css")});
  EXPECT_EQ(1, missing.status);
  EXPECT_EQ(0u, missing.err.find("kqcss: " + path("missing.css") + ": "));

  ToolRun directory = runKqcss({"check", dir_.string()});
  EXPECT_EQ(1, directory.status);

  ToolRun badUtf8 = runKqcss({"check", "-", "--encoding", "utf-8"}, "h1 { color: red } \xFF");
  EXPECT_EQ(1, badUtf8.status);

  EXPECT_EQ(2, runKqcss({"check"}).status);
}

TEST_F(CheckCommand, SummaryOfTheSample) {
  const std::string sample = std::string(KQCSS_SOURCE_DIR) + "/examples/sample.css";
  ToolRun run = runKqcss({"check", "--summary", sample});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ(withFile("FILE: 4 findings, 7 rules\n"
                     "FILE: 33 of 33 declarations reached a record (100.0%): 0 dropped, 0 colours "
                     "unread\n"
                     "FILE: findings by kind:\n"
                     "FILE:      1  at-rule dropped with its block\n"
                     "FILE:      2  word dropped from a shorthand\n"
                     "FILE:      1  selector joining an earlier style\n"
                     "FILE: most-dropped values, as the filter saw them:\n"
                     "FILE:      2  family after the first of font-family or font, first on line "
                     "3: font-family: serif\n",
                     sample),
            run.out);

  ToolRun json = runKqcss({"check", "--summary", "--json", sample});
  ASSERT_EQ(0, json.status) << json.err;
  const Json parsed = Json::parse(json.out);
  EXPECT_EQ("kqcss-check-summary", parsed["format"]);
  EXPECT_EQ(1, parsed["formatVersion"]);
  EXPECT_EQ(sample, parsed["file"]);
  EXPECT_EQ(0, parsed["result"]);
  EXPECT_EQ(4, parsed["findingCount"]);
  EXPECT_EQ(33, parsed["declarations"]["kept"]);
  EXPECT_EQ(1.0, parsed["declarations"]["reachedShare"]);
}

// The figures of a sheet that drops much: one corpus sheet, the one with the most findings.
TEST_F(CheckCommand, SummaryAgreesWithTheFindings) {
  std::string sheet;
  std::size_t most = 0;
  for (const std::filesystem::path& path : kqcss::test::corpusSheets()) {
    ToolRun run = runKqcss({"check", "--json", path.string()});
    if (run.status != 0) continue;
    const std::size_t count = Json::parse(run.out)["findingCount"].get<std::size_t>();
    if (count > most) {
      most = count;
      sheet = path.string();
    }
  }
  ASSERT_FALSE(sheet.empty()) << "no style sheets in " << kqcss::test::corpusPlaces();
  SCOPED_TRACE(sheet);

  const Json findings = Json::parse(runKqcss({"check", "--json", sheet}).out)["findings"];
  std::map<int, std::size_t> byKind;
  std::size_t dropped = 0;
  std::size_t unread = 0;
  for (const Json& finding : findings) {
    const int kind = finding["kind"].get<int>();
    ++byKind[kind];
    if (kind == 7 || kind == 8 || kind == 9 || kind == 11) ++dropped;
    if (kind == 14) ++unread;
  }

  ToolRun run = runKqcss({"check", "--summary", "--json", sheet});
  ASSERT_EQ(0, run.status) << run.err;
  const Json summary = Json::parse(run.out);
  EXPECT_EQ(findings.size(), summary["findingCount"]);
  std::map<int, std::size_t> summed;
  for (const Json& kind : summary["kinds"]) summed[kind["kind"].get<int>()] = kind["count"];
  EXPECT_EQ(byKind, summed);

  const Json& declarations = summary["declarations"];
  EXPECT_EQ(dropped, declarations["dropped"]);
  EXPECT_EQ(unread, declarations["unreadColors"]);
  EXPECT_GT(declarations["kept"].get<std::size_t>(), 0u);
  EXPECT_EQ(declarations["kept"].get<std::size_t>() + dropped, declarations["total"]);
  EXPECT_EQ(declarations["kept"].get<std::size_t>() - unread, declarations["reached"]);
  const double share = declarations["reachedShare"].get<double>();
  EXPECT_GT(share, 0.0);
  EXPECT_LT(share, 1.0);

  // Every property and value finding is counted once, the most first.
  std::size_t properties = 0;
  std::size_t previous = SIZE_MAX;
  for (const Json& property : summary["properties"]) {
    const std::size_t count = property["count"];
    EXPECT_LE(count, previous);
    previous = count;
    properties += count;
  }
  EXPECT_EQ(dropped + unread, properties);
  std::size_t values = 0;
  for (const Json& value : summary["values"]) values += value["count"].get<std::size_t>();
  EXPECT_EQ(byKind[8] + byKind[10] + byKind[11] + byKind[14], values);

  // The text form names the same figures, each line under the file's name.
  ToolRun text = runKqcss({"check", "--summary", sheet});
  ASSERT_EQ(0, text.status);
  EXPECT_EQ(0u, text.out.find(sheet + ": " + std::to_string(findings.size()) + " findings, "));
  EXPECT_NE(std::string::npos,
            text.out.find(" of " + std::to_string(declarations["total"].get<std::size_t>()) +
                          " declarations reached a record ("));
}

TEST_F(CheckCommand, EverySheetOfTheCorpus) {
  const std::vector<std::filesystem::path> sheets = kqcss::test::corpusSheets();
  ASSERT_FALSE(sheets.empty()) << "no style sheets in " << kqcss::test::corpusPlaces();
  for (const auto& file : sheets) {
    const std::string sheet = file.string();
    SCOPED_TRACE(sheet);
    ToolRun run = runKqcss({"check", sheet});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
    // Every line is "FILE:LINE: message".
    std::size_t lines = 0;
    for (std::size_t at = 0; at < run.out.size(); ++lines) {
      const std::size_t end = run.out.find('\n', at);
      ASSERT_NE(std::string::npos, end);
      const std::string line = run.out.substr(at, end - at);
      ASSERT_EQ(0u, line.find(sheet + ":")) << line;
      const std::string rest = line.substr(sheet.size() + 1);
      const std::size_t colon = rest.find(": ");
      ASSERT_NE(std::string::npos, colon) << line;
      ASSERT_GT(colon, 0u) << line;
      EXPECT_TRUE(std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(colon),
                              [](char c) { return c >= '0' && c <= '9'; }))
          << line;
      at = end + 1;
    }
    EXPECT_GT(lines, 0u);
    EXPECT_TRUE(inLineOrder(run.out, sheet));

    ToolRun json = runKqcss({"check", sheet, "--json"});
    ASSERT_EQ(0, json.status) << json.err;
    Json parsed;
    ASSERT_NO_THROW(parsed = Json::parse(json.out));
    EXPECT_EQ(0, parsed["result"]);
    EXPECT_EQ(lines, parsed["findings"].size());
  }
}

}  // namespace
}  // namespace kqcss::tool
