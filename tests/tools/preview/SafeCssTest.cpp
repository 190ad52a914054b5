// The preview's CSS: which values reach the page's style sheet, and in what form.
#include "kqcss/preview/SafeCss.h"

#include <gtest/gtest.h>

#include <regex>

namespace kqcss::tool {
namespace {

// Pins down how the CSS of a sheet is sorted, rebuilt and compared before the preview uses it.
// safeCssValue gives back a newly built value or nothing; three tests cover the form it builds,
// what it refuses, and a pattern that no accepted string may match. isSampleProperty chooses the
// properties to draw and longhandsOf splits shorthands, leaving the text of each part as written.
// comparableValue brings spellings that mean the same to one form, so that two sides can be
// compared.
TEST(SafeCssValue, RebuildsWhatTheSamplesNeed) {
  const struct {
    const char* value;
    // The blank after a hex escape ends it and is no part of the text: in "a\22 b" it keeps the b
    // from being read as a digit of \22b. That is why the last case has four blanks after \28, one
    // to end the escape and three of its own.
    const char* expected;
  } kCases[] = {
      {"Georgia, serif", "Georgia,serif"},
      {"'Trebuchet MS',  sans-serif", "\"Trebuchet MS\",sans-serif"},
      {"bold 18pt/1.4 'A'", "bold 18pt/1.4 \"A\""},
      {"12PT 0 -6.5px .5EM", "12pt 0 -6.5px .5em"},
      {"50%", "50%"},
      {"#CC9900", "#cc9900"},
      {"rgb( 255 , 250,220 )", "rgb(255,250,220)"},
      {"rgba(0, 0, 0, .5)", "rgba(0,0,0,.5)"},
      {"hsl(120deg 50% 50% / 0.5)", "hsl(120deg 50% 50%/0.5)"},
      {"2pt solid #c90", "2pt solid #c90"},
      // Strings are read as a browser reads them and rebuilt with hex escapes.
      {"\"</style>\"", "\"\\3C \\2F style\\3E \""},
      {"'\\3c script\\3e x'", "\"\\3C script\\3E x\""},
      {"'a\\\"b'", "\"a\\22 b\""},
      {"'var(--x)'", "\"var\\28 --x\\29 \""},
      {"'Caf\xC3\xA9'", "\"Caf\\E9 \""},
      {"'\\0 x'", "\"\\FFFD x\""},
      {"'--theme(   a'", "\"--theme\\28    a\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    std::optional<std::string> safe = safeCssValue(c.value);
    // ASSERT ends the test here, as reading an empty optional below would be undefined.
    ASSERT_TRUE(safe.has_value());
    EXPECT_EQ(c.expected, *safe);
  }
}

TEST(SafeCssValue, RefusesWhatCouldLoadRunOrBreakOut) {
  // One bad part refuses the whole value: rgb(1,2,3) does not save the url(x) after it. Some
  // entries differ little from accepted ones: café passes only inside quotes, and #12345 has a
  // number of digits no hex colour has.
  const char* const kRefused[] = {
      "url(x.png)",
      "URL( 'javascript:alert(1)' )",
      "expression(alert(1))",
      "red; } body { color: blue",
      "red</style><script>alert(1)</script>",
      "@import 'x.css'",
      "\\41 bc",
      "var(--x)",
      "calc(1px + 2px)",
      "rgb(url(x))",
      "rgb(1,2,3) url(x)",
      "#ggg",
      "#12345",
      "#abcx",
      "'unclosed",
      "'a\nb'",
      "a:b",
      ", a",
      "a,",
      "",
      "   ",
      "\xC3",
      "caf\xC3\xA9",
  };
  for (const char* value : kRefused) {
    SCOPED_TRACE(value);
    // The streamed operand is evaluated only when the check fails, which is when the optional
    // holds a value to print.
    EXPECT_FALSE(safeCssValue(value).has_value()) << *safeCssValue(value);
  }
}

// Whatever a sheet writes, an accepted value holds nothing that ends a declaration, a rule or the
// style element, and its only backslashes start hex escapes.
TEST(SafeCssValue, AcceptedValuesHoldNoMarkupOrPunctuation) {
  // All of these are quoted strings, so they must be accepted and made harmless by escaping, not
  // refused. A backslash before a line break continues the string, unlike the bare line break in
  // the refused list.
  const char* const kHostile[] = {
      "'</style><script>alert(1)</script>'",
      "\"x\\\"; } body { background: url(y) }\"",
      "'\\7d \\7b \\3b \\40 import'",
      "'\\'; color: red'",
      "'a\\\nb'",
      "\"\\\\\"",
      "'<!-- -->'",
      "'\xE2\x80\xA8'",
      "'\\110000'",
      "'\\d800'",
  };
  // The last alternative finds a backslash that does not start one to six upper-case hex digits
  // and a blank: "\22 b" passes, "\22b" does not.
  const std::regex unsafe("[<>@{};:']|/\\*|url\\(|\\\\(?![0-9A-F]{1,6} )");
  for (const char* value : kHostile) {
    SCOPED_TRACE(value);
    std::optional<std::string> safe = safeCssValue(value);
    ASSERT_TRUE(safe.has_value());
    EXPECT_FALSE(std::regex_search(*safe, unsafe)) << *safe;
    EXPECT_EQ('"', safe->front());
    EXPECT_EQ('"', safe->back());
    // Between the outer quotes a quote may stand only as \22, or the string would end early.
    EXPECT_EQ(std::string::npos, safe->substr(1, safe->size() - 2).find('"')) << *safe;
  }
}

TEST(SampleProperties, DrawTextAndBoxNotLayout) {
  for (const char* property :
       {"color", "background-color", "font", "font-family", "margin", "margin-left", "padding-top",
        "border-left", "text-align", "text-indent", "line-height", "list-style"}) {
    EXPECT_TRUE(isSampleProperty(property)) << property;
  }
  // Names are matched exactly, so "Color" fails; readSheetRules hands out property names in lower
  // case.
  for (const char* property : {"display", "position", "float", "top", "width", "height", "z-index",
                               "background-image", "content", "cursor", "colour", "Color"}) {
    EXPECT_FALSE(isSampleProperty(property)) << property;
  }
}

std::string dump(const std::vector<std::pair<std::string, std::string>>& longhands) {
  std::string text;
  // The order of the pairs is part of the expected text.
  for (const auto& [property, value] : longhands) text += property + "=" + value + ";";
  return text;
}

TEST(Longhands, OfTheShorthandsThatTheExportWritesOrTheSheetsUse) {
  // Missing sides are filled as CSS does: in "1pt 2pt 3pt" the left side takes the 2pt of the
  // right. What cannot be split, such as five margins or "font: caption", comes back whole under
  // its own name, and font yields only the parts that were written.
  const struct {
    const char* property;
    const char* value;
    const char* expected;
  } kCases[] = {
      {"margin", "1pt", "margin-top=1pt;margin-right=1pt;margin-bottom=1pt;margin-left=1pt;"},
      {"margin", "1pt 2pt", "margin-top=1pt;margin-right=2pt;margin-bottom=1pt;margin-left=2pt;"},
      {"padding", "1pt 2pt 3pt",
       "padding-top=1pt;padding-right=2pt;padding-bottom=3pt;padding-left=2pt;"},
      {"margin", "12pt 0pt 6pt 28.35pt",
       "margin-top=12pt;margin-right=0pt;margin-bottom=6pt;margin-left=28.35pt;"},
      {"border-color", "black",
       "border-top-color=black;border-right-color=black;border-bottom-color=black;"
       "border-left-color=black;"},
      {"margin", "1 2 3 4 5", "margin=1 2 3 4 5;"},
      {"font", "italic bold 12pt/1.5 'A B', serif",
       "font-style=italic;font-weight=bold;font-size=12pt;line-height=1.5;font-family='A B', "
       "serif;"},
      {"font", "18pt Arial", "font-size=18pt;font-family=Arial;"},
      {"font", "caption", "font=caption;"},
      {"list-style", "square inside", "list-style-type=square;list-style-position=inside;"},
      {"color", "red", "color=red;"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.property) + ": " + c.value);
    EXPECT_EQ(c.expected, dump(longhandsOf(c.property, c.value)));
  }
}

TEST(ComparableValue, ReadsAlikeWhatABrowserReadsAlike) {
  EXPECT_EQ(comparableValue("'Trebuchet MS',  sans-serif"),
            comparableValue("\"Trebuchet MS\", sans-serif"));
  EXPECT_EQ(comparableValue("#FFFADC"), comparableValue("#fffadc"));
  EXPECT_EQ(comparableValue("underline "), comparableValue("underline"));
  // 1cm is about 28.35pt, so these two lengths do differ.
  EXPECT_NE(comparableValue("1cm"), comparableValue("28.3pt"));
  EXPECT_NE(comparableValue("'Georgia', serif"), comparableValue("'Georgia'"));
}

}  // namespace
}  // namespace kqcss::tool
