// Style sheets through the three exports under the ANSI code pages 1252 and 932: text in
// UTF-16 or in the code page itself keeps its names and font names whole, and a character of
// two bytes never acts as the ASCII byte its second half happens to be.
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
  auto document = test::documentBlock(builder);
  test::ScopedGlobal css;
  std::int32_t count = 0;
  ASSERT_EQ(KQ_RESULT_OK,
            KQ_Export(document.get(), INVALID_HANDLE_VALUE, css.out(), nullptr, &count));
  const auto bytes = css.contents();
  const std::string text(bytes.begin(), bytes.end());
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
  auto document = test::documentBlock(
      test::DocumentBuilder().add(test::TestRecord::paragraph(u"p").face(face + "\x83")));
  test::ScopedGlobal css;
  std::int32_t count = 0;
  ASSERT_EQ(KQ_RESULT_OK,
            KQ_Export(document.get(), INVALID_HANDLE_VALUE, css.out(), nullptr, &count));
  const auto bytes = css.contents();
  const std::string text(bytes.begin(), bytes.end());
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

}  // namespace
}  // namespace kqcss
