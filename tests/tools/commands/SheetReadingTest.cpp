// What the import makes of the CSS people write, as docs/css-support.md and the result-code tables
// tell it, checked through the tool a host developer tries it with: enclosing quotes, empty
// blocks, the font shorthand's size, colour forms that pass the value check yet set nothing, and
// which texts give result 1 and which 9.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "kqcss/library/FilterCalls.h"

namespace kqcss::tool {
namespace {

using testing::runKqcss;
using testing::ToolRun;
using testing::ToolTest;
using Json = nlohmann::json;

class SheetReading : public ToolTest {
 protected:
  // Imports the sheet with the tool and dumps the table as JSON: the records, or the failure.
  struct Imported {
    int status = 0;
    std::string err;
    Json records = Json::array();
  };

  Imported import(const std::string& css, std::vector<std::string> options = {}) {
    const std::string sheet = write("sheet.css", css);
    std::vector<std::string> args{"import", sheet, "-o", path("sheet.tbl")};
    args.insert(args.end(), options.begin(), options.end());
    ToolRun run = runKqcss(args);
    Imported imported;
    imported.status = run.status;
    imported.err = run.err;
    if (run.status != 0) return imported;
    ToolRun dump = runKqcss({"dump", "--json", path("sheet.tbl")});
    EXPECT_EQ(0, dump.status) << dump.err;
    imported.records = Json::parse(dump.out).at("records");
    return imported;
  }

  // The one record of a one-rule sheet.
  Json only(const std::string& css) {
    Imported imported = import(css);
    EXPECT_EQ(0, imported.status) << css << ": " << imported.err;
    EXPECT_EQ(1u, imported.records.size()) << css;
    return imported.records.empty() ? Json::object() : imported.records[0];
  }

  static std::optional<std::string> field(const Json& record, const std::string& name) {
    for (const Json& f : record.value("fields", Json::array())) {
      if (f.at("field") == name) return f.at("text").get<std::string>();
    }
    return std::nullopt;
  }

  static std::optional<std::string> block(const Json& record, const std::string& kindName) {
    for (const Json& b : record.value("blocks", Json::array())) {
      if (b.at("kindName") == kindName) return b.at("text").get<std::string>();
    }
    return std::nullopt;
  }
};

TEST_F(SheetReading, EnclosingQuotesGoOnlyWhereAnyValueIsAccepted) {
  const struct {
    const char* css;
    const char* field;
    std::optional<std::string> text;  // nullopt: the value is refused, the field stays unset
  } kCases[] = {
      // The same values unquoted, so that an unset field below means the quotes were the cause.
      {"p { color: red }", "textColor", "#FF0000"},
      {"p { text-align: center }", "alignment", "centred"},
      {"p { margin-left: 1cm }", "leftIndent", "28.3pt"},
      // A longhand is checked with its quotes; only the properties that take any value lose them.
      {"p { color: \"red\" }", "textColor", std::nullopt},
      {"p { text-align: \"center\" }", "alignment", std::nullopt},
      {"p { margin-left: '1cm' }", "leftIndent", std::nullopt},
      {"p { font-family: \"Arial\" }", "faceName", "Arial"},
      {"p { font-size: '12pt' }", "fontSize", "12pt"},
      {"p { font-size: '12pt\" }", "fontSize", "12pt"},  // the two need not match
      // A shorthand drops one pair before it splits its words, when the quote ends the value;
      // a blank before the ; or } is part of the value and keeps them.
      {"p { margin: '1cm'; }", "spaceBefore", "28.3pt"},
      {"p { margin: '1cm' ; }", "spaceBefore", std::nullopt},
      {"p { text-decoration: \"underline\";}", "underline", "yes"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    Json record = only(c.css);
    EXPECT_EQ(c.text, field(record, c.field));
  }

  // check names the refused values with their quotes, as the filter saw them; the size that
  // lost its quotes comes back.
  write("quoted.css", "p {\n  color: \"red\";\n  text-align: \"center\";\n  font-size: '12pt';\n}\n");
  ToolRun check = runKqcss({"check", path("quoted.css")});
  EXPECT_EQ(1, check.status) << check.err;
  EXPECT_NE(std::string::npos,
            check.out.find(":2:3: error: 'color: \"red\"': the reader refuses '\"red\"'"))
      << check.out;
  EXPECT_NE(std::string::npos, check.out.find(":3:3: error: 'text-align: \"center\"'"));
  EXPECT_NE(std::string::npos, check.out.find(":4:3: note: 'font-size: '12pt'' is written back as '12pt'"))
      << check.out;
}

TEST_F(SheetReading, AnEmptyBlockMakesNoRecord) {
  Imported alone = import("h1, h2 { }\n");
  EXPECT_EQ(9, alone.status);
  EXPECT_NE(std::string::npos, alone.err.find("result 9")) << alone.err;

  Imported withRule = import("h1, h2 { }\np { color: red }\nh3 {\n\n}\n");
  ASSERT_EQ(0, withRule.status) << withRule.err;
  ASSERT_EQ(1u, withRule.records.size());
  EXPECT_EQ("p", withRule.records[0].at("name"));

  // A block that holds anything, even a lone semicolon or a comment, is a rule: its selectors
  // make records, of no style (kind 0) when nothing in it is used.
  Imported nearlyEmpty = import("h1 { ; }\nh2 {/**/ }\nh3 { colour: red }\n");
  ASSERT_EQ(0, nearlyEmpty.status) << nearlyEmpty.err;
  ASSERT_EQ(3u, nearlyEmpty.records.size());
  for (const Json& record : nearlyEmpty.records) {
    SCOPED_TRACE(record.at("name").get<std::string>());
    EXPECT_EQ(0, record.at("kind"));
  }

  // The empty block is not the only rule of a selector: an earlier one still makes its record.
  Imported repeated = import("h1 { color: red }\nh1, h2 { }\n");
  ASSERT_EQ(0, repeated.status) << repeated.err;
  ASSERT_EQ(1u, repeated.records.size());
  EXPECT_EQ("h1", repeated.records[0].at("name"));
}

TEST_F(SheetReading, FontShorthandTakesASizeOnlyFromALengthOrDigits) {
  const struct {
    const char* css;
    std::optional<std::string> face;
    std::optional<std::string> size;
    std::optional<std::string> lineSpacing;
  } kCases[] = {
      {"p { font: 12pt/14pt Arial }", "Arial", "12pt", "exactly 14pt"},
      // 12/14pt is no length (no unit after the 12) and not all digits: it names the family.
      {"p { font: 12/14pt Arial }", "12/14pt", std::nullopt, std::nullopt},
      {"p { font: 12/14 Arial }", "12/14", std::nullopt, std::nullopt},
      // Digits are a size to the shorthand, but a size without a unit sets nothing.
      {"p { font: 12 Arial }", "Arial", std::nullopt, std::nullopt},
      // Font-size keywords are no sizes here either.
      {"p { font: large Arial }", "large", std::nullopt, std::nullopt},
      {"p { font: bold 16pt 'Trebuchet MS', sans-serif }", "Trebuchet MS", "16pt", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    Json record = only(c.css);
    EXPECT_EQ(c.face, field(record, "faceName"));
    EXPECT_EQ(c.size, field(record, "fontSize"));
    EXPECT_EQ(c.lineSpacing, field(record, "lineSpacing"));
  }
}

TEST_F(SheetReading, MalformedColourFormsPassTheCheckButSetNoColour) {
  // Every text that begins with rgb passes the value check, so the declaration counts and the
  // style is a paragraph style; the colour is read later, and these forms give none.
  for (const char* colour : {"rgb(1.5,0,0)", "rgb(0,0)", "rgba(0,0,0)", "rgb(0,0,0,.5)",
                             "rgb(-1,0,0)", "rgbx"}) {
    SCOPED_TRACE(colour);
    Json record = only(std::string("p { color: ") + colour + " }");
    EXPECT_EQ(1, record.at("kind"));
    EXPECT_EQ(std::nullopt, field(record, "textColor"));
    EXPECT_EQ(std::nullopt, block(record, "colorAlpha"));
  }

  // The well-formed ones, the alpha of rgba included.
  const struct {
    const char* css;
    const char* colour;
    std::optional<std::string> alpha;
  } kRead[] = {
      {"p { color: rgba(0,0,0,.5) }", "#000000", "128 of 255 (50%)"},
      {"p { color: rgba(255, 0, 0, 1) }", "#FF0000", "255 of 255 (100%)"},
      {"p { color: RGB(0 128 255) }", "#0080FF", std::nullopt},
      {"p { color: rgb(100%, 50%, 0%) }", "#FF7F00", std::nullopt},
      {"p { color: rgb(0,0,255 }", "#0000FF", std::nullopt},  // the ) may be missing
  };
  for (const auto& c : kRead) {
    SCOPED_TRACE(c.css);
    Json record = only(c.css);
    EXPECT_EQ(c.colour, field(record, "textColor"));
    EXPECT_EQ(c.alpha, block(record, "colorAlpha"));
  }

  // A colour that is no colour at all is refused by the check, and the style has nothing.
  Json refused = only("p { color: transparent }");
  EXPECT_EQ(0, refused.at("kind"));
}

TEST_F(SheetReading, WhichTextsGiveBadInputAndWhichNoRule) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> options;
    int status;
  } kCases[] = {
      // 1: nothing to read at all.
      {"an empty file", "", {}, 1},
      {"a zero byte first", std::string("\0h1 { color: red }", 18), {"--encoding", "ansi"}, 1},
      // 9: a text the filter reads but that holds no rule.
      {"a UTF-8 byte-order mark only", "\xEF\xBB\xBF", {}, 9},
      {"a UTF-8 byte-order mark read as ANSI", "\xEF\xBB\xBF", {"--encoding", "ansi"}, 9},
      {"a UTF-16 LE mark and the zero unit", std::string("\xFF\xFE\0\0", 4), {}, 9},
      {"a UTF-16 BE mark and the zero unit", std::string("\xFE\xFF\0\0", 4), {}, 9},
      {"white space only", " \r\n\t \n", {}, 9},
      {"a comment only", "/* nothing yet */\n", {}, 9},
      {"an at-rule only", "@media print { h1 { color: red } }", {}, 9},
      {"empty blocks only", "h1 {}\nh2 { }\n", {}, 9},
      {"a selector without a block", "h1", {}, 9},
      {"a block without a selector", "{ color: red }", {}, 9},
      {"an HTML document", "<!DOCTYPE html>\n<html><style>h1 { color: red }</style></html>", {}, 9},
      {"UTF-16 with only an empty block", std::string("\xFF\xFEh\0\x31\0{\0}\0", 10), {}, 9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Imported imported = import(c.bytes, c.options);
    EXPECT_EQ(c.status, imported.status) << imported.err;
    EXPECT_NE(std::string::npos, imported.err.find("(result " + std::to_string(c.status)))
        << imported.err;
  }
}

TEST_F(SheetReading, AUtf16TextWithADoubleByteCharacterIsRead) {
  // A character that needs two bytes in the ANSI code page is read whole, not refused with 1.
  if (!hostChoosesCodePage()) GTEST_SKIP() << "the system chooses the ANSI code page";
  const std::string kanji("\xFF\xFE\xE5\x65{\0c\0o\0l\0o\0r\0:\0r\0e\0d\0}\0", 26);  // U+65E5, then "{color:red}"
  Imported japanese = import(kanji, {"--codepage", "932"});
  ASSERT_TRUE(setAnsiCodePage(1252));
  ASSERT_EQ(0, japanese.status) << japanese.err;
  ASSERT_EQ(1u, japanese.records.size());
  EXPECT_EQ("\u65E5", japanese.records[0].at("name").get<std::string>());
  // Under 1252 the same character becomes ?, the default character, and still makes a record.
  Imported western = import(kanji);
  ASSERT_EQ(0, western.status) << western.err;
  ASSERT_EQ(1u, western.records.size());
  EXPECT_EQ("?", western.records[0].at("name").get<std::string>());
}

}  // namespace
}  // namespace kqcss::tool
