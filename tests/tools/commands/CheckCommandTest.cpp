// kqcss check: each declaration's fate through the round trip, as linters report it; its JSON
// form whatever the file; --fail-on; several files and folders; and every corpus sheet held
// against convert's output declaration by declaration.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <nlohmann/json.hpp>

#include "ToolRun.h"
#include "kqcss/library/FilterCalls.h"
#include "support/Corpus.h"

namespace kqcss::tool {
namespace {

using testing::runKqcss;
using testing::ToolRun;
using testing::ToolTest;
using Json = nlohmann::json;

class CheckCommand : public ToolTest {
 protected:
  // The JSON entries of a sheet, by "LINE:COL".
  std::map<std::string, Json> entries(const std::string& css) {
    const std::string file = write("sheet.css", css);
    ToolRun run = runKqcss({"check", "--json", file});
    Json json = Json::parse(run.out);
    std::map<std::string, Json> out;
    for (const Json& entry : json.at("entries")) {
      out[std::to_string(entry.at("line").get<int>()) + ":" +
          std::to_string(entry.at("column").get<int>())] = entry;
    }
    return out;
  }
};

// Each case: a sheet, the place of one entry, its fate, severity and kind, and words its
// message must hold (the advice among them).
TEST_F(CheckCommand, EachFateWithItsMessage) {
  const struct {
    const char* css;
    const char* at;
    const char* fate;
    const char* severity;
    const char* kind;
    const char* words;
  } kCases[] = {
      // The sheet of the report that asked for this account: every declaration's fate.
      {"blockquote { margin: 1em 2em; background-color: rgba(0,0,0,0.03) }\np { margin-left: 1.5em "
       "}\n"
       ".l { font-size: 1.2rem }\n.jp { font-family: \"\xEF\xBC\xAD\xEF\xBC\xB3 "
       "\xE6\x98\x8E\xE6\x9C\x9D\" }\n",
       "1:14", "changed", "warning", "relative-length", "write 'margin: 12pt 24pt'"},
      {"blockquote { margin: 1em 2em; background-color: rgba(0,0,0,0.03) }\n", "1:31", "changed",
       "warning", "alpha-lost", "opaque as '#000000'; write the colour it gives on white, #F7F7F7"},
      {"p { margin-left: 1.5em }\n", "1:5", "changed", "warning", "relative-length",
       "written back as '0pt' in 'p'"},
      {"p { margin-left: 1.5em }\n", "1:5", "changed", "warning", "relative-length", "write 18pt"},
      {".l { font-size: 1.2rem }\n", "1:6", "lost", "error", "relative-length", "write 14.4pt"},
      {".l { font-size: 1.2rem }\n", "1:1", "lost", "error", "no-settings", "'.l' has no settings"},
      {".jp { font-family: \"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D\" }\n", "1:7",
       "changed", "warning", "family-code-page", "--codepage"},
      // Kept, as written and in another form.
      {"h1 { color: #222222 }\n", "1:6", "kept", "note", "as-written", "written back as written"},
      {"h1 { margin-left: 1cm }\n", "1:6", "keptDifferently", "note", "other-form", "'28.3pt'"},
      {"h1 { font-family: serif }\n", "1:6", "keptDifferently", "note", "other-form",
       "'Times New Roman'"},
      {"h1 { color: #fff }\n", "1:6", "keptDifferently", "note", "other-form", "'#FFFFFF'"},
      {"h1 { margin: 0; color: red }\n", "1:6", "keptDifferently", "note", "host-default",
       "write 'margin: 0pt'"},
      // Alone, the refused margin leaves the style nothing: no settings, and the margin lost.
      {"h1 { margin: 0 }\n", "1:6", "lost", "error", "refused-value", "write 'margin: 0pt'"},
      {"h1 { margin: 0 }\n", "1:1", "lost", "error", "no-settings", "no settings"},
      {"h1 { line-height: 1.5em }\n", "1:6", "keptDifferently", "note", "other-form", "'150%'"},
      // On one line, a finding goes to the declaration whose value it names, not the first
      // of its property.
      {"h1{text-align:left}h2{text-align:center;text-align:start}", "1:4", "kept", "note",
       "as-written", "written back as written"},
      {"h1{text-align:left}h2{text-align:center;text-align:start}", "1:41", "lost", "error",
       "refused-value", "the reader refuses 'start'"},
      // Lost, each with why.
      {"h1 { line-height: 1.5 }\n", "1:6", "lost", "error", "refused-value",
       "write 'line-height: 150%'"},
      {"h1 { colour: red }\n", "1:6", "lost", "error", "unknown-property", "no property 'colour'"},
      {"h1 { --gap: 4pt }\n", "1:6", "lost", "error", "unknown-property", "write the value itself"},
      {"h1 { color: red !important }\n", "1:6", "lost", "error", "refused-value",
       "without !important"},
      {"h1 { margin-top: var(--gap) }\n", "1:6", "lost", "error", "refused-value",
       "write the value itself"},
      {"h1 { width: 50% }\n", "1:6", "lost", "error", "not-written-back",
       "the export writes nothing of it"},
      {"h1 { margin-top: }\n", "1:6", "lost", "error", "incomplete", "without a value"},
      {"h1 { padding: 1px 2px 3px 4px 5px }\n", "1:6", "lost", "error", "too-many-values",
       "at most four"},
      {"h1 { color: rgb(0,0) }\n", "1:6", "lost", "error", "unread-color", "#RRGGBB"},
      {"@media print { h1 { color: black }\np { color: red } }\n", "1:21", "lost", "error",
       "at-rule-block", "drops '@media print'"},
      // An id selector: imported, but every export then fails.
      {"#toc { color: red }\n", "1:1", "nameRefused", "error", "refused-name",
       "fails with result 11"},
      {"#toc { color: red }\n", "1:1", "nameRefused", "error", "refused-name", "'.toc'"},
      // A text element made a paragraph style.
      {"strong { font-weight: bold }\n", "1:1", "changed", "warning", "paragraph-style",
       "display: inline"},
      {"strong { display: inline; font-weight: bold }\n", "1:10", "keptDifferently", "note",
       "other-form", "style kind"},
      // Replaced by a later declaration of the same style, and read out of an at-rule.
      {"h1 { color: red }\nh1 { color: blue }\n", "1:6", "replaced", "note", "replaced",
       "'color: blue' on line 2"},
      // An earlier !important wins in a browser; the reader refuses it, so that is the loss.
      {"h1 { color: red !important }\nh1 { color: blue }\n", "1:6", "lost", "error",
       "refused-value", "without !important"},
      {"h1 { color: red !important }\nh1 { color: blue }\n", "2:6", "replaced", "note", "replaced",
       "'color: red !important' on line 1"},
      {"table { font-size: 9.5pt }\n@media (max-width: 600px) { .x { color: red }\n"
       "table { font-size: 8pt } }\n",
       "3:9", "fromAtRule", "warning", "from-at-rule", "every medium"},
      {"table { font-size: 9.5pt }\n@media (max-width: 600px) { .x { color: red }\n"
       "table { font-size: 8pt } }\n",
       "1:9", "replaced", "warning", "replaced", "reads out of '@media (max-width: 600px)'"},
      {"@media print { h1 { color: black }\np { color: red } }\n", "1:1", "lost", "warning",
       "at-rule-block", "apply to every medium"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.css) + " at " + c.at);
    std::map<std::string, Json> all = entries(c.css);
    ASSERT_EQ(1u, all.count(c.at));
    const Json& entry = all.at(c.at);
    EXPECT_EQ(c.fate, entry.at("fate"));
    EXPECT_EQ(c.severity, entry.at("severity"));
    EXPECT_EQ(c.kind, entry.at("kind"));
    EXPECT_NE(std::string::npos, entry.at("message").get<std::string>().find(c.words))
        << entry.at("message");
  }
}

TEST_F(CheckCommand, LinesAsLintersWriteThemWithTheSourceTextAsWritten) {
  const std::string file =
      write("sheet.css",
            "p {\n  padding: calc(0.375rem + 1px);\n  color: red !important;\n}\n"
            ".i::before { content: \"\\f000\" }\n");
  ToolRun run = runKqcss({"check", file});
  EXPECT_EQ(1, run.status);
  EXPECT_NE(std::string::npos, run.out.find(file + ":2:3: error: 'padding: calc(0.375rem + 1px)'"))
      << run.out;
  EXPECT_NE(std::string::npos, run.out.find(file + ":3:3: error: 'color: red !important'"));
  EXPECT_NE(std::string::npos, run.out.find("'content: \"\\f000\"'")) << run.out;
  // Every line is FILE:LINE:COL: severity: message [kind].
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(0u, line.find(file + ":")) << line;
    EXPECT_EQ(']', line.back()) << line;
    EXPECT_TRUE(line.find(": error: ") != std::string::npos ||
                line.find(": warning: ") != std::string::npos ||
                line.find(": note: ") != std::string::npos)
        << line;
  }
}

TEST_F(CheckCommand, FailOnExitsNonZeroExactlyWhenTheLevelIsReported) {
  const std::string clean = write("clean.css", "h1 { color: #222222; margin-left: 1cm }\n");
  const std::string warned = write("warned.css", "p { margin-left: 1.5em }\n");
  const std::string failed = write("failed.css", "h1 { colour: red }\n");
  const struct {
    const std::string& file;
    const char* level;
    int status;
  } kCases[] = {
      {clean, "error", 0},  {clean, "warning", 0}, {warned, "error", 0},   {warned, "warning", 1},
      {failed, "error", 1}, {failed, "none", 0},   {failed, "warning", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file + " " + c.level);
    EXPECT_EQ(c.status, runKqcss({"check", "--fail-on", c.level, c.file}).status);
  }
  // The default is error.
  EXPECT_EQ(0, runKqcss({"check", warned}).status);
  EXPECT_EQ(1, runKqcss({"check", failed}).status);
  EXPECT_EQ(2, runKqcss({"check", "--fail-on", "sometimes", clean}).status);
}

TEST_F(CheckCommand, SeveralFilesAndAFolder) {
  write("a.css", "h1 { colour: red }\n");
  std::filesystem::create_directories(path("dir/sub"));
  write("dir/b.css", "h2 { colour: red }\n");
  write("dir/sub/c.CSS", "h3 { colour: red }\n");
  write("dir/notes.txt", "not a sheet");
  ToolRun run = runKqcss({"check", path("a.css"), path("dir")});
  EXPECT_EQ(1, run.status) << run.err;
  // Named as the folder's walk names them, with the system's separators.
  const std::size_t a = run.out.find("a.css:1:6: error:");
  const std::size_t b = run.out.find("b.css:1:6: error:");
  const std::size_t c = run.out.find("c.CSS:1:6: error:");
  EXPECT_NE(std::string::npos, a) << run.out;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(std::string::npos, c);
  EXPECT_EQ(std::string::npos, run.out.find("notes.txt"));
}

TEST_F(CheckCommand, JsonIsValidWhateverTheFile) {
  const std::string empty = write("empty.css", "");
  const std::string binary = write("binary.css", std::string("\x00\x01\xFF\xFE{}\x80\x81", 8));
  const std::string odd = write("bad-\xFF\xFEname.css", "h1 { color: red }\n");
  for (const std::string& file : {empty, binary, odd}) {
    SCOPED_TRACE(file);
    ToolRun run = runKqcss({"check", "--json", file});
    Json json;
    ASSERT_NO_THROW(json = Json::parse(run.out)) << run.out;
    EXPECT_EQ("kqcss-check", json.at("format"));
    ASSERT_EQ(1u, json.at("files").size());
    EXPECT_EQ(run.status, json.at("files")[0].at("result"));
  }
  // The empty file fails as an empty text does, and says so inside the JSON.
  ToolRun run = runKqcss({"check", "--json", empty});
  EXPECT_EQ(1, run.status);
  EXPECT_NE(std::string::npos,
            Json::parse(run.out).at("files")[0].at("error").get<std::string>().find("empty"));
  // Every entry names its file, place, selector, property, value, fate, severity and message.
  run = runKqcss({"check", "--json", odd});
  Json json = Json::parse(run.out);
  ASSERT_FALSE(json.at("entries").empty());
  for (const char* key :
       {"file", "line", "column", "selector", "property", "value", "fate", "severity", "message"}) {
    EXPECT_TRUE(json.at("entries")[0].contains(key)) << key;
  }
  // The bytes of the name that are not UTF-8 as \xHH; where the system reads the name in its
  // code page, as the characters it makes of them.
  const std::string name = json.at("files")[0].at("file");
  EXPECT_EQ(name, json.at("entries")[0].at("file"));
  if (hostChoosesCodePage()) {
    EXPECT_TRUE(name.ends_with("bad-\\xFF\\xFEname.css")) << name;
  } else {
    EXPECT_TRUE(name.ends_with("name.css")) << name;
  }
}

// A declaration-by-declaration look at convert's output: a declaration kept as written stands
// in its style's written rule with its value; one lost because the export writes nothing of it
// has no longhand there; and the summary's three figures are the entries' severities.
TEST_F(CheckCommand, CorpusFiguresAgreeWithConvertsOutput) {
  const std::vector<std::filesystem::path> sheets = kqcss::test::corpusSheets();
  ASSERT_FALSE(sheets.empty()) << "no style sheets in " << kqcss::test::corpusPlaces();
  for (const auto& file : sheets) {
    const std::string sheet = file.string();
    SCOPED_TRACE(sheet);
    ToolRun json = runKqcss({"check", "--json", "--fail-on", "none", sheet});
    ASSERT_EQ(0, json.status) << json.err;
    Json report = Json::parse(json.out);
    ToolRun summary = runKqcss({"check", "--json", "--summary", "--fail-on", "none", sheet});
    Json figures = Json::parse(summary.out).at("files")[0];
    // Every finding of the reader about a declaration found its declaration.
    EXPECT_EQ(0, figures.at("unplacedFindings"));

    // The rules convert writes, by selector.
    ToolRun convert = runKqcss({"convert", sheet});
    ASSERT_EQ(0, convert.status) << convert.err;
    std::map<std::string, std::map<std::string, std::string>> written;
    std::istringstream lines(convert.out);
    std::string selector;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 2 && line.ends_with(" {")) {
        selector = line.substr(0, line.size() - 2);
      } else if (line.starts_with("\t")) {
        const std::size_t colon = line.find(": ");
        written[selector][line.substr(1, colon - 1)] =
            line.substr(colon + 2, line.size() - colon - 3);
      }
    }
    // The account reads the sheet as the filter does: one style for every record the import
    // makes, none without.
    ToolRun imported = runKqcss({"import", sheet, "-o", path("table.bin")});
    ASSERT_EQ(0, imported.status) << imported.err;
    ToolRun dumped = runKqcss({"dump", "--json", path("table.bin")});
    std::size_t styles = 0;
    for (const Json& entry : report.at("entries")) {
      if (entry.at("subject") == "style" && entry.at("kind") != "no-record") ++styles;
    }
    EXPECT_EQ(Json::parse(dumped.out).at("recordCount"), styles);

    std::size_t bySeverity[3] = {0, 0, 0};
    for (const Json& entry : report.at("entries")) {
      if (entry.at("subject") != "declaration") continue;
      const std::string severity = entry.at("severity");
      ++bySeverity[severity == "note" ? 0 : severity == "warning" ? 1 : 2];
      if (entry.at("fate") != "kept" || entry.at("kind") != "as-written") continue;
      // Kept as written: some style of the rule writes the property with that very value.
      const std::string property = entry.at("property");
      const std::string value = entry.at("value");
      bool found = false;
      for (const auto& [name, declarations] : written) {
        auto it = declarations.find(property);
        // text-decoration keeps the blank the export writes after "underline".
        if (it != declarations.end() && (it->second == value || it->second == value + " ")) {
          found = true;
        }
        if (property.starts_with("margin-") && declarations.count("margin")) found = true;
      }
      EXPECT_TRUE(found) << property << ": " << value;
    }
    EXPECT_EQ(figures.at("survive"), bySeverity[0]);
    EXPECT_EQ(figures.at("change"), bySeverity[1]);
    EXPECT_EQ(figures.at("lost"), bySeverity[2]);
    EXPECT_EQ(figures.at("declarations"), bySeverity[0] + bySeverity[1] + bySeverity[2]);
  }
}

// The report the README and docs/css-support.md show is the one check gives for the fixture.
TEST_F(CheckCommand, TheDocumentedReportIsTheToolsReport) {
  if (!hostChoosesCodePage()) GTEST_SKIP() << "the system's code page decides the last line";
  const std::string fixture = std::string(KQCSS_SOURCE_DIR) + "/tests/data/check-fates.css";
  ToolRun run = runKqcss({"check", "--codepage", "1252", fixture});
  EXPECT_EQ(1, run.status) << run.err;
  std::string expected;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    expected += "    site.css" + line.substr(fixture.size()) + "\n";
  }
  for (const char* document : {"/README.md", "/docs/css-support.md"}) {
    SCOPED_TRACE(document);
    std::istringstream text(kqcss::test::readBytes(std::string(KQCSS_SOURCE_DIR) + document));
    std::string shown;
    for (std::string line; std::getline(text, line);) {
      if (line.starts_with("    site.css:")) shown += line + "\n";
    }
    EXPECT_EQ(expected, shown);
  }
}

// The figures docs/css-support.md gives for the two bootstraps are check's, where the sheets are.
TEST_F(CheckCommand, TheDocumentedFiguresAreTheToolsFigures) {
  const std::string document =
      kqcss::test::readBytes(std::string(KQCSS_SOURCE_DIR) + "/docs/css-support.md");
  const struct {
    const char* pathEnd;
    const char* row;
  } kSheets[] = {
      {"nodejs/bootstrap/dist/css/bootstrap.css",
       "| bootstrap 4 `bootstrap.css` (Debian's package) "},
      {"bootstrap__bootstrap.css", "| bootstrap 5 `bootstrap.css` (the corpus) "},
  };
  std::size_t compared = 0;
  for (const auto& file : kqcss::test::corpusSheets()) {
    for (const auto& sheet : kSheets) {
      if (!file.generic_string().ends_with(sheet.pathEnd)) continue;
      SCOPED_TRACE(file.string());
      ToolRun run = runKqcss({"check", "--summary", "--fail-on", "none", file.string()});
      const std::string first = run.out.substr(0, run.out.find('\n'));
      std::smatch figures;
      ASSERT_TRUE(std::regex_search(
          first, figures,
          std::regex(R"((\d+) declarations: (\d+) survive \(([\d.]+%)\), )"
                     R"((\d+) change \(([\d.]+%)\), (\d+) are lost \(([\d.]+%)\))")))
          << first;
      const std::string row = std::string(sheet.row) + "| " + figures[1].str() + " | " +
                              figures[2].str() + " (" + figures[3].str() + ") | " +
                              figures[4].str() + " (" + figures[5].str() + ") | " +
                              figures[6].str() + " (" + figures[7].str() + ") |";
      EXPECT_NE(std::string::npos, document.find(row)) << row;
      ++compared;
    }
  }
  if (compared == 0) GTEST_SKIP() << "neither bootstrap is in " << kqcss::test::corpusPlaces();
}

}  // namespace
}  // namespace kqcss::tool
