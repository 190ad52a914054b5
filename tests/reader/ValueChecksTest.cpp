// The per-property value check and its length and number tests.
#include "reader/ValueChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "reader/ShiftJis.h"
#include "reader/Vocabulary.h"

namespace kqcss {
namespace {

// Every text of the list gives the expected answer.
void expectAll(bool (*test)(std::string_view), bool expected,
               std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(expected, test(text));
  }
}

TEST(ValueChecksTest, Lengths) {
  expectAll(isLength, true,
            {"1px", "1cm", "1em", "1in", "1mm", "1pt", "1pc", "-.5em", "50%", "1.5pt"});
  expectAll(isLength, false, {"0", "12", "-", ".", "", "5 px", "1ex", "1p", "px", "+1px", "--1px"});
  // Units are compared in lower case only.
  expectAll(isLength, false, {"12PX", "1Pt"});
  // Of every two letters after a number, only the seven units make a length.
  const std::set<std::string> units = {"cm", "em", "in", "mm", "pt", "px", "pc"};
  for (char first = 'a'; first <= 'z'; ++first) {
    for (char second = 'a'; second <= 'z'; ++second) {
      const std::string unit{first, second};
      SCOPED_TRACE(unit);
      EXPECT_EQ(units.count(unit) == 1, isLength("1" + unit));
    }
  }
  // Nothing after the unit or the "%" is examined, and the number is only skipped over.
  expectAll(isLength, true, {"1pxjunk", "1%%", "1.2.3pt", "-px", ".%"});
}

TEST(ValueChecksTest, DigitStringsIntegersNumbers) {
  expectAll(isDigitString, true, {"0123456789", ""});
  expectAll(isDigitString, false, {"12a", "-1", " 1", "1.5"});
  expectAll(isInteger, true, {"5", "-5", "007"});
  expectAll(isInteger, false, {"", "-", "5.5", "--5", "5-", " 5", "5 "});
  expectAll(isNumber, true, {".5", "0.5", "-5", "- 5", "-  .5", " 5", "7."});
  expectAll(isNumber, false, {"", "-", "- ", "0.5.1", "1e3", "5 ", "--5", "+5"});
}

TEST(ValueChecksTest, PropertyTable) {
  const struct {
    std::int16_t property;
    std::string_view value;
    bool expected;
  } kCases[] = {
      {prop::kBackgroundAttachment, "fixed", true},
      {prop::kBackgroundAttachment, "SCROLL", true},
      {prop::kBackgroundAttachment, "local", false},
      {prop::kBackgroundColor, "red", true},
      {prop::kBackgroundColor, "transparent", false},
      {prop::kColor, "#FFF", true},
      {prop::kColor, "#ffff", false},
      {prop::kColor, "RGB(1,2,3)", true},  // lower-cased before the colour test
      {prop::kColor, "rgbjunk", true},
      {prop::kColor, "ButtonFace", true},
      {prop::kColor, "re d", false},
      {prop::kBorderLeftColor, "navy", true},
      {prop::kTextDecorationColor, "#123456", true},
      {prop::kTextDecorationColor, "invert", false},
      {prop::kOutlineColor, "invert", true},
      {prop::kOutlineColor, "Blue", true},
      {prop::kBorderTopStyle, "none", true},
      {prop::kBorderTopStyle, "OUTSET", true},
      {prop::kBorderTopStyle, "inherit", false},
      {prop::kBorderTopStyle, "thin", false},
      {prop::kOutlineStyle, "dotted", true},
      {prop::kBorderRightWidth, "medium", true},
      {prop::kBorderRightWidth, "2PX", true},
      {prop::kBorderRightWidth, "none", false},
      {prop::kOutlineWidth, "thin", true},
      {prop::kOutlineWidth, "hidden", false},
      {prop::kBorderCollapse, "separate", true},
      {prop::kBorderSpacing, "2px", true},
      {prop::kBorderSpacing, "2", false},
      {prop::kTop, "auto", true},
      {prop::kBottom, "-1em", true},
      {prop::kHeight, "auto", true},
      {prop::kWidth, "auto", false},
      {prop::kWidth, "100%", true},
      {prop::kCaptionSide, "bottom", true},
      {prop::kCaptionSide, "left", false},
      {prop::kClear, "both", true},
      {prop::kFloat, "both", false},
      {prop::kDirection, "rtl", true},
      {prop::kDisplay, "BLOCK", true},
      {prop::kDisplay, "none", true},
      {prop::kDisplay, "run-in", true},
      {prop::kDisplay, "table-caption", true},
      {prop::kDisplay, "compact", false},
      {prop::kDisplay, "marker", false},
      {prop::kDisplay, "inline-block", false},
      {prop::kEmptyCells, "hide", true},
      {prop::kFontFamily, "anything at all", true},
      {prop::kFontSize, "large", true},
      {prop::kFontSize, "12", true},
      {prop::kQuotes, "inherit", true},
      {prop::kTextDecoration, "blink", true},
      {prop::kFontStyle, "Italic", true},
      {prop::kFontStyle, "small-caps", false},
      {prop::kFontVariant, "small-caps", true},
      {prop::kFontWeight, "bolder", true},
      {prop::kFontWeight, "light", true},
      {prop::kFontWeight, "900", true},
      {prop::kFontWeight, "450", false},
      {prop::kLetterSpacing, "normal", true},
      {prop::kLineHeight, "1.2", false},
      {prop::kLineHeight, "14pt", true},
      {prop::kWordSpacing, "1px", true},
      {prop::kListStylePosition, "inside", true},
      {prop::kListStyleType, "none", true},
      {prop::kListStyleType, "decimal-leading-zero", true},
      {prop::kListStyleType, "georgian", true},
      {prop::kListStyleType, "hebrew", false},
      {prop::kListStyleType, "hiragana", false},
      {prop::kMarginTop, "0", false},
      {prop::kMarginTop, "12PX", true},
      {prop::kMarginTop, "-.5em", true},
      {prop::kMarginTop, "50%", true},
      {prop::kMarginTop, "5 px", false},
      {prop::kMarginTop, "auto", false},
      {prop::kMarginTop, "10px important", true},
      {prop::kMinWidth, "1in", true},
      {prop::kPaddingLeft, "1pc", true},
      {prop::kTextIndent, "-2em", true},
      {prop::kOpacity, ".5", true},
      {prop::kOpacity, "- 5", true},
      {prop::kOpacity, "0.5.1", false},
      {prop::kOrphans, "3", true},
      {prop::kOrphans, "three", false},
      {prop::kWidows, "-1", false},
      {prop::kOverflow, "scroll", true},
      {prop::kPageBreakBefore, "always", true},
      {prop::kPageBreakInside, "always", false},
      {prop::kPageBreakInside, "avoid", true},
      {prop::kPosition, "relative", true},
      {prop::kTableLayout, "fixed", true},
      {prop::kTextAlign, "justify", true},
      {prop::kTextAlign, "-konq-center", false},
      {prop::kTextTransform, "uppercase", true},
      {prop::kUnicodeBidi, "bidi-override", true},
      {prop::kVerticalAlign, "text-bottom", true},
      {prop::kVerticalAlign, "1px", false},
      {prop::kVisibility, "collapse", true},
      {prop::kWhiteSpace, "nowrap", true},
      {prop::kWhiteSpace, "pre-wrap", false},
      {prop::kZIndex, "-5", true},
      {prop::kZIndex, "AUTO", true},
      {prop::kZIndex, "5.5", false},
      {prop::kZIndex, "-", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(propertyName(c.property)) + ":" + std::string(c.value));
    EXPECT_EQ(c.expected, isValidValue(c.property, c.value, LeadBytes{}));
  }
}

// "inherit" passes only where any value does.
// The lower-case view folds what lowerCaseOf folds, wherever the capital stands in a text, and takes no byte from 0x80 up for a capital (0xC1 holds the bits of "A").
TEST(ValueChecksTest, LoweredTextFoldsAsLowerCaseOf) {
  const LeadBytes singleBytes;
  std::vector<std::string> texts = {
      "", "a", "red", "@[`{", "\xc1\xda\xe1", "\x81\x40Z", std::string(300, 'Q') + "x"};
  // Every length up to two words and a bit, so that a capital stands in a whole word, in the
  // last bytes read again with the word before, and in a text of four to seven bytes.
  for (std::size_t size = 1; size <= 17; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (const char capital : {'A', 'M', 'Z'}) {
        std::string text(size, 'k');
        text[at] = capital;
        texts.push_back(text);
      }
    }
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const LoweredText lowered(text, singleBytes);
    EXPECT_EQ(std::string_view(lowerCaseOf(text)), lowered.view());
    // A text without capitals is its own lower case, not a copy.
    if (std::string_view(lowerCaseOf(text)) == text) {
      EXPECT_EQ(text.data(), lowered.view().data());
    }
  }
  // Under code page 932 a trail byte keeps its case ("A" after 0x83), a lead byte at the very
  // end is a character of its own, and a text without a byte from A to Z is still not copied.
  texts.insert(texts.end(), {"\x83" "A", "Q\x83" "AQ", "AB\x83", "\x83\x40" "px",
                             std::string(50, '\x83') + "AB" + std::string(60, 'Z')});
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const LoweredText lowered(text, test::shiftJisLeads());
    EXPECT_EQ(std::string_view(lowerCaseOf(text, test::shiftJisLeads())), lowered.view());
    if (std::string_view(lowerCaseOf(text)) == text) {
      EXPECT_EQ(text.data(), lowered.view().data());
    }
  }
}

TEST(ValueChecksTest, InheritOnlyWhereAnyValueIs) {
  for (std::int16_t id = 0; id < prop::kCount; ++id) {
    SCOPED_TRACE(propertyName(id));
    const bool anyValue = id == prop::kFontFamily || id == prop::kFontSize || id == prop::kQuotes ||
                          id == prop::kTextDecoration;
    EXPECT_EQ(anyValue, isValidValue(id, "inherit", LeadBytes{}));
    EXPECT_EQ(anyValue, isValidValue(id, "INHERIT", LeadBytes{}));
  }
}

// The shorthands, the properties the host has no use for, and ids outside the table.
TEST(ValueChecksTest, SomePropertiesAcceptNothing) {
  // clang-format off
  const std::int16_t kRefusing[] = {
      prop::kBackground, prop::kBorder, prop::kBorderBottom, prop::kBorderColor,
      prop::kBorderLeft, prop::kBorderRight, prop::kBorderStyle, prop::kBorderTop,
      prop::kBorderWidth, prop::kFont, prop::kListStyle, prop::kMargin, prop::kPadding,
      prop::kBackgroundImage, prop::kBackgroundPosition, prop::kBackgroundRepeat, prop::kClip,
      prop::kContent, prop::kCounterIncrement, prop::kCounterReset, prop::kCursor,
      prop::kFontSizeAdjust, prop::kFontStretch, prop::kListStyleImage, prop::kMarkerOffset,
      prop::kOutline, prop::kPage, prop::kSize, prop::kTextShadow, kUnknownProperty, 103};
  // clang-format on
  const std::string_view kProbes[] = {"red",    "1px",     "auto",          "none",
                                      "solid",  "1",       "url(x.png)",    "repeat",
                                      "center", "pointer", "rect(0,0,0,0)", ""};
  for (std::int16_t id : kRefusing) {
    for (std::string_view value : kProbes) {
      SCOPED_TRACE(std::to_string(id) + ":" + std::string(value));
      EXPECT_FALSE(isValidValue(id, value, LeadBytes{}));
    }
  }
}

}  // namespace
}  // namespace kqcss
