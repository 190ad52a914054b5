// Every subcommand on every real-world style sheet of the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kqcss/Bytes.h"
#include "ToolRun.h"
#include "support/Corpus.h"

namespace kqcss::tool {
namespace {

using testing::runKqcss;
using testing::ToolRun;
using Json = nlohmann::json;

// Every line on standard error is a note about this file.
void expectOnlyNotes(const std::string& err, const std::string& file) {
  // Empty output passes, since the loop body never runs. The assertion on the newline also keeps
  // the loop moving: a last line without one would give no position to continue from, so it ends
  // this helper with a failure instead.
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    ASSERT_NE(std::string::npos, end);
    std::string line = err.substr(at, end - at);
    EXPECT_EQ(0u, line.find("kqcss: " + file + ": ")) << line;
    EXPECT_TRUE(line.find(": left out ") != std::string::npos ||
                line.find(": warning: ") != std::string::npos)
        << line;
    at = end + 1;
  }
}

// The names of the styles a convert note says it left out.
std::vector<std::string> leftOutNames(const std::string& err) {
  std::vector<std::string> names;
  for (std::size_t at = err.find(": left out "); at != std::string::npos;
       at = err.find(": left out ", at + 1)) {
    // The search starts two characters on, past the colon that opens ": left out ", so it finds
    // the next one, which stands before the list. With "f.css: left out 2 styles: p.x, p.y" the
    // list becomes "p.x, p.y". If the next colon lies beyond the end of this line it belongs to
    // another note, and this one is skipped as having no list.
    const std::size_t start = err.find(": ", at + 2);
    const std::size_t end = err.find('\n', at);
    if (start == std::string::npos || start > end) continue;
    std::string_view list(err.data() + start + 2, end - start - 2);
    // For "p.x, p.y" the first comma is at 3, so "p.x" is stored and five characters go; then no
    // separator is left, the rest is stored whole and the break comes before npos could be used as
    // a length to remove.
    for (std::size_t comma; !list.empty(); list.remove_prefix(comma + 2)) {
      comma = list.find(", ");
      names.emplace_back(list.substr(0, comma));
      if (comma == std::string_view::npos) break;
    }
  }
  return names;
}

class Corpus : public testing::ToolTest {};

// Each sheet goes through two routes that must agree: straight through convert, and through
// import, a table file and export. The output files keep the same names from sheet to sheet, so
// every step that is read back is first asserted to have succeeded; otherwise results of the sheet
// before could be compared.
TEST_F(Corpus, EverySubcommandOnEverySheet) {
  const std::vector<std::filesystem::path> sheets = kqcss::test::corpusSheets();
  // Without this an empty corpus would skip the loop and pass without testing anything.
  ASSERT_FALSE(sheets.empty()) << "no style sheets in " << kqcss::test::corpusPlaces();
  for (const auto& file : sheets) {
    const std::string sheet = file.string();
    SCOPED_TRACE(sheet);
    ToolRun converted = runKqcss({"convert", sheet, "-o", path("out.css")});
    ASSERT_EQ(0, converted.status) << converted.err;
    expectOnlyNotes(converted.err, sheet);
    std::string css = read(path("out.css"));
    EXPECT_FALSE(css.empty());
    EXPECT_NE(std::string::npos, css.find(" {\r\n"));
    // What convert leaves out is exactly what makes the strict run fail.
    bool leftOut = converted.err.find(": left out ") != std::string::npos;
    // A "}" that closes nothing never starts a style's name, so no style is left out for one.
    for (const std::string& name : leftOutNames(converted.err)) {
      EXPECT_NE('}', name.front()) << name;
    }
    // With --memory the result is taken from standard output, which lets the same bytes be
    // compared with the file written above, but only when no style was left out and the strict run
    // therefore succeeds.
    ToolRun strict = runKqcss({"convert", sheet, "--strict", "--memory"});
    EXPECT_EQ(leftOut ? 11 : 0, strict.status) << strict.err;
    if (!leftOut) {
      EXPECT_EQ(css, strict.out);
    }

    ToolRun imported = runKqcss({"import", sheet, "-o", path("table.tbl")});
    ASSERT_EQ(0, imported.status) << imported.err;
    std::string table = read(path("table.tbl"));
    // The count read next takes four bytes at offset 8, so twelve bytes are the least the table
    // may have.
    ASSERT_GE(table.size(), 12u);
    std::uint32_t count = loadLe<std::uint32_t>(
        Bytes(reinterpret_cast<const std::uint8_t*>(table.data()), table.size()), 8);

    ToolRun dump = runKqcss({"dump", path("table.tbl"), "--json"});
    ASSERT_EQ(0, dump.status) << dump.err;
    Json json;
    ASSERT_NO_THROW(json = Json::parse(dump.out));
    EXPECT_EQ("kqcss-dump", json["format"]);
    EXPECT_EQ(count, json["recordCount"]);
    // The number in the table's header, the one dump reports and the length of its list are three
    // separate things; all must agree before the records are looked at.
    ASSERT_EQ(count, json["records"].size());
    for (const Json& record : json["records"]) {
      EXPECT_TRUE(record["name"].is_string());
      EXPECT_NE(0u, record["name"].get<std::string>().find('}')) << record["name"];
      for (const Json& block : record["blocks"]) {
        EXPECT_TRUE(block["notes"].empty()) << record["name"] << ": " << block.dump();
      }
    }
    // The plain form of dump has its status checked only; the contents were checked through JSON.
    EXPECT_EQ(0, runKqcss({"dump", path("table.tbl")}).status);

    ToolRun exported = runKqcss({"export", path("table.tbl"), "-o", path("exported.css")});
    // Export works from the table alone, so it must refuse just the sheets that the strict
    // conversion refused, and otherwise give convert's bytes.
    EXPECT_EQ(strict.status, exported.status) << exported.err;
    if (exported.status == 0) {
      EXPECT_EQ(css, read(path("exported.css")));
    }
  }
}

// One real sheet saved as UTF-16 in both byte orders: the filter must see the same text in each.
TEST_F(Corpus, EncodingsOfOneSheetConvertAlike) {
  // An ASCII sheet has the same characters whatever the ANSI code page, so a difference in the
  // output can come only from how UTF-16 is read.
  const std::filesystem::path source = kqcss::test::firstAsciiSheet();
  ASSERT_FALSE(source.empty()) << "no ASCII style sheet in " << kqcss::test::corpusPlaces();
  SCOPED_TRACE(source.string());
  ToolRun ansi = runKqcss({"convert", source.string()});
  ASSERT_EQ(0, ansi.status) << ansi.err;
  ASSERT_FALSE(ansi.out.empty());
  const std::string text = kqcss::test::readBytes(source);
  for (const auto order : {kqcss::test::Utf16Order::Little, kqcss::test::Utf16Order::Big}) {
    const bool big = order == kqcss::test::Utf16Order::Big;
    SCOPED_TRACE(big ? "big endian" : "little endian");
    const std::string copy = write(big ? "utf16be.css" : "utf16le.css",
                                   kqcss::test::utf16Copy(text, order));
    ToolRun run = runKqcss({"convert", copy});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ansi.out, run.out);
  }
}

}  // namespace
}  // namespace kqcss::tool
