// Deciding a style sheet's encoding and handing it to the filter in one of its two forms.
#include "kqcss/TextEncoding.h"

#include <gtest/gtest.h>

#include <string_view>

#include "kqcss/ToolError.h"
#include "kqcss/Utf.h"

namespace kqcss::tool {
namespace {

// Runs short byte strings through detectEncoding and passes its result, with the same bytes, to
// prepareFilterText, which gives the filter's form of the text or throws a ToolError. Further
// tests cover the words that choose an encoding and the helpers that convert, check and escape
// text for printing. The view returned here points into the caller's text and owns nothing, so
// that text must outlive it.
Bytes bytesOf(std::string_view text) {
  return Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Makes an owning copy, which can be compared with the filter text's bytes. The length comes from
// the view, so zeros inside the text are kept.
ByteVector vectorOf(std::string_view text) {
  Bytes bytes = bytesOf(text);
  return ByteVector(bytes.begin(), bytes.end());
}

TEST(TextEncoding, Detection) {
  using std::literals::operator""sv;
  // The rows fix an order of precedence: the caller's choice, then a byte-order mark, then
  // @charset, then whether the bytes are valid UTF-8. Plain ASCII with none of these counts as
  // ANSI.
  const struct {
    // Rows with zeros inside need the sv suffix; a plain literal would end at its first zero.
    std::string_view text;
    // Utf16 leaves the byte order open: without a mark it follows from which byte of each pair is
    // zero. Utf8 is taken at its word even for a lone 0xE9, which prepareFilterText refuses later.
    EncodingChoice choice;
    TextEncoding expected;
    // Bytes the mark takes at the start: 3 for UTF-8, 2 for UTF-16, 0 where the encoding was found
    // some other way.
    std::size_t markBytes;
  } kCases[] = {
      {"p { color: red }", EncodingChoice::Detect, TextEncoding::Ansi, 0},
      {"\xEF\xBB\xBFp{}", EncodingChoice::Detect, TextEncoding::Utf8, 3},
      {"\xFF\xFEp\0{\0"sv, EncodingChoice::Detect, TextEncoding::Utf16Le, 2},
      {"\xFE\xFF\0p\0{"sv, EncodingChoice::Detect, TextEncoding::Utf16Be, 2},
      {".caf\xC3\xA9{}", EncodingChoice::Detect, TextEncoding::Utf8, 0},
      {".caf\xE9{}", EncodingChoice::Detect, TextEncoding::Ansi, 0},          // not UTF-8
      {".caf\xC3\xA9\xE9{}", EncodingChoice::Detect, TextEncoding::Ansi, 0},  // UTF-8 but once
      {"\xED\xA0\x80", EncodingChoice::Detect, TextEncoding::Ansi, 0},        // a surrogate
      {"\xC0\xAF", EncodingChoice::Detect, TextEncoding::Ansi, 0},            // overlong
      {"@charset \"UTF-8\"; p{}", EncodingChoice::Detect, TextEncoding::Utf8, 0},
      {"@charset \"utf-16\"; p{}", EncodingChoice::Detect, TextEncoding::Utf8, 0},
      {"@charset \"windows-1252\"; .caf\xC3\xA9{}", EncodingChoice::Detect, TextEncoding::Ansi, 0},
      {"@charset 'UTF-8'; .caf\xE9{}", EncodingChoice::Detect, TextEncoding::Ansi, 0},
      {" @charset \"UTF-8\"; .caf\xE9{}", EncodingChoice::Detect, TextEncoding::Ansi, 0},
      {"@\0c\0h\0a\0r\0s\0e\0t\0 \0\"\0x\0\"\0;\0"sv, EncodingChoice::Detect,
       TextEncoding::Utf16Le, 0},
      {"\0@\0c\0h\0a\0r\0s\0e\0t\0 \0\"\0x\0\"\0;"sv, EncodingChoice::Detect,
       TextEncoding::Utf16Be, 0},
      // A byte-order mark outweighs @charset.
      {"\xEF\xBB\xBF@charset \"windows-1252\";", EncodingChoice::Detect, TextEncoding::Utf8, 3},
      // The choice outweighs everything.
      {".caf\xC3\xA9{}", EncodingChoice::Ansi, TextEncoding::Ansi, 0},
      {"\xEF\xBB\xBFp{}", EncodingChoice::Utf8, TextEncoding::Utf8, 3},
      {".caf\xE9{}", EncodingChoice::Utf8, TextEncoding::Utf8, 0},
      {"p\0{\0"sv, EncodingChoice::Utf16, TextEncoding::Utf16Le, 0},
      {"\0p\0{"sv, EncodingChoice::Utf16, TextEncoding::Utf16Be, 0},
      {"\xFE\xFF\0p"sv, EncodingChoice::Utf16, TextEncoding::Utf16Be, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(escapeBytes(c.text));
    DetectedEncoding detected = detectEncoding(bytesOf(c.text), c.choice);
    EXPECT_EQ(c.expected, detected.encoding);
    EXPECT_EQ(c.markBytes, detected.markBytes);
    // Every decision must come with a reason, but its wording is left open.
    EXPECT_FALSE(detected.reason.empty());
  }
}

TEST(TextEncoding, FilterForms) {
  using std::literals::operator""sv;
  const struct {
    // Some literals are split after a hex escape because a following "a" would be read as another
    // hex digit.
    std::string_view text;
    EncodingChoice choice;
    // The complete result, mark and terminator included. The bytes F0 9F 98 80 are U+1F600, which
    // becomes the surrogates D83D DE00, stored low byte first as 3D D8 00 DE. Big-endian text
    // keeps its byte order.
    std::string_view expected;
  } kCases[] = {
      // ANSI: the bytes and a zero byte.
      {"p{}", EncodingChoice::Detect, "p{}\0"sv},
      // UTF-8: little-endian UTF-16 behind its mark, with a zero unit; the UTF-8 mark goes.
      {"\xC3\xA9", EncodingChoice::Detect, "\xFF\xFE\xE9\0\0\0"sv},
      {"\xEF\xBB\xBF" "a", EncodingChoice::Detect, "\xFF\xFE" "a\0\0\0"sv},
      {"\xF0\x9F\x98\x80", EncodingChoice::Detect, "\xFF\xFE\x3D\xD8\x00\xDE\0\0"sv},
      // UTF-16 with its mark passes as it is, with a zero unit.
      {"\xFF\xFE" "a\0"sv, EncodingChoice::Detect, "\xFF\xFE" "a\0\0\0"sv},
      {"\xFE\xFF\0a"sv, EncodingChoice::Detect, "\xFE\xFF\0a\0\0"sv},
      // UTF-16 without one gets the mark of its byte order.
      {"\0a"sv, EncodingChoice::Utf16, "\xFE\xFF\0a\0\0"sv},
      {"a\0"sv, EncodingChoice::Utf16, "\xFF\xFE" "a\0\0\0"sv},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(escapeBytes(c.text));
    FilterText text = prepareFilterText(bytesOf(c.text), detectEncoding(bytesOf(c.text), c.choice));
    EXPECT_EQ(vectorOf(c.expected), text.bytes);
    // The terminator added at the end must not be reported as a zero inside the text.
    EXPECT_TRUE(text.warnings.empty());
  }
}

TEST(TextEncoding, TextNotInItsEncodingIsRefused) {
  ByteVector latin = vectorOf("p{}\n.caf\xE9{}");
  try {
    // The choice has to be forced: left to detection, the lone 0xE9 would make this text ANSI, and
    // nothing would be refused.
    prepareFilterText(latin, detectEncoding(latin, EncodingChoice::Utf8));
    ADD_FAILURE() << "no ToolError";
  } catch (const ToolError& error) {
    EXPECT_EQ(1, error.status());
    EXPECT_EQ("", error.subject());  // the command that read the file names it
    // Offsets count from zero over the whole text, line break included: "p{}", the break and
    // ".caf" fill bytes 0 to 7.
    EXPECT_STREQ("the text is not valid UTF-8: byte 0xE9 at byte 8", error.what());
  }
  // One byte behind the mark is half a UTF-16 unit.
  ByteVector odd = vectorOf("\xFF\xFE" "a");
  EXPECT_THROW(prepareFilterText(odd, detectEncoding(odd, EncodingChoice::Detect)), ToolError);
}

TEST(TextEncoding, ZerosInsideTheTextAreNamed) {
  using std::literals::operator""sv;
  // Without a mark these bytes pass for ANSI, so the warning is what points the user to the right
  // option.
  ByteVector wideWithoutMark = vectorOf("p\0{\0}\0"sv);
  FilterText ansi = prepareFilterText(wideWithoutMark,
                                      detectEncoding(wideWithoutMark, EncodingChoice::Detect));
  // Three zeros give a single warning, which names the first. The assertion also guards the
  // indexing below.
  ASSERT_EQ(1u, ansi.warnings.size());
  EXPECT_NE(std::string::npos, ansi.warnings[0].find("zero byte at byte 1"));
  EXPECT_NE(std::string::npos, ansi.warnings[0].find("--encoding utf-16"));

  ByteVector utf8 = vectorOf("\xC3\xA9\0p{}"sv);
  FilterText wide = prepareFilterText(utf8, detectEncoding(utf8, EncodingChoice::Detect));
  ASSERT_EQ(1u, wide.warnings.size());
  // The offset counts bytes of the source, not units of the converted text: the first character
  // takes two bytes but only one unit, so a unit index would be 1.
  EXPECT_NE(std::string::npos, wide.warnings[0].find("zero character at byte 2"));
}

TEST(TextEncoding, ChoiceWords) {
  EXPECT_EQ(EncodingChoice::Ansi, parseEncodingChoice("ANSI"));
  EXPECT_EQ(EncodingChoice::Utf8, parseEncodingChoice("utf-8"));
  EXPECT_EQ(EncodingChoice::Utf8, parseEncodingChoice("UTF8"));
  EXPECT_EQ(EncodingChoice::Utf16, parseEncodingChoice("utf-16"));
  // An unknown or empty word gives no value instead of falling back to detection, so the caller
  // has to check.
  EXPECT_FALSE(parseEncodingChoice("latin1"));
  EXPECT_FALSE(parseEncodingChoice(""));
}

TEST(Utf, ConversionsForPrinting) {
  std::u16string lone = u"x";
  // Added by hand because a universal character name in a literal may not name a surrogate.
  // Printing turns the lone one into U+FFFD.
  lone.push_back(static_cast<char16_t>(0xDC00));
  EXPECT_EQ("x\xEF\xBF\xBD", utf16ToUtf8(lone));
  EXPECT_EQ("\xF0\x9F\x98\x80", utf16ToUtf8(u"\U0001F600"));
  // The length is given because of the zero byte. Backslashes are doubled here, which
  // escapeControls does not do.
  EXPECT_EQ("a\\x00\\xE9\\\\", escapeBytes(std::string_view("a\0\xE9\\", 4)));
  Utf8Check check = checkUtf8(bytesOf("ok \xE2\x82"));  // cut in the middle of a character
  EXPECT_FALSE(check.valid);
  // The error is placed where the incomplete character starts, at byte 3, not at byte 5 where the
  // bytes run out.
  EXPECT_EQ(3u, check.errorOffset);
}

// What a terminal would act on is escaped; the characters of a name in any script stay.
TEST(Utf, ControlsAreEscapedForATerminal) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } kCases[] = {
      {"plain h1.note", "plain h1.note"},
      {"caf\xC3\xA9 \xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97 \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97 \xF0\x9F\x98\x80"},
      {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},               // set the window title
      {"\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H"},                      // clear the screen
      {"a\tb\nc\rd\x7F", "a\\x09b\\x0Ac\\x0Dd\\x7F"},
      {"\xC2\x9B" "31m \xC2\x9D" "0;t \xC2\x85", "\\u009B31m \\u009D0;t \\u0085"},  // C1 in UTF-8
      {"\x9B" "31m", "\\x9B31m"},                                  // a raw C1 byte, no UTF-8
      {"C:\\dir\\file.css", "C:\\dir\\file.css"},
      {std::string_view("nul\0", 4), "nul\\x00"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.shown, escapeControls(c.text)) << c.text;
}

}  // namespace
}  // namespace kqcss::tool
