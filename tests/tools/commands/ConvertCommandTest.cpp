// convert and export of an import block place the records as a host takes styles in: a list
// type whose flag is clear is no list. The import block and a host's own document stay as they
// are.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "TableBuilder.h"
#include "ToolRun.h"
#include "kqcss/library/FilterCalls.h"

namespace kqcss::tool {
namespace {

using testing::DocumentBuilder;
using testing::RecordBuilder;
using testing::runKqcss;
using testing::ToolRun;
using testing::ToolTest;

// The exported CSS as selector -> its declarations, one "property: value" a line.
std::map<std::string, std::string> rulesOf(const std::string& css) {
  std::map<std::string, std::string> rules;
  std::istringstream in(css);
  std::string line;
  std::string selector;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.ends_with(" {")) {
      selector = line.substr(0, line.size() - 2);
    } else if (line.starts_with("\t")) {
      rules[selector] += line.substr(1) + "\n";
    }
  }
  return rules;
}

bool has(const std::string& declarations, const std::string& text) {
  return declarations.find(text) != std::string::npos;
}

class ConvertCommand : public ToolTest {};

TEST_F(ConvertCommand, TheSampleHasListsOnlyWhereItSetsThem) {
  ToolRun run = runKqcss({"convert", std::string(KQCSS_SOURCE_DIR) + "/examples/sample.css"});
  ASSERT_EQ(0, run.status) << run.err;
  const auto rules = rulesOf(run.out);
  ASSERT_GE(rules.size(), 6u);
  for (const auto& [selector, declarations] : rules) {
    SCOPED_TRACE(selector);
    const bool list = selector == "ul.steps";
    EXPECT_EQ(list, has(declarations, "list-style-type:"));
    EXPECT_EQ(list, has(declarations, "list-style-position:"));
  }
  EXPECT_TRUE(has(rules.at("ul.steps"), "list-style-type: square;\n"));
  EXPECT_TRUE(has(rules.at("ul.steps"), "list-style-position: inside;\n"));
  // Without a list the first-line indent is written again.
  EXPECT_TRUE(has(rules.at("h1"), "text-indent: 0pt;\n"));
  EXPECT_TRUE(has(rules.at("td.amount"), "text-indent: 0pt;\n"));
}

TEST_F(ConvertCommand, ListTypesAndIndents) {
  const struct {
    const char* css;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  } kCases[] = {
      {"p { text-indent: -18pt }", {"text-indent: -18pt;"}, {"list-style"}},
      {"p { color: red }", {"text-indent: 0pt;"}, {"list-style"}},
      {"ul { list-style-type: none; text-indent: 9pt }", {"text-indent: 9pt;"}, {"list-style"}},
      {"li { list-style-type: decimal; text-indent: -18pt }",
       {"list-style-type: decimal;", "list-style-position: outside;"},
       {"text-indent"}},
      {"li { list-style: circle }",
       {"list-style-type: circle;", "list-style-position: inside;"},
       {"text-indent"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    ToolRun run = runKqcss({"convert", "-"}, c.css);
    ASSERT_EQ(0, run.status) << run.err;
    const auto rules = rulesOf(run.out);
    ASSERT_EQ(1u, rules.size()) << run.out;
    const std::string& declarations = rules.begin()->second;
    for (const char* text : c.present) EXPECT_TRUE(has(declarations, text)) << declarations;
    for (const char* text : c.absent) EXPECT_FALSE(has(declarations, text)) << declarations;

    // export of the import block places it the same way.
    ToolRun imported = runKqcss({"import", "-"}, c.css);
    ASSERT_EQ(0, imported.status);
    EXPECT_EQ(run.out, runKqcss({"export", "-"}, imported.out).out);
  }
}

// The placing is the tool's: import writes KQ_Import's bytes, with the list type the filter
// leaves (0 and no flag), and a host's document goes to the export as it is, where the same 0
// is a bullet list.
TEST_F(ConvertCommand, TheFiltersBytesStayAsTheyAre) {
  const char css[] = "p { color: red }";
  ToolRun imported = runKqcss({"import", "-"}, css);
  ASSERT_EQ(0, imported.status) << imported.err;
  const std::string text = std::string(css) + '\0';
  const ImportOutcome direct =
      callImport(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  ASSERT_EQ(0, direct.code);
  EXPECT_EQ(std::string(direct.table.begin(), direct.table.end()), imported.out);
  ASSERT_GE(imported.out.size(), 12u + 274u);
  EXPECT_EQ(0, imported.out[12 + 212]);
  EXPECT_EQ(0, imported.out[12 + 213]);

  DocumentBuilder builder;
  builder.records = {RecordBuilder(u"p").bytes()};
  ToolRun exported = runKqcss({"export", writeBytes("host.doc", builder.bytes())});
  ASSERT_EQ(0, exported.status) << exported.err;
  EXPECT_TRUE(has(exported.out, "list-style-type: disc;")) << exported.out;
}

// The names in the stderr messages of export and convert come from the input: their controls
// reach the terminal escaped.
TEST_F(ConvertCommand, NamesInMessagesHaveTheirControlsEscaped) {
  DocumentBuilder builder;
  builder.records = {RecordBuilder(u"#x\x1B]0;owned\x07\u009B" u"2J").bytes()};
  ToolRun exported = runKqcss({"export", writeBytes("crafted.doc", builder.bytes())});
  EXPECT_EQ(11, exported.status);
  EXPECT_NE(std::string::npos, exported.err.find("\"#x\\x1B]0;owned\\x07\\u009B2J\" cannot be a selector"))
      << exported.err;

  // An import block of the same record: export places it and is refused in the same words.
  ToolRun fromBlock = runKqcss(
      {"export", writeBytes("crafted.bin", testing::importBlock({builder.records.front()}))});
  EXPECT_EQ(11, fromBlock.status);
  EXPECT_NE(std::string::npos, fromBlock.err.find("\"#x\\x1B]0;owned\\x07\\u009B2J\" cannot be a selector"))
      << fromBlock.err;

  // The import's own character filter already drops controls from what convert names.
  ToolRun converted = runKqcss({"convert", "-"}, "#a\x1B[2J { color: red } p { color: blue }");
  EXPECT_EQ(0, converted.status) << converted.err;
  EXPECT_NE(std::string::npos, converted.err.find("cannot be a selector: #a")) << converted.err;
  for (const std::string& err : {exported.err, fromBlock.err, converted.err}) {
    EXPECT_EQ(std::string::npos, err.find('\x1B')) << err;
    EXPECT_EQ(std::string::npos, err.find('\x07')) << err;
    EXPECT_EQ(std::string::npos, err.find("\xC2\x9B")) << err;
  }
}

}  // namespace
}  // namespace kqcss::tool
