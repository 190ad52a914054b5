// The import mapping of one record: display dispatch, paragraph, list and character fields,
// page breaks, the closing blocks and the order of the blocks.
#include "import/RecordMapping.h"

#include <gtest/gtest.h>

#include <string>

#include "MappingHarness.h"
#ifndef _WIN32
#include "kqcss/posix_host.h"
#endif

namespace kqcss {
namespace {

struct Case {
  const char* css;
  const char* expected;  // describeHead and describeBlocks of the record "p"
};

void expectCases(const Case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].css);
    EXPECT_EQ(cases[i].expected, mapCss(cases[i].css));
  }
}

template <std::size_t N>
void expectCases(const Case (&cases)[N]) {
  expectCases(cases, N);
}

// A paragraph style with nothing else to say still gets the line-count page-break flag and
// list field A: both are the host's defaults for a mapped style.
constexpr const char* kPlainParagraph = "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 []";

TEST(RecordMapping, DisplayDispatch) {
  const Case kCases[] = {
      // Nothing resolved for the selector: kind 0, no block, list field A untouched.
      {"h1 { color: red }", "kind=0 attr=0x0 para=0x0 []"},
      {"p { }", "kind=0 attr=0x0 para=0x0 []"},
      {"p { color: red }", "kind=1 attr=0x80 para=0x101000 color=0xFF paraFlags=0x20 listA=1 []"},
      {"p { display: inline }", "kind=2 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [1/16/6/0]"},
      {"p { display: block }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [1/16/7/0]"},
      {"p { display: list-item }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [1/16/23/0]"},
      // Keywords are compared exactly: Block is no keyword, so no display block at all.
      {"p { display: Block }", kPlainParagraph},
      // Classes the host cannot lay out keep only their display block.
      {"p { display: none; color: red; margin-left: 1pt }", "kind=0 attr=0x0 para=0x0 [1/16/21/0]"},
      {"p { display: run-in }", "kind=0 attr=0x0 para=0x0 [1/16/8/0]"},
      {"p { display: compact }", "kind=0 attr=0x0 para=0x0 [1/16/9/0]"},
      {"p { display: marker }", "kind=0 attr=0x0 para=0x0 [1/16/10/0]"},
      {"p { display: table-row-group }", "kind=0 attr=0x0 para=0x0 [1/16/13/0]"},
      {"p { display: table-header-group }", "kind=0 attr=0x0 para=0x0 [1/16/14/0]"},
      {"p { display: table-footer-group }", "kind=0 attr=0x0 para=0x0 [1/16/15/0]"},
      {"p { display: table-column-group }", "kind=0 attr=0x0 para=0x0 [1/16/17/0]"},
      {"p { display: table-column }", "kind=0 attr=0x0 para=0x0 [1/16/18/0]"},
      {"p { display: table-caption }", "kind=0 attr=0x0 para=0x0 [1/16/20/0]"},
      {"p { display: hidden }", "kind=0 attr=0x0 para=0x0 [1/16/22/0]"},
      // Any other keyword: neither kind nor class, and nothing else.
      {"p { display: inherit; color: red }", "kind=0 attr=0x0 para=0x0 []"},
      // Later rules win in the resolved style.
      {"p { display: none } p { display: inline }",
       "kind=2 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [1/16/6/0]"},
  };
  expectCases(kCases);
}

constexpr const char* kDefaultTablePart =
    "{w=0,0,0,0 pad=30,0,30,0 back=0x50000000 va=0 color=0x0,0x0,0x0,0x0 mask=0x0}";

TEST(RecordMapping, TableParts) {
  const std::string table = std::string("kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 ");
  const struct {
    const char* css;
    std::string expected;
  } kCases[] = {
      {"p { display: table }", table + "[1/100/11/0=" + kDefaultTablePart + "]"},
      {"p { display: inline-table }", table + "[1/100/12/0=" + kDefaultTablePart + "]"},
      {"p { display: table-row }", table + "[1/100/16/0=" + kDefaultTablePart + "]"},
      {"p { display: table-cell }", table + "[1/100/19/0=" + kDefaultTablePart + "]"},
      // No display but a box property of a cell: taken for a table cell.
      {"p { padding-left: 1pt }",
       table + "[1/100/19/0={w=0,0,0,0 pad=20,0,30,0 back=0x50000000 va=0 color=0x0,0x0,0x0,0x0 "
               "mask=0x10}]"},
      {"p { vertical-align: middle }",
       table + "[1/100/19/0={w=0,0,0,0 pad=30,0,30,0 back=0x50000000 va=1 color=0x0,0x0,0x0,0x0 "
               "mask=0x2000}]"},
      {"p { border-bottom-color: red }", table + "[1/100/19/0=" + kDefaultTablePart + "]"},
      {"p { border: 1pt solid }", table + "[1/100/19/0=" + kDefaultTablePart + "]"},
      // An explicit display other than a table is no cell, whatever boxes it has.
      {"p { display: block; padding-left: 1pt }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [1/16/7/0]"},
      // A table part carries its own frame, colours, alignment and spacing.
      {"p { display: table-cell; border-left-width: 2pt; border-left-style: solid; "
       "border-left-color: red; background-color: #00ff00; vertical-align: bottom; "
       "padding-top: 3pt; padding-bottom: 1in }",
       "kind=1 attr=0x100 para=0x101000 back=0xFF00 paraFlags=0x20 listA=1 "
       "[1/100/19/0={w=40,0,0,0 pad=30,60,30,1440 back=0xFF00 va=2 color=0xFF,0x0,0x0,0x0 "
       "mask=0x31A1}]"},
      // A side with a style and no width keeps -1 in the part once the frame is usable.
      {"p { display: table; border-left-style: solid; border-top-width: 1pt }",
       table + "[1/100/11/0={w=-1,0,0,0 pad=30,0,30,0 back=0x50000000 va=0 color=0x0,0x0,0x0,0x0 "
               "mask=0x3}]"},
      // Colours alone make no usable frame and reach no part.
      {"p { display: table; border-left-color: red }",
       table + "[1/100/11/0=" + kDefaultTablePart + "]"},
      // A later padding for a side replaces the earlier one even when it cannot be used.
      {"p { padding-left: 1pt } p { padding-left: 2em }",
       table + "[1/100/19/0=" + kDefaultTablePart + "]"},
      // Widths and spacings beyond their 16-bit fields stay at the end of the range.
      {"p { display: table; border-top-width: 2000pt; border-top-style: solid; "
       "padding-right: 4000pt }",
       table + "[1/100/11/0={w=0,32767,0,0 pad=30,0,65535,0 back=0x50000000 va=0 "
               "color=0x0,0x0,0x0,0x0 mask=0x42}]"},
      // A table takes no first-line indent and no paragraph frame, but its box blocks and one
      // float block follow the part.
      {"p { display: table-cell; text-indent: 1pt; margin-left: 1pt; width: 50%; float: left }",
       "kind=1 attr=0x0 para=0x101002 paraFlags=0x20 leftIndent=20 listA=1 [1/100/19/0=" +
           std::string(kDefaultTablePart) + " 4/20/4/3=20 9/20/5/3=50 19/16/34/0]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, mapCss(c.css));
  }
}

TEST(RecordMapping, ParagraphFields) {
  const Case kCases[] = {
      {"p { text-align: left }", "kind=1 attr=0x0 para=0x101001 paraFlags=0x20 listA=1 []"},
      {"p { text-align: right }", "kind=1 attr=0x0 para=0x101001 paraFlags=0x4020 listA=1 []"},
      {"p { text-align: center }", "kind=1 attr=0x0 para=0x101001 paraFlags=0x8020 listA=1 []"},
      {"p { text-align: justify }", "kind=1 attr=0x0 para=0x101001 paraFlags=0xC020 listA=1 []"},
      {"p { text-align: middle }", kPlainParagraph},
      // Page-break flags, with the line count from widows and orphans (2 each by default).
      {"p { page-break-inside: avoid }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x21 listA=1 []"},
      {"p { page-break-inside: always }", kPlainParagraph},
      {"p { page-break-after: avoid }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x28 listA=1 [20/16/36/0]"},
      {"p { page-break-before: always }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x30 listA=1 [21/16/35/0]"},
      {"p { widows: 3 }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x40 listA=1 []"},
      {"p { widows: 1; orphans: 3 }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x40 listA=1 []"},
      {"p { widows: 5 }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x80 listA=1 []"},
      {"p { widows: 1; orphans: 1 }", "kind=1 attr=0x0 para=0x1000 listA=1 []"},
      {"p { widows: 1; orphans: 1; text-align: center }",
       "kind=1 attr=0x0 para=0x1001 paraFlags=0x8000 listA=1 []"},
      // Line spacing: percent of single spacing, or bit 15 and a height in twips.
      {"p { line-height: 1.5em }",
       "kind=1 attr=0x0 para=0x101040 paraFlags=0x20 lineSpacing=0x96 listA=1 []"},
      {"p { line-height: 150% }",
       "kind=1 attr=0x0 para=0x101040 paraFlags=0x20 lineSpacing=0x96 listA=1 []"},
      {"p { line-height: 12pt }",
       "kind=1 attr=0x0 para=0x101040 paraFlags=0x20 lineSpacing=0x80F0 listA=1 []"},
      {"p { line-height: NORMAL }",
       "kind=1 attr=0x0 para=0x101040 paraFlags=0x20 lineSpacing=0x64 listA=1 []"},
      {"p { line-height: 1.5 }", kPlainParagraph},
      {"p { line-height: inherit }", kPlainParagraph},
      // Either reading keeps to 15 bits so that bit 15 keeps its meaning.
      {"p { line-height: 2000pt }",
       "kind=1 attr=0x0 para=0x101040 paraFlags=0x20 lineSpacing=0xFFFF listA=1 []"},
      {"p { line-height: 400em }",
       "kind=1 attr=0x0 para=0x101040 paraFlags=0x20 lineSpacing=0x7FFF listA=1 []"},
      {"p { line-height: -12pt }",
       "kind=1 attr=0x0 para=0x101040 paraFlags=0x20 lineSpacing=0x8000 listA=1 []"},
      // First-line indent: twips in the head, relative values as a kind 12 block.
      {"p { text-indent: 1pt }",
       "kind=1 attr=0x0 para=0x101008 paraFlags=0x20 firstIndent=20 listA=1 []"},
      {"p { text-indent: -0.5in }",
       "kind=1 attr=0x0 para=0x101008 paraFlags=0x20 firstIndent=-720 listA=1 []"},
      {"p { text-indent: 2em }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [12/20/1/3=200]"},
      {"p { text-indent: 10% }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [12/20/5/3=10]"},
      {"p { text-indent: 2000pt }",
       "kind=1 attr=0x0 para=0x101008 paraFlags=0x20 firstIndent=32767 listA=1 []"},
      {"p { text-indent: auto }", kPlainParagraph},
      // White space.
      {"p { white-space: normal }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [8/16/25/0]"},
      {"p { white-space: pre }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [8/16/26/0]"},
      {"p { white-space: nowrap }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [8/16/27/0]"},
      {"p { white-space: pre-wrap }", kPlainParagraph},
  };
  expectCases(kCases);
}

TEST(RecordMapping, ListFields) {
  const char* const kBullet =
      "kind=1 attr=0x0 para=0x179800 paraFlags=0x20 listType=2 listA=1 listB=0x20 bullet=";
  const std::string kNumbered = "kind=1 attr=0x0 para=0x1C9800 paraFlags=0x20 listType=";
  const struct {
    const char* css;
    std::string expected;
  } kCases[] = {
      {"p { list-style-type: none }",
       "kind=1 attr=0x0 para=0x101800 paraFlags=0x20 listType=1 listA=1 []"},
      {"p { list-style-type: disc }", std::string(kBullet) + "0xB7 listE=-1 []"},
      {"p { list-style-type: circle }", std::string(kBullet) + "0x6F listE=-1 []"},
      {"p { list-style-type: square }", std::string(kBullet) + "0x7F listE=-1 []"},
      {"p { list-style-type: decimal }", kNumbered + "3 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      {"p { list-style-type: lower-roman }",
       kNumbered + "7 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      {"p { list-style-type: upper-roman }",
       kNumbered + "6 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      {"p { list-style-type: lower-alpha }",
       kNumbered + "4 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      {"p { list-style-type: lower-latin }",
       kNumbered + "4 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      {"p { list-style-type: upper-alpha }",
       kNumbered + "5 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      {"p { list-style-type: upper-latin }",
       kNumbered + "5 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      // Every other keyword numbers decimally.
      {"p { list-style-type: hebrew }", kNumbered + "3 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      {"p { list-style-type: inherit }", kNumbered + "3 listA=1 listB=0x20 listC=1 listD=0x20 []"},
      {"p { list-style-type: Disc }", kPlainParagraph},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, mapCss(c.css));
  }
}

#ifndef _WIN32
// Under code page 932 the face name takes whole characters only: 0x83 0x41 is a katakana, and
// a comma after a lead byte is that byte's trail, not the end of the family.
TEST(RecordMapping, FaceNamesUnderADoubleByteCodePage) {
  const unsigned previous = KQ_GetAnsiCodePage();
  ASSERT_NE(0, KQ_SetAnsiCodePage(932));
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += "\x83\x41";
  const std::string cut = mapCss("p { font-family: x" + sixteen + " }");
  const std::string whole = mapCss("p { font-family: " + sixteen + " }");
  const std::string comma = mapCss("p { font-family: a\x81,b,c }");
  KQ_SetAnsiCodePage(previous);

  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "\\x83A";
  std::string wide;
  for (int i = 0; i < 16; ++i) wide += "\\u30A2";
  EXPECT_NE(std::string::npos, cut.find("face=\"x" + fifteen + "\" wface=\"x" + wide + "\""))
      << cut;
  EXPECT_NE(std::string::npos, whole.find("face=\"" + fifteen + "\\x83A\" wface=\"" + wide + "\""))
      << whole;
  EXPECT_NE(std::string::npos, comma.find("face=\"a\\x81,b\"")) << comma;
}
#endif

TEST(RecordMapping, CharacterFields) {
  const Case kCases[] = {
      {"p { font-family: Verdana, Arial }",
       "kind=1 attr=0x1 para=0x101000 face=\"Verdana\" paraFlags=0x20 listA=1 []"},
      {"p { font-family: ,,Georgia,serif }",
       "kind=1 attr=0x1 para=0x101000 face=\"Georgia\" paraFlags=0x20 listA=1 []"},
      {"p { font-family: serif }",
       "kind=1 attr=0x1 para=0x101000 face=\"Times New Roman\" paraFlags=0x20 listA=1 []"},
      {"p { font-family: sans-serif }",
       "kind=1 attr=0x1 para=0x101000 face=\"Arial\" paraFlags=0x20 listA=1 []"},
      {"p { font-family: cursive }",
       "kind=1 attr=0x1 para=0x101000 face=\"Comic Sans MS\" paraFlags=0x20 listA=1 []"},
      {"p { font-family: fantasy }",
       "kind=1 attr=0x1 para=0x101000 face=\"Impact\" paraFlags=0x20 listA=1 []"},
      {"p { font-family: monospace,serif }",
       "kind=1 attr=0x1 para=0x101000 face=\"Courier New\" paraFlags=0x20 listA=1 []"},
      {"p { font-family: Serif }",
       "kind=1 attr=0x1 para=0x101000 face=\"Serif\" paraFlags=0x20 listA=1 []"},
      // Forty characters: 32 bytes and 32 units, neither terminated.
      {"p { font-family: abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN }",
       "kind=1 attr=0x1 para=0x101000 face=\"abcdefghijklmnopqrstuvwxyzABCDEF\" paraFlags=0x20 "
       "listA=1 []"},
      // Font size: negative twips, keyword heights, or a relative block.
      {"p { font-size: 12pt }",
       "kind=1 attr=0x2 para=0x101000 fontSize=-240 paraFlags=0x20 listA=1 []"},
      {"p { font-size: 16px }",
       "kind=1 attr=0x2 para=0x101000 fontSize=-240 paraFlags=0x20 listA=1 []"},
      {"p { font-size: large }",
       "kind=1 attr=0x2 para=0x101000 fontSize=-264 paraFlags=0x20 listA=1 []"},
      {"p { font-size: medium }",
       "kind=1 attr=0x2 para=0x101000 fontSize=-220 paraFlags=0x20 listA=1 []"},
      {"p { font-size: XX-SMALL }",
       "kind=1 attr=0x2 para=0x101000 fontSize=-127 paraFlags=0x20 listA=1 []"},
      {"p { font-size: 150% }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [2/20/5/3=150]"},
      {"p { font-size: 1.5em }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [2/20/1/3=150]"},
      {"p { font-size: 0em }", kPlainParagraph},
      {"p { font-size: 0% }", kPlainParagraph},
      {"p { font-size: 0pt }", kPlainParagraph},
      {"p { font-size: smaller }", kPlainParagraph},
      {"p { font-size: -12pt }",
       "kind=1 attr=0x2 para=0x101000 fontSize=240 paraFlags=0x20 listA=1 []"},
      {"p { font-size: 2000pt }",
       "kind=1 attr=0x2 para=0x101000 fontSize=-32768 paraFlags=0x20 listA=1 []"},
      {"p { font-size: 99999999999pt }",
       "kind=1 attr=0x2 para=0x101000 fontSize=-32768 paraFlags=0x20 listA=1 []"},
      // Weight and style.
      {"p { font-weight: 500 }",
       "kind=1 attr=0x4 para=0x101000 fontWeight=400 paraFlags=0x20 listA=1 []"},
      {"p { font-weight: lighter }",
       "kind=1 attr=0x4 para=0x101000 fontWeight=400 paraFlags=0x20 listA=1 []"},
      {"p { font-weight: 600 }",
       "kind=1 attr=0x4 para=0x101000 fontWeight=700 paraFlags=0x20 listA=1 []"},
      {"p { font-weight: bolder }",
       "kind=1 attr=0x4 para=0x101000 fontWeight=700 paraFlags=0x20 listA=1 []"},
      {"p { font-weight: 550 }", kPlainParagraph},
      {"p { font-style: italic }",
       "kind=1 attr=0x8 para=0x101000 italic=1 paraFlags=0x20 listA=1 []"},
      {"p { font-style: normal }", "kind=1 attr=0x8 para=0x101000 paraFlags=0x20 listA=1 []"},
      {"p { font-style: oblique }", kPlainParagraph},
      // Decoration word by word, later words overriding.
      {"p { text-decoration: underline line-through }",
       "kind=1 attr=0x30 para=0x101000 underline=1 strikeOut=1 paraFlags=0x20 listA=1 []"},
      {"p { text-decoration: underline none }",
       "kind=1 attr=0x30 para=0x101000 paraFlags=0x20 listA=1 []"},
      {"p { text-decoration: none underline }",
       "kind=1 attr=0x30 para=0x101000 underline=1 paraFlags=0x20 listA=1 []"},
      {"p { text-decoration: overline blink }", kPlainParagraph},
      // Colours, and the alpha of the last rgba form read.
      {"p { color: #123456 }",
       "kind=1 attr=0x80 para=0x101000 color=0x563412 paraFlags=0x20 listA=1 []"},
      {"p { color: nonsense }", kPlainParagraph},
      {"p { background-color: blue }",
       "kind=1 attr=0x100 para=0x101000 back=0xFF0000 paraFlags=0x20 listA=1 []"},
      {"p { color: rgba(255, 0, 0, 0.5) }",
       "kind=1 attr=0x80 para=0x101000 color=0xFF paraFlags=0x20 listA=1 [24/17/0/17=128]"},
      {"p { color: rgba(255, 0, 0, 0.5); background-color: rgba(0, 0, 255, 0.25) }",
       "kind=1 attr=0x180 para=0x101000 color=0xFF back=0xFF0000 paraFlags=0x20 listA=1 "
       "[24/17/0/17=64]"},
      // The background colour's reading replaces the text colour's alpha, even without one.
      {"p { color: rgba(255, 0, 0, 0.5); background-color: blue }",
       "kind=1 attr=0x180 para=0x101000 color=0xFF back=0xFF0000 paraFlags=0x20 listA=1 []"},
      {"p { color: rgba(255, 0, 0, 7) }",
       "kind=1 attr=0x80 para=0x101000 color=0xFF paraFlags=0x20 listA=1 [24/17/0/17=255]"},
  };
  expectCases(kCases);
}

TEST(RecordMapping, PageBreakAndClosingBlocks) {
  const Case kCases[] = {
      {"p { page-break-before: left }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [21/16/34/0]"},
      {"p { page-break-before: right }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [21/16/33/0]"},
      {"p { page-break-before: avoid }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [21/16/36/0]"},
      {"p { page-break-after: auto }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [20/16/37/0]"},
      {"p { page-break-after: always }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [20/16/35/0]"},
      {"p { page-break-after: inherit }", kPlainParagraph},
      {"p { z-index: 5 }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [22/20/0/3=5]"},
      {"p { z-index: -3 }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [22/20/0/3=-3]"},
      {"p { z-index: auto }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [22/20/0/3=0]"},
      {"p { z-index: 99999999999 }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [22/20/0/3=2147483647]"},
      {"p { opacity: 0.5 }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [23/17/0/17=128]"},
      {"p { opacity: 1.7 }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [23/17/0/17=255]"},
      {"p { opacity: -1 }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [23/17/0/17=0]"},
      {"p { opacity: .2 }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [23/17/0/17=51]"},
      {"p { direction: ltr }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [25/16/39/0]"},
      {"p { direction: rtl }", "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [25/16/38/0]"},
      {"p { direction: inherit }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [25/16/0/0]"},
      {"p { direction: sideways }", kPlainParagraph},
  };
  expectCases(kCases);
}

// Every block at once lands in the host's order, whatever the order of the declarations.
TEST(RecordMapping, BlockOrder) {
  EXPECT_EQ(
      "kind=1 attr=0x100 para=0x101036 back=0x0 paraFlags=0x30 leftIndent=20 rightIndent=60 "
      "spaceBefore=40 spaceAfter=80 listA=1 "
      "[1/16/7/0 12/20/1/3=50 4/20/4/3=20 5/20/4/3=40 6/20/4/3=60 7/20/4/3=80 9/20/5/3=50 "
      "18/20/4/3=100 13/16/29/0 14/20/4/3=20 16/20/4/3=40 17/20/4/3=60 15/20/4/3=80 19/16/33/0 "
      "8/16/26/0 2/20/5/3=80 24/17/0/17=0 21/16/35/0 20/16/37/0 22/20/0/3=7 23/17/0/17=255 "
      "25/16/38/0]",
      mapCss("p { direction: rtl; opacity: 1; z-index: 7; page-break-after: auto; "
             "page-break-before: always; background-color: rgba(0,0,0,0); font-size: 80%; "
             "white-space: pre; float: right; left: 4pt; bottom: 3pt; right: 2pt; top: 1pt; "
             "position: relative; height: 5pt; width: 50%; margin-bottom: 4pt; "
             "margin-right: 3pt; margin-top: 2pt; margin-left: 1pt; text-indent: 0.5em; "
             "display: block }"));
}

}  // namespace
}  // namespace kqcss
