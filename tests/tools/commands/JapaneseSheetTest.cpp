// A sheet written in Japanese through the tool under code page 932: kqcss convert and kqcss
// check read it whole from UTF-8 and from Shift-JIS, and both encodings give the same bytes.
#include <gtest/gtest.h>

#include <sstream>

#include <string>

#include "ToolRun.h"
#include "kqcss/library/FilterCalls.h"

namespace kqcss::tool {
namespace {

using testing::runKqcss;
using testing::ToolRun;
using testing::ToolTest;

// A comment, a quoted family of full-width letters and katakana, a class named by the kanji
// 0x95 0x5C (second byte "\\"), a font shorthand with a Japanese family, a class of katakana
// that starts with 0x83 0x7B (second byte "{"), and a colour named in Japanese, which no
// colour check takes.
// In the export the names and families come back in Shift-JIS, whole.
const char kShiftJis[] =
    "/* \x8C\xA9\x8Fo\x82\xB5\x82\xC6\x96{\x95\xB6 */\n"
    "h1 { font-family: \"\x82l\x82r \x83S\x83V\x83\x62\x83N\", sans-serif; color: navy }\n"
    "p.\x95\\ { margin: 1pt; font: 10pt \"\x82l\x82r \x96\xBE\x92\xA9\" }\n"
    ".\x83{\x83^\x83\x93 { color: \x90\xD4; colour: blue; font-weight: bold }\n";
const char kUtf8[] =
    "/* \xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97\xE3\x81\xA8\xE6\x9C\xAC\xE6\x96\x87 */\n"
    "h1 { font-family: \"\xEF\xBC\xAD\xEF\xBC\xB3 "
    "\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF\", sans-serif; color: navy }\n"
    "p.\xE8\xA1\xA8 { margin: 1pt; font: 10pt \"\xEF\xBC\xAD\xEF\xBC\xB3 "
    "\xE6\x98\x8E\xE6\x9C\x9D\" }\n"
    ".\xE3\x83\x9C\xE3\x82\xBF\xE3\x83\xB3 { color: \xE8\xB5\xA4; colour: blue; font-weight: bold "
    "}\n";

const char kConverted[] =
    "h1 {\r\n\ttext-align: left;\r\n\twidows: 2;\r\n\torphans: 2;\r\n"
    "\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;\r\n"
    "\tfont-family: '\x82l\x82r \x83S\x83V\x83\x62\x83N';\r\n"
    "\tfont-style: normal;\r\n\tcolor: #000080;\r\n}\r\n"
    "p.\x95\\ {\r\n\ttext-align: left;\r\n\twidows: 2;\r\n\torphans: 2;\r\n"
    "\tmargin: 1pt 1pt 1pt 1pt;\r\n\ttext-indent: 0pt;\r\n"
    "\tfont-family: '\x82l\x82r \x96\xBE\x92\xA9';\r\n"
    "\tfont-size: 10pt;\r\n\tfont-style: normal;\r\n}\r\n"
    ".\x83{\x83^\x83\x93 {\r\n\ttext-align: left;\r\n\twidows: 2;\r\n\torphans: 2;\r\n"
    "\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;\r\n"
    "\tfont-weight: bold;\r\n\tfont-style: normal;\r\n}\r\n";

// The report, read in code page 932 from either encoding: the families come back whole, the
// colour named in Japanese is refused with the bytes the filter saw. Shown as line, severity
// and kind, which both encodings share (a column counts characters in UTF-8, bytes in
// Shift-JIS).
const char kReport[] =
    "2 note other-form\n"
    "2 note other-form\n"
    "3 note other-form\n"
    "4 error refused-value\n"
    "4 error unknown-property\n";

class JapaneseSheet : public ToolTest {
 protected:
  void SetUp() override {
    if (!hostChoosesCodePage()) GTEST_SKIP() << "the system chooses the ANSI code page";
    ToolTest::SetUp();
  }
  void TearDown() override {
    setAnsiCodePage(1252);
    ToolTest::TearDown();
  }
};

TEST_F(JapaneseSheet, ConvertKeepsNamesAndFontNames) {
  for (const char* sheet : {kShiftJis, kUtf8}) {
    const std::string file = write("sheet.css", sheet);
    SCOPED_TRACE(sheet == kUtf8 ? "UTF-8" : "Shift-JIS");
    ToolRun run = runKqcss({"convert", "--codepage", "932", file});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(kConverted, run.out);
  }
}

TEST_F(JapaneseSheet, CheckShowsTheJapaneseTexts) {
  for (const char* sheet : {kShiftJis, kUtf8}) {
    const std::string file = write("sheet.css", sheet);
    SCOPED_TRACE(sheet == kUtf8 ? "UTF-8" : "Shift-JIS");
    ToolRun run = runKqcss({"check", "--codepage", "932", file});
    EXPECT_EQ(1, run.status) << run.err;
    std::string shown;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      ASSERT_EQ(0u, line.find(file + ":")) << line;
      const std::string rest = line.substr(file.size() + 1);
      const std::size_t severity = rest.find(": ") + 2;
      const std::size_t kind = rest.rfind('[');
      shown += rest.substr(0, rest.find(':')) + " " +
               rest.substr(severity, rest.find(':', severity) - severity) + " " +
               rest.substr(kind + 1, rest.size() - kind - 2) + "\n";
    }
    EXPECT_EQ(kReport, shown) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("the reader refuses '\\x90\\xD4'")) << run.out;
  }
}

// What the export writes back in code page 932 reaches check and the page as the family it
// is, not as the code page's bytes: in check's lines and JSON and in the page's words, from
// either encoding of the sheet.
TEST_F(JapaneseSheet, FamiliesAreWrittenBackInUtf8) {
  const std::string gothic =
      "'\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF'";
  const std::string mincho = "'\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D'";
  const std::string minchoOnPage = "&#39;\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D&#39;";
  for (const char* sheet : {kShiftJis, kUtf8}) {
    const std::string file = write("sheet.css", sheet);
    SCOPED_TRACE(sheet == kUtf8 ? "UTF-8" : "Shift-JIS");
    ToolRun text = runKqcss({"check", "--codepage", "932", file});
    EXPECT_NE(std::string::npos, text.out.find("is written back as " + gothic)) << text.out;
    EXPECT_NE(std::string::npos, text.out.find("is written back as '" + mincho + " 10pt'"))
        << text.out;
    ToolRun json = runKqcss({"check", "--json", "--codepage", "932", file});
    EXPECT_NE(std::string::npos, json.out.find("\"writtenBack\":\"" + gothic + "\"")) << json.out;
    EXPECT_NE(std::string::npos, json.out.find("\"writtenBack\":\"" + mincho + " 10pt\""))
        << json.out;
    ToolRun page = runKqcss({"preview", "--codepage", "932", file});
    EXPECT_EQ(0, page.status) << page.err;
    EXPECT_NE(std::string::npos, page.out.find(minchoOnPage + " 10pt")) << page.out;
    for (const std::string& escaped : {text.out, page.out}) {
      for (const char* start :
           {"back as '\\x", "back as ''\\x", "back as &#39;\\x", "back as &#39;&#39;\\x"}) {
        EXPECT_EQ(std::string::npos, escaped.find(start)) << escaped;
      }
    }
  }
}

// The sheet's own rules on the page read their families as written from either encoding: an
// ANSI sheet's bytes are brought to UTF-8 through the families its records hold, where a byte
// beyond ASCII would otherwise show as U+FFFD. (A class named in Shift-JIS still shows so: the
// page matches it to no style.)
TEST_F(JapaneseSheet, TheSheetsOwnFamiliesReadRightOnThePage) {
  const std::string gothic =
      "font-family: &quot;\xEF\xBC\xAD\xEF\xBC\xB3 "
      "\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF&quot;, sans-serif;";
  for (const char* sheet : {kShiftJis, kUtf8}) {
    const std::string file = write("sheet.css", sheet);
    SCOPED_TRACE(sheet == kUtf8 ? "UTF-8" : "Shift-JIS");
    ToolRun page = runKqcss({"preview", "--codepage", "932", file});
    EXPECT_EQ(0, page.status) << page.err;
    EXPECT_NE(std::string::npos, page.out.find(">" + gothic)) << page.out;
  }
}

}  // namespace
}  // namespace kqcss::tool
