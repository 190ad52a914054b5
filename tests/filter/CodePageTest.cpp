// Style sheets through the three exports under the ANSI code pages: text in UTF-16 or in the
// code page itself keeps its names and font names whole, a character of two bytes never acts as
// the ASCII byte its second half happens to be, and characters the page lacks become their best
// fit or the default character, as Windows converts them. 932 in detail, then every page by a
// table of its own characters.
//
// The Shift-JIS characters are picked by their bytes:
//   0x95 0x5C (the kanji for "table")      second byte "\"
//   0x83 0x7B (katakana bo)                second byte "{"
//   0x83 0x7D (katakana ma)                second byte "}"
//   0x83 0x40 (small katakana a)           second byte "@"
//   0x83 0x41 (katakana a)                 second byte "A", an upper-case letter
//   0x82 0x6C 0x82 0x72 (full-width M S)   second bytes "l" and "r", lower-case letters
//   0x96 0x7B (the kanji for "book")       second byte "{", in a comment
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ImporterTestSupport.h"
#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/DocumentBuilder.h"
#ifndef _WIN32
#include "kqcss/posix_host.h"
#endif

namespace kqcss {
namespace {

// Runs its tests under one ANSI code page: on POSIX it sets the page, on Windows it skips
// unless the system has it (LANG=ja_JP.UTF-8 gives 932 under Wine).
template <unsigned kCodePage>
class UnderCodePage : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    if (GetACP() != kCodePage) GTEST_SKIP() << "the ANSI code page is not " << kCodePage;
#else
    previous_ = KQ_GetAnsiCodePage();
    ASSERT_NE(0, KQ_SetAnsiCodePage(kCodePage));
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    if (previous_ != 0) KQ_SetAnsiCodePage(previous_);
#endif
  }

 private:
  unsigned previous_ = 0;
};

using CodePage932 = UnderCodePage<932>;
using CodePage1252 = UnderCodePage<1252>;

// Makes the ANSI code page the given one for a scope where it can (on POSIX; on Windows only
// when the system has it already) and restores it; ok() tells whether the page is in force.
class ScopedCodePage {
 public:
  explicit ScopedCodePage(unsigned codePage) {
#ifdef _WIN32
    ok_ = GetACP() == codePage;
#else
    previous_ = KQ_GetAnsiCodePage();
    ok_ = KQ_SetAnsiCodePage(codePage) != 0;
#endif
  }
  ~ScopedCodePage() {
#ifndef _WIN32
    KQ_SetAnsiCodePage(previous_);
#endif
  }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  unsigned previous_ = 0;
};

std::string hexEscaped(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0xF];
    }
  }
  return out;
}

std::string printableUnits(std::u16string_view units) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char16_t unit : units) {
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 0xF];
    }
  }
  return out;
}

std::string printableUnits(std::initializer_list<char16_t> units) {
  return printableUnits(std::u16string_view(units.begin(), units.size()));
}

// One line a record: "name face=<the 32 bytes up to a zero> wface=<the 32 units up to a zero>
// color=<hex>", the face parts only when the record has a face name.
std::string summary(const ImportOutcome& outcome) {
  if (outcome.result != 0) return "result " + std::to_string(outcome.result);
  std::string out;
  for (const ImportedRecord& record : outcome.table.records) {
    if (!out.empty()) out += "\n";
    out += printableUnits(record.name);
    const StyleRecordHead& head = record.head;
    if ((head.attrFlags & 0x1) != 0) {
      const std::string_view face(head.faceName, strnlen(head.faceName, sizeof head.faceName));
      std::u16string wide;
      for (std::size_t i = 0; i < 32; ++i) {
        char16_t unit;
        std::memcpy(&unit, record.bytes.data() + offsetof(StyleRecordHead, wideFaceName) + 2 * i,
                    2);
        if (unit == 0) break;
        wide += unit;
      }
      out += " face=" + hexEscaped(face) + " wface=" + printableUnits(wide);
    }
    if (head.textColor != kTextColorNotSet) {
      char color[16];
      std::snprintf(color, sizeof color, " color=%06X", static_cast<unsigned>(head.textColor));
      out += color;
    }
  }
  return out;
}

std::string importSummary(const void* text) { return summary(importText(text)); }

// The CSS that the export of the builder's document writes into a memory block; empty, with a
// failure, when the export fails.
std::string exportedText(const test::DocumentBuilder& builder) {
  auto document = test::documentBlock(builder);
  test::ScopedGlobal css;
  std::int32_t count = 0;
  const auto result = KQ_Export(document.get(), INVALID_HANDLE_VALUE, css.out(), nullptr, &count);
  EXPECT_EQ(KQ_RESULT_OK, result);
  if (result != KQ_RESULT_OK) return std::string();
  const auto bytes = css.contents();
  return std::string(bytes.begin(), bytes.end());
}

// The Japanese sheet of the first report: a comment, a quoted family of full-width letters
// and katakana, and a class named by a kanji whose second byte is "\".
constexpr char kJapaneseSheet[] =
    "/* \x93\xfa\x96\x7b\x8c\xea */\r\n"
    "h1 { font-family: \"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e\", sans-serif; "
    "color: navy }\r\n"
    "p.\x95\x5c { margin: 1pt }\r\n";
constexpr char16_t kJapaneseSheetUnits[] =
    u"/* \u65E5\u672C\u8A9E */\r\n"
    u"h1 { font-family: \"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF\", sans-serif; color: navy }\r\n"
    u"p.\u8868 { margin: 1pt }\r\n";
constexpr char kJapaneseSheetRecords[] =
    "h1 face=\\x82l\\x82r \\x83S\\x83V\\x83b\\x83N "
    "wface=\\uFF2D\\uFF33 \\u30B4\\u30B7\\u30C3\\u30AF color=800000\n"
    "p.\\u8868";

TEST_F(CodePage932, AJapaneseSheetImportsWholeInEveryEncoding) {
  SCOPED_TRACE("Shift-JIS");
  EXPECT_EQ(kJapaneseSheetRecords, importSummary(kJapaneseSheet));
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "UTF-16BE" : "UTF-16LE");
    const auto bytes = utf16Bytes(kJapaneseSheetUnits, bigEndian);
    EXPECT_EQ(kJapaneseSheetRecords, importSummary(bytes.data()));
  }
}

TEST_F(CodePage932, SecondBytesAreNoSpecialCharacters) {
  const struct {
    const char* css;
    const char* expected;
  } kCases[] = {
      // "@": a selector with the character is no at-rule.
      {"p.\x83\x40 { color: red }", "p.\\u30A1 color=0000FF"},
      // "{" and "}" in a selector text: the prelude runs on to the real brace.
      {"\x83\x7B\x83\x7D h3 { color: red }", "\\u30DC\\u30DE h3 color=0000FF"},
      // "}" in a value: the block goes on, and the colour after the family is read.
      {"h2 { font-family: \x83\x7D; color: red }", "h2 face=\\x83} wface=\\u30DE color=0000FF"},
      // "\" and "A": the value keeps both bytes, where the old filter kept only the letter.
      {"h2 { font-family: \x95\x5C\x83\x41 }", "h2 face=\\x95\\\\x83A wface=\\u8868\\u30A2"},
      // "{" in an at-rule statement: the statement still ends at its ";".
      {"@import \x83\x7B; h4 { color: red }", "h4 color=0000FF"},
      // "{" in a comment, and "}" in a comment inside a block.
      {"/* \x96\x7B */ h5 { /* \x83\x7D */ color: red }", "h5 color=0000FF"},
      // The full-width blank (0x81 0x40) is no white space: it stays inside the selector.
      {" \x81\x40h6 { color: red }", "\\u3000h6 color=0000FF"},
      // A block cut off by the end of the text keeps both bytes of its last character.
      {"h1 { color: red } h2 { font-family: \x95\x5C",
       "h1 color=0000FF\nh2 face=\\x95\\ wface=\\u8868"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(hexEscaped(c.css));
    EXPECT_EQ(c.expected, importSummary(c.css));
  }
}

// Half-width katakana are single bytes in 932 (U+FF71 is 0xB1) and come back as themselves.
TEST_F(CodePage932, ACharacterOfOneByteBecomesTheStyleName) {
  const auto text = utf16Bytes(u"\uFF71 { color: red }", false);
  EXPECT_EQ("\\uFF71 color=0000FF", importSummary(text.data()));
  EXPECT_EQ("\\uFF71 color=0000FF", importSummary("\xB1 { color: red }"));
}

#ifndef _WIN32
// Distinct texts can convert to one name: the middle dot 0x81 0x45, and a lead byte whose
// second byte is no trail byte, which our code page turns into the same dot. The second of
// them makes no record, whether the names before it were plain ASCII or not.
TEST_F(CodePage932, TextsOfOneNameMakeOneRecord) {
  EXPECT_EQ("a color=0000FF\nb color=0000FF\np.\\u30FB color=0000FF\nc color=0000FF",
            importSummary("a { color: red }\nb { color: red }\np.\x81\x45 { color: red }\n"
                          "p.\x81 { color: blue }\nc { color: red }\nb { color: red }\n"));
  EXPECT_EQ("p.\\u30FB color=FF0000\na color=0000FF\nq\\u30FB\\u30FB color=0000FF",
            importSummary("p.\x81 { color: blue }\na { color: red }\np.\x81\x45 { color: red }\n"
                          "q\x81\x45\x81\x45 { color: red }\na { color: red }\n"));
}
#endif

// The ANSI face name holds 32 bytes and never half a character; the wide one is made from the
// whole font name and keeps its first 32 units.
TEST_F(CodePage932, FaceNamesAreCutByCharacters) {
  std::string sixteen;  // 16 katakana a, 32 bytes
  std::u16string sixteenUnits;
  for (int i = 0; i < 16; ++i) {
    sixteen += "\x83\x41";
    sixteenUnits += u'\u30A2';
  }
  const std::string fifteenEscaped = [] {
    std::string out;
    for (int i = 0; i < 15; ++i) out += "\\x83A";
    return out;
  }();
  const std::string sixteenWide = printableUnits(sixteenUnits);
  // 32 bytes exactly fill the field.
  EXPECT_EQ("p face=" + fifteenEscaped + "\\x83A wface=" + sixteenWide,
            importSummary(("p { font-family: " + sixteen + " }").c_str()));
  // One byte more in front: the 32nd byte would be a lead byte, so the cut falls before it
  // and 31 bytes remain; the wide name keeps all 17 characters.
  EXPECT_EQ("p face=x" + fifteenEscaped + " wface=x" + sixteenWide,
            importSummary(("p { font-family: x" + sixteen + " }").c_str()));
  // 40 characters: 16 in the ANSI name, 32 in the wide one.
  std::string forty;
  std::u16string thirtyTwoUnits;
  for (int i = 0; i < 40; ++i) forty += "\x83\x41";
  for (int i = 0; i < 32; ++i) thirtyTwoUnits += u'\u30A2';
  EXPECT_EQ("p face=" + fifteenEscaped + "\\x83A wface=" + printableUnits(thirtyTwoUnits),
            importSummary(("p { font-family: " + forty + " }").c_str()));
}

// What the host stores comes back as it was: names and faces with the four awkward second
// bytes are exported whole, and importing that text gives the same names and faces again.
TEST_F(CodePage932, NamesAndFacesSurviveTheRoundTrip) {
  using test::DocumentBuilder;
  using test::TestRecord;
  const std::u16string names[] = {u"\u8868", u"p.\u30DC", u"\u30DE\u30A1", u"\uFF2D\uFF33"};
  DocumentBuilder builder;
  for (const auto& name : names) {
    builder.add(
        TestRecord::paragraph(name).face("\x82\x6c\x82\x72 \x95\x5c\x83\x7b\x83\x7d\x83\x40"));
  }
  const std::string text = exportedText(builder);
  EXPECT_NE(std::string::npos, text.find("\x95\x5c {")) << hexEscaped(text);
  EXPECT_NE(std::string::npos, text.find("p.\x83\x7b {")) << hexEscaped(text);
  EXPECT_NE(std::string::npos, text.find("\x83\x7d\x83\x40 {")) << hexEscaped(text);
  EXPECT_NE(std::string::npos,
            text.find("font-family: '\x82\x6c\x82\x72 \x95\x5c\x83\x7b\x83\x7d\x83\x40';"))
      << hexEscaped(text);

  const std::string face =
      " face=\\x82l\\x82r \\x95\\\\x83{\\x83}\\x83@ "
      "wface=\\uFF2D\\uFF33 \\u8868\\u30DC\\u30DE\\u30A1";
  EXPECT_EQ("\\u8868" + face + "\np.\\u30DC" + face + "\n\\u30DE\\u30A1" + face +
                "\n\\uFF2D\\uFF33" + face,
            importSummary(text.c_str()));
}

// A face name the host cut at 32 bytes between the two bytes of a character is written up to
// its last whole character; the lead byte would take the closing apostrophe along.
TEST_F(CodePage932, AFaceNameEndingInALeadByteLosesIt) {
  std::string face = "x";
  for (int i = 0; i < 15; ++i) face += "\x83\x41";
  const std::string text = exportedText(
      test::DocumentBuilder().add(test::TestRecord::paragraph(u"p").face(face + "\x83")));
  EXPECT_NE(std::string::npos, text.find("font-family: '" + face + "';\r\n")) << hexEscaped(text);
}

// The single-byte code page reads as before, except that a value keeps its accented letters.
// Plain ASCII names and font names in either code page: a face of more than 32 bytes keeps its
// first 32 in both fields, one of fewer keeps its terminator, and a name is its text.
void expectPlainNamesAndFaces() {
  const struct {
    const char* css;
    const char* expected;
  } kCases[] = {
      {"h1.x-y_z[lang=en] { font-family: 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn', serif }",
       "h1.x-y_z[lang=en] face=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef wface=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"},
      {"p { font-family: ABCDEFGHIJKLMNOPQRSTUVWXYZabcde }",
       "p face=ABCDEFGHIJKLMNOPQRSTUVWXYZabcde wface=ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},
      {"p { font-family: ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef }",
       "p face=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef wface=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"},
      {"p { font-family: monospace } a { font-family: x }",
       "p face=Courier New wface=Courier New\na face=x wface=x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, importSummary(c.css));
  }
}

TEST_F(CodePage1252, PlainNamesAndFaces) { expectPlainNamesAndFaces(); }
TEST_F(CodePage932, PlainNamesAndFaces) { expectPlainNamesAndFaces(); }

TEST_F(CodePage1252, AccentedLettersStayInValues) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> text;
    const char* expected;
  } kCases[] = {
      // 0xF6 is the o with two dots.
      {"ANSI",
       {'p', '{', 'f', 'o', 'n', 't', '-',  'f', 'a', 'm', 'i',
        'l', 'y', ':', 'S', 'c', 'h', 0xF6, 'n', '}', 0},
       "p face=Sch\\xF6n wface=Sch\\u00F6n"},
      {"UTF-16", utf16Bytes(u"p{font-family:Sch\u00F6n}", false),
       "p face=Sch\\xF6n wface=Sch\\u00F6n"},
      // A colour with such a byte is checked as written and is no colour.
      {"colour", {'p', '{', 'c', 'o', 'l', 'o', 'r', ':', 'r', 0xE9, 'd', '}', 0}, "p"},
      // A kanji has no byte in 1252: it becomes the default character, as always.
      {"default character", utf16Bytes(u"p.\u8868{color:red}", false), "p.? color=0000FF"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, importSummary(c.text.data()));
  }
}

// A character of a page: its bytes and its unit.
struct PageChar {
  const char* bytes;
  char16_t unit;
};

// The characters each double-byte page has for the awkward second bytes, by the page's own
// conversions; bytes null where no trail byte of the page is that byte (949 pairs only letters
// and bytes from 0x81 up). letter has an upper-case letter for its second byte.
const struct DoubleBytePage {
  unsigned codePage;
  PageChar openingBrace, closingBrace, at, backslash, letter;
  char16_t bestFit;         // a character the page lacks but has a look-alike for
  PageChar bestFitBecomes;  // that look-alike
  char16_t lacking;         // a character with no look-alike: the default character "?"
}
// clang-format off
kDoubleBytePages[] = {
    {932, {"\x83\x7B", u'\u30DC'}, {"\x83\x7D", u'\u30DE'}, {"\x83\x40", u'\u30A1'},
     {"\x95\x5C", u'\u8868'}, {"\x83\x41", u'\u30A2'}, u'\u00E9', {"e", u'e'}, u'\u0E01'},
    {936, {"\x81\x7B", u'\u4E84'}, {"\x81\x7D", u'\u4E87'}, {"\x81\x40", u'\u4E02'},
     {"\x81\x5C", u'\u4E57'}, {"\x81\x41", u'\u4E04'}, u'\u0100', {"\xA8\xA1", u'\u0101'},
     u'\u0E01'},
    {949, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {"\x81\x41", u'\uAC02'},
     u'\u00C0', {"A", u'A'}, u'\u0E01'},
    {950, {"\xA4\x7B", u'\u5EFE'}, {"\xA4\x7D", u'\u5F13'}, {"\xA4\x40", u'\u4E00'},
     {"\xA4\x5C", u'\u4E48'}, {"\xA4\x41", u'\u4E59'}, u'\u00E9', {"e", u'e'}, u'\u0E01'},
};
// clang-format on

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::u16string repeated(char16_t unit, int times) { return std::u16string(times, unit); }

std::string face(const std::string& bytes, const std::u16string& units) {
  return " face=" + hexEscaped(bytes) + " wface=" + printableUnits(units);
}

// Runs check under each page of the table that can be made the ANSI code page; skips the test
// when none can (on Windows, where the system has one page).
template <typename Page, std::size_t kCount, typename Check>
void underEachPage(const Page (&pages)[kCount], Check check) {
  int pagesRun = 0;
  for (const Page& page : pages) {
    SCOPED_TRACE(page.codePage);
    const ScopedCodePage scope(page.codePage);
    if (!scope.ok()) continue;
    ++pagesRun;
    check(page);
  }
  if (pagesRun == 0) GTEST_SKIP() << "none of these pages is the ANSI code page";
}

TEST(CodePageFamilies, DoubleBytePages) {
  underEachPage(kDoubleBytePages, [](const DoubleBytePage& page) {
    const struct {
      std::string css;
      std::string expected;
    } kCases[] = {
        // An upper-case letter for a second byte is neither folded nor cut off, in a selector
        // and in a font shorthand.
        {std::string("P.") + page.letter.bytes + " { font: 12pt " + page.letter.bytes + " }",
         "P." + printableUnits({page.letter.unit}) + face(page.letter.bytes, {page.letter.unit})},
        // 32 bytes of characters fill the face name; one byte more in front and the cut falls
        // before the lead byte that would be the 32nd: 31 bytes. The wide name keeps all.
        {"p { font-family: " + repeated(page.letter.bytes, 16) + " }",
         "p" + face(repeated(page.letter.bytes, 16), repeated(page.letter.unit, 16))},
        {"p { font-family: x" + repeated(page.letter.bytes, 16) + " }",
         "p" + face("x" + repeated(page.letter.bytes, 15), u"x" + repeated(page.letter.unit, 16))},
    };
    for (const auto& c : kCases) {
      SCOPED_TRACE(hexEscaped(c.css));
      EXPECT_EQ(c.expected, importSummary(c.css.c_str()));
    }

    // The second bytes that are special characters of CSS, where the page has them.
    if (page.openingBrace.bytes != nullptr) {
      const std::string open = page.openingBrace.bytes;
      const std::string close = page.closingBrace.bytes;
      const std::string at = page.at.bytes;
      const std::string backslash = page.backslash.bytes;
      const struct {
        std::string css;
        std::string expected;
      } kTrailCases[] = {
          {open + close + " h3 { color: red }",
           printableUnits({page.openingBrace.unit, page.closingBrace.unit}) + " h3 color=0000FF"},
          {"h2 { font-family: " + close + "; color: red }",
           "h2" + face(close, {page.closingBrace.unit}) + " color=0000FF"},
          {"p." + at + " { color: red }", "p." + printableUnits({page.at.unit}) + " color=0000FF"},
          {"p." + backslash + " { font-family: " + backslash + open + " }",
           "p." + printableUnits({page.backslash.unit}) +
               face(backslash + open, {page.backslash.unit, page.openingBrace.unit})},
          {"/* " + open + " */ h5 { /* " + close + " */ color: red }", "h5 color=0000FF"},
      };
      for (const auto& c : kTrailCases) {
        SCOPED_TRACE(hexEscaped(c.css));
        EXPECT_EQ(c.expected, importSummary(c.css.c_str()));
      }
    }

    // A character the page lacks becomes its look-alike, or "?" when it has none.
    const std::u16string bestFit{page.bestFit};
    EXPECT_EQ(
        "p." + printableUnits({page.bestFitBecomes.unit}) +
            face(page.bestFitBecomes.bytes, {page.bestFitBecomes.unit}),
        importSummary(
            utf16Bytes(u"p." + bestFit + u" { font-family: " + bestFit + u" }", false).data()));
    const std::u16string lacking{page.lacking};
    EXPECT_EQ("p.?x color=0000FF",
              importSummary(utf16Bytes(u"p." + lacking + u"x { color: red }", false).data()));
  });
}

// Names and faces made of the page's awkward characters are exported whole, and importing
// the text gives them back.
TEST(CodePageFamilies, DoubleBytePagesExportWholeCharacters) {
  underEachPage(kDoubleBytePages, [](const DoubleBytePage& page) {
    std::vector<PageChar> chars = {page.letter};
    for (const PageChar& c : {page.openingBrace, page.closingBrace, page.at, page.backslash}) {
      if (c.bytes != nullptr) chars.push_back(c);
    }
    std::string faceBytes;
    std::u16string faceUnits;
    for (const PageChar& c : chars) {
      faceBytes += c.bytes;
      faceUnits += c.unit;
    }
    test::DocumentBuilder builder;
    for (const PageChar& c : chars) {
      builder.add(
          test::TestRecord::paragraph(u"p." + std::u16string{c.unit, c.unit}).face(faceBytes));
    }
    const std::string text = exportedText(builder);
    std::string expected;
    for (const PageChar& c : chars) {
      EXPECT_NE(std::string::npos, text.find(std::string("p.") + c.bytes + c.bytes + " {"))
          << hexEscaped(text);
      if (!expected.empty()) expected += "\n";
      expected += "p." + printableUnits({c.unit, c.unit}) + face(faceBytes, faceUnits);
    }
    EXPECT_NE(std::string::npos, text.find("font-family: '" + faceBytes + "';"))
        << hexEscaped(text);
    EXPECT_EQ(expected, importSummary(text.c_str()));
  });
}

// Single-byte pages: a letter from 0x80 up (upper-case where the script has cases) is no letter
// to the filter and is never folded; a face name keeps 32 bytes; best fit and default character.
const struct SingleBytePage {
  unsigned codePage;
  PageChar letter;
  char16_t bestFit;
  PageChar bestFitBecomes;
} kSingleBytePages[] = {
    {874, {"\xA1", u'\u0E01'}, u'\uFF21', {"A", u'A'}},
    {1250, {"\xC8", u'\u010C'}, u'\u00C3', {"A", u'A'}},
    {1251, {"\xC6", u'\u0416'}, u'\u0102', {"A", u'A'}},
    {1252, {"\xC6", u'\u00C6'}, u'\u0100', {"A", u'A'}},
    {1253, {"\xC1", u'\u0391'}, u'\u00C3', {"A", u'A'}},
    {1254, {"\xDD", u'\u0130'}, u'\u0102', {"A", u'A'}},
    {1255, {"\xE0", u'\u05D0'}, u'\uFF21', {"A", u'A'}},
    {1256, {"\xC7", u'\u0627'}, u'\uFF21', {"A", u'A'}},
    {1257, {"\xC2", u'\u0100'}, u'\uFF21', {"A", u'A'}},
    {1258, {"\xC3", u'\u0102'}, u'\uFF21', {"A", u'A'}},
};

TEST(CodePageFamilies, SingleBytePages) {
  underEachPage(kSingleBytePages, [](const SingleBytePage& page) {
    const std::string letter = page.letter.bytes;
    EXPECT_EQ("P." + printableUnits({page.letter.unit, u'B'}) +
                  face(letter + "B", {page.letter.unit, u'B'}),
              importSummary(("P." + letter + "B { font: 12pt " + letter + "B }").c_str()));
    // 40 bytes of a face name: the first 32 in both fields.
    EXPECT_EQ("p" + face(repeated(letter, 32), repeated(page.letter.unit, 32)),
              importSummary(("p { font-family: " + repeated(letter, 40) + " }").c_str()));
    // From UTF-16: the page's own letter, a best fit and a character with no look-alike, whose
    // "?" a font name drops as it drops every such byte.
    const std::u16string units{page.letter.unit, page.bestFit, u'\u4E00'};
    EXPECT_EQ(
        "p." + printableUnits({page.letter.unit, page.bestFitBecomes.unit, u'?'}) +
            face(letter + page.bestFitBecomes.bytes, {page.letter.unit, page.bestFitBecomes.unit}),
        importSummary(
            utf16Bytes(u"p." + units + u" { font-family: " + units + u" }", false).data()));
  });
}

}  // namespace
}  // namespace kqcss
