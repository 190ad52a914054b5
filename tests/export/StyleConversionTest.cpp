// Style records to rules: every declaration row in its order, the frame and decoration texts.
#include "export/StyleConversion.h"

#include <gtest/gtest.h>

#include <string>

#include "host/Result.h"
#include "reader/Vocabulary.h"
#include "support/DocumentBuilder.h"
#include "export/StyleNames.h"
#include "values/Lengths.h"

namespace kqcss {
namespace {

using test::TestRecord;

// The declarations as the export hands them on, "name=value" joined by ";".
class DumpedDeclarations final : public DeclarationSink {
 public:
  // The separator goes in front of a declaration and depends on any, not on the length of text, so
  // the first one gets none and the text never ends in ";". Calls are appended in the order they
  // arrive, which is what lets the tests check the order of the rows.
  void declare(std::int16_t property, std::string_view value) override {
    if (any) text += ';';
    any = true;
    text += std::string(propertyName(property)) + "=" + std::string(value);
  }
  std::string text;
  // Set by the first declare() and not reset, so a sink serves one record only; converted() makes
  // a new one for each call and returns "" while this is still false.
  bool any = false;
};

// The rule the export writes for a reduced record, as "[1:selector]{name=value;...}", the way
// the sheet dumps of the other tests show a rule; "" when the record declares nothing, for
// which the export writes no rule.
std::string converted(const TestRecord& record) {
  std::vector<std::uint8_t> bytes = record.bytes();
  const StyleRecord style(bytes.data(), bytes.size());
  SelectorTexts texts;
  const std::string selector(texts.textOf(style));
  DumpedDeclarations declarations;
  // Being the body style is decided from the record's name and passed in beside the record; it is
  // what makes the margin and text-indent rows disappear for "Body" further down.
  convertDeclarations(style, SelectorTexts::isBody(style), declarations);
  return declarations.any ? "[1:" + selector + "]{" + declarations.text + "}" : "";
}

TEST(ConvertStyle, AParagraphStyleWritesEveryRowInOrder) {
  TestRecord r = TestRecord::paragraph(u"Full").face("Times New Roman");
  // The two high bits carry the alignment: 0x8000 alone gives center here, 0xC000 below gives
  // justify, and neither gives left. The five low bits give the page-break rows and the
  // widows/orphans pairs. With both pairs asked for, both are written, 2 before 4, so the later
  // pair is the one that counts in CSS.
  r.head.paraFlags = 0x8000 | 0x1 | 0x8 | 0x10 | 0x20 | 0x80;
  // The four margin fields are set in the order the margin value lists them: top, right, bottom,
  // left. Each is in twips, twenty to a point, so 240 gives 12pt and 567 gives 28.35pt.
  r.head.spaceBefore = 240;
  r.head.rightIndent = 0;
  r.head.spaceAfter = 120;
  r.head.leftIndent = 567;
  r.head.firstIndent = 360;
  // The top bit makes the other fifteen a height in twips: 240 / 20 = 12pt. Without that bit the
  // number is a percentage, as 150 is further down.
  r.head.lineSpacing = 0x8000 | 240;
  // The low four bits ask for a frame on all four sides, so one width and one padding are enough;
  // 0x40 makes the line double.
  r.head.frameFlags = 0x4F;
  // Widths come out in pixels at fifteen twips each, so 15 is 1px, while the distance is written
  // in points: 40 / 20 = 2pt.
  r.head.frameWidth = 15;
  r.head.frameDistance = 40;
  // The size is written with its sign turned over: -250 becomes 250 / 20 = 12.5pt.
  r.head.fontSize = -250;
  r.head.fontWeight = 700;
  r.head.italic = 1;
  r.head.underline = 1;
  r.head.strikeOut = 1;
  // Red is in the lowest byte and blue in the third, the reverse of the written order, so
  // 0x00FF0000 is #0000FF and 0x00336699 is #996633.
  r.head.textColor = 0x00FF0000;
  r.head.backColor = 0x00336699;
  EXPECT_EQ(
      "[1:Full]{text-align=center;page-break-inside=avoid;page-break-after=avoid;"
      "page-break-before=always;widows=2;orphans=2;widows=4;orphans=4;"
      "margin=12pt 0pt 6pt 28.35pt;text-indent=18pt;line-height=12pt;border-color=black;"
      "border-style=double;border-width=1px;padding=2pt;font-family=Times New Roman;"
      "font-size=12.5pt;font-weight=bold;font-style=italic;"
      "text-decoration=underline line-through;color=#0000FF;background-color=#996633}",
      converted(r));

  // A list replaces the first-line indent by the two list rows, after the frame.
  r.head.listType = 3;
  // Beside a list the first-line indent is not written as a length; only its sign matters, and a
  // negative one puts the marker outside. The record is otherwise the one from above, so fields
  // not assigned again keep their rows.
  r.head.firstIndent = -360;
  r.head.paraFlags = 0xC000;
  r.head.frameFlags = 0;
  r.head.lineSpacing = 150;
  EXPECT_EQ(
      "[1:Full]{text-align=justify;margin=12pt 0pt 6pt 28.35pt;line-height=150%;"
      "list-style-type=decimal;list-style-position=outside;font-family=Times New Roman;"
      "font-size=12.5pt;font-weight=bold;font-style=italic;"
      "text-decoration=underline line-through;color=#0000FF;background-color=#996633}",
      converted(r));
}

// Alignment, margin, first-line indent and font style are written for a paragraph style even when
// nothing was set; the remaining rows wait for a value.
TEST(ConvertStyle, AFreshParagraphStyleStillGetsItsAlwaysRows) {
  EXPECT_EQ("[1:p]{text-align=left;margin=0pt 0pt 0pt 0pt;text-indent=0pt;font-style=normal}",
            converted(TestRecord::paragraph(u"p")));
  // A text colour reset by the parent comparison is black for a paragraph style.
  TestRecord reset = TestRecord::paragraph(u"p");
  reset.head.textColor = 0;
  // This marker for "no background" suppresses the row, whereas a zero text colour is a real
  // colour here and is written as black.
  reset.head.backColor = kBackColorNone;
  EXPECT_EQ(
      "[1:p]{text-align=left;margin=0pt 0pt 0pt 0pt;text-indent=0pt;font-style=normal;"
      "color=#000000}",
      converted(reset));
  // The body style has no margin and no first-line indent.
  TestRecord body = TestRecord::paragraph(u"Body");
  // Both values are nonzero, so the missing margin and text-indent rows come from the name and not
  // from empty fields.
  body.head.spaceBefore = 240;
  body.head.firstIndent = 100;
  EXPECT_EQ("[1:Body]{text-align=left;font-style=normal}", converted(body));
}

// For a character style a row needs its attribute flag first and a usable value second. With no
// flags at all nothing is written, even though size and italic hold values. With the size flag
// alone the italic value is ignored. A flag with an empty value differs by row: italic gives
// normal and underline gives none, but size, colours and face name give no row. Only a weight of
// exactly 700 is bold; 600 and 800 are normal.
TEST(ConvertStyle, CharacterStylesWriteWhatTheirFlagsSet) {
  const struct {
    std::uint32_t flags;
    void (*set)(StyleRecordHead&);
    const char* expected;
  } kCases[] = {
      {0,
       [](StyleRecordHead& h) {
         h.fontSize = -240;
         h.italic = 1;
       },
       ""},
      {attr::kFontSize,
       [](StyleRecordHead& h) {
         h.fontSize = -240;
         h.italic = 1;
       },
       "[1:c]{font-size=12pt}"},
      {attr::kFontSize, [](StyleRecordHead& h) { h.fontSize = 250; }, "[1:c]{font-size=-12.5pt}"},
      {attr::kFontSize, [](StyleRecordHead&) {}, ""},
      {attr::kItalic, [](StyleRecordHead&) {}, "[1:c]{font-style=normal}"},
      {attr::kFontWeight, [](StyleRecordHead& h) { h.fontWeight = 600; },
       "[1:c]{font-weight=normal}"},
      {attr::kFontWeight, [](StyleRecordHead& h) { h.fontWeight = 800; },
       "[1:c]{font-weight=normal}"},
      {attr::kFontWeight, [](StyleRecordHead& h) { h.fontWeight = 700; },
       "[1:c]{font-weight=bold}"},
      {attr::kUnderline, [](StyleRecordHead&) {}, "[1:c]{text-decoration=none}"},
      {attr::kUnderline, [](StyleRecordHead& h) { h.underline = 1; },
       "[1:c]{text-decoration=underline }"},
      {attr::kTextColor, [](StyleRecordHead&) {}, ""},  // 0x40000000: no colour
      {attr::kTextColor, [](StyleRecordHead& h) { h.textColor = 0xFF000080; },
       "[1:c]{color=#800000}"},
      {attr::kBackColor, [](StyleRecordHead&) {}, ""},  // 0x50000000: no background
      {attr::kBackColor, [](StyleRecordHead& h) { h.backColor = kBackColorNone; }, ""},
      {attr::kBackColor, [](StyleRecordHead& h) { h.backColor = 0x00FFFFFF; },
       "[1:c]{background-color=#FFFFFF}"},
      {attr::kFaceName, [](StyleRecordHead&) {}, ""},  // no face name stored
      // Set flags without values still count: some flag is set, so the rows are looked at.
      {attr::kFaceName | attr::kItalic, [](StyleRecordHead&) {}, "[1:c]{font-style=normal}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    TestRecord r = TestRecord::character(u"c");
    c.set(r.head);
    // The flags are assigned last and replace whatever the record held, so each case runs with
    // exactly the flags in its table row.
    r.head.attrFlags = c.flags;
    EXPECT_EQ(c.expected, converted(r));
  }
}

TEST(ConvertStyle, SignedFieldsAtTheEndsOfTheirRange) {
  TestRecord r = TestRecord::paragraph(u"p");
  r.head.spaceBefore = -283;
  r.head.rightIndent = 1;
  r.head.spaceAfter = -32768;
  r.head.leftIndent = 32767;
  // The bullet byte still picks the marker, 0xB7 being a disc, and the first-line indent of -1 is
  // already enough to place it outside.
  r.head.listType = 0;  // no code of its own: a bullet list
  r.head.bullet = 0xB7;
  r.head.firstIndent = -1;
  // 0xA names the right and bottom sides, so top and left are zero and all four values must be
  // written. The width 65535 / 15 gives 4369px; read as signed it would be negative.
  r.head.frameFlags = 0xA;
  r.head.frameWidth = 65535;  // read as unsigned
  r.head.frameDistance = 3;
  // Turning the sign of -32768 over gives 32768, which no longer fits sixteen bits; the expected
  // 1638.4pt therefore requires wider arithmetic.
  r.head.fontSize = -32768;
  r.head.fontWeight = -700;
  r.head.italic = 2;
  r.head.underline = 0xFF;
  r.head.textColor = 0xAB123456;  // only the low three bytes are a colour
  // The markers for an absent background are whole values, so one extra bit makes this a colour
  // again, and its low three bytes give #010000.
  r.head.backColor = kBackColorNotSet | 1;
  EXPECT_EQ(
      "[1:p]{text-align=left;margin=-14.15pt 0.05pt -1638.4pt 1638.35pt;border-color=black;"
      "border-style=solid;border-width=0px 4369px 4369px 0px;padding=0pt 0.15pt 0.15pt 0pt;"
      "list-style-type=disc;list-style-position=outside;font-size=1638.4pt;"
      "font-weight=normal;font-style=italic;text-decoration=underline ;color=#563412;"
      "background-color=#010000}",
      converted(r));
  r.head.fontSize = 32767;
  r.head.fontWeight = 700;
  r.head.italic = 0;
  r.head.underline = 0;
  // Without sides the border and padding rows go, although width and distance are still set.
  r.head.frameFlags = 0;
  EXPECT_EQ(
      "[1:p]{text-align=left;margin=-14.15pt 0.05pt -1638.4pt 1638.35pt;"
      "list-style-type=disc;list-style-position=outside;font-size=-1638.35pt;"
      "font-weight=bold;font-style=normal;color=#563412;background-color=#010000}",
      converted(r));
}

// Lengths are written as %g writes twips / 20 with six digits, whatever way the export finds
// the text: every value a 16-bit field can hold.
TEST(ConvertStyle, EveryTwipsValueIsWrittenAsItsPoints) {
  TestRecord r = TestRecord::paragraph(u"p");
  // The counter is wider than the field so that it can reach 32768 and end the loop; a 16-bit
  // counter could not get past 32767.
  for (std::int32_t twips = -32768; twips <= 32767; ++twips) {
    r.head.spaceBefore = static_cast<std::int16_t>(twips);
    // The text runs from "margin=" to the start of the next length, so the whole number is matched
    // and not just its first digits. Six digits suffice: the longest values, such as 1638.35, have
    // no more.
    std::string expected = "margin=" + formatNumber(twips / 20.0) + "pt 0pt";
    std::string text = converted(r);
    if (text.find(expected) == std::string::npos) {
      ADD_FAILURE() << twips << " gives " << text;
      // One failure is enough; a general error would otherwise be reported up to 65536 times.
      break;
    }
  }
}

TEST(ConvertStyle, FaceNamesAreWrittenAsStoredUpToThirtyTwoBytes) {
  // Thirty-two characters fill the field and leave no room for a zero byte, so the reading must
  // stop by size. An X at the end of the family would show that it ran on.
  TestRecord r = TestRecord::character(u"c").face(std::string(32, 'W'));
  r.head.reserved60[0] = 'X';  // directly behind a full face name
  EXPECT_EQ("[1:c]{font-family=" + std::string(32, 'W') + "}", converted(r));
}

// The sheet keeps a value without one enclosing pair of quotes; a face name with a quote at one
// end only is no quoted name and is written as stored.
TEST(ConvertStyle, FaceNamesLoseQuotesOnlyWhenBothEndsHaveOne) {
  // The two ends need not hold the same kind of quote, and a lone quote counts as both ends. What
  // is then left is empty, but the row is still written, unlike for a record with no face name
  // stored.
  const struct {
    const char* face;
    const char* expected;
  } kCases[] = {
      {"Arial'", "Arial'"},       {"\"Arial", "\"Arial"},  {"'Arial'", "Arial"},
      {"\"Arial'", "Arial"},     {"'", ""},                {"''", ""},
      {"It's Mono", "It's Mono"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.face);
    const TestRecord r = TestRecord::character(u"c").face(c.face);
    EXPECT_EQ(std::string("[1:c]{font-family=") + c.expected + "}", converted(r));
  }
}

TEST(ConvertStyle, LineHeightsAndLists) {
  // List type 1 is no list and keeps the text-indent row. Types 3 to 7 have their own numbering
  // and ignore the bullet byte, as the 0x6F beside type 7 shows. Types 0, 2 and 9 take the marker
  // from the byte: 0x6F, the letter o, is a circle, 0x7F a square, and 0xB7 or zero a disc. A line
  // spacing of zero writes no line-height, but 0x8000 does.
  const struct {
    std::uint16_t lineSpacing;
    std::uint16_t listType;
    std::uint8_t bullet;
    std::int16_t firstIndent;
    const char* expected;  // the declarations between margin and font-style
  } kCases[] = {
      {0x8000 | 240, 1, 0, 0, "text-indent=0pt;line-height=12pt"},
      {0x8000 | 250, 1, 0, 0, "text-indent=0pt;line-height=12.5pt"},
      {0x8000, 1, 0, 0, "text-indent=0pt;line-height=0pt"},  // set, though of no height
      {0x8000 | 1, 1, 0, 0, "text-indent=0pt;line-height=0.05pt"},
      {0xFFFF, 1, 0, 0, "text-indent=0pt;line-height=1638.35pt"},
      {0x7FFF, 1, 0, 0, "text-indent=0pt;line-height=32767%"},
      {150, 1, 0, -360, "text-indent=-18pt;line-height=150%"},
      {100, 1, 0, 0, "text-indent=0pt;line-height=100%"},
      {0, 2, 0xB7, 0, "list-style-type=disc;list-style-position=inside"},
      {0, 2, 0x6F, 0, "list-style-type=circle;list-style-position=inside"},
      {0, 2, 0x7F, 0, "list-style-type=square;list-style-position=inside"},
      {0, 0, 0, -1, "list-style-type=disc;list-style-position=outside"},
      {0, 9, 'o', 0, "list-style-type=circle;list-style-position=inside"},
      {0, 3, 0, -360, "list-style-type=decimal;list-style-position=outside"},
      {0, 4, 0, 0, "list-style-type=lower-alpha;list-style-position=inside"},
      {0, 5, 0, 0, "list-style-type=upper-alpha;list-style-position=inside"},
      {0, 6, 0, 0, "list-style-type=upper-roman;list-style-position=inside"},
      {0, 7, 0x6F, 0, "list-style-type=lower-roman;list-style-position=inside"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    TestRecord r = TestRecord::paragraph(u"p");
    r.head.lineSpacing = c.lineSpacing;
    r.head.listType = c.listType;
    r.head.bullet = c.bullet;
    r.head.firstIndent = c.firstIndent;
    EXPECT_EQ(std::string("[1:p]{text-align=left;margin=0pt 0pt 0pt 0pt;") + c.expected +
                  ";font-style=normal}",
              converted(r));
  }
}

TEST(ConvertStyle, FramesUseTheSidesTheirFlagsName) {
  // A width below one pixel still writes its frame: 7 twips become 0px. The distance is unsigned
  // like the width, so 65535 gives 3276.75pt, and 0x20 leaves the line solid.
  const struct {
    std::uint16_t flags;
    std::uint16_t width;
    std::uint16_t distance;
    const char* expected;
  } kCases[] = {
      {0x4F, 15, 40, "border-style=double;border-width=1px;padding=2pt"},
      {0x2F, 7, 0, "border-style=solid;border-width=0px;padding=0pt"},
      {0x0C, 30, 10, "border-style=solid;border-width=2px 0px;padding=0.5pt 0pt"},
      {0x01, 45, 65535,
       "border-style=solid;border-width=0px 0px 0px 3px;"
       "padding=0pt 0pt 0pt 3276.75pt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    TestRecord r = TestRecord::paragraph(u"p");
    r.head.frameFlags = c.flags;
    r.head.frameWidth = c.width;
    r.head.frameDistance = c.distance;
    EXPECT_EQ(std::string("[1:p]{text-align=left;margin=0pt 0pt 0pt 0pt;text-indent=0pt;"
                          "border-color=black;") +
                  c.expected + ";font-style=normal}",
              converted(r));
  }
  // Line-style bits without a side draw no frame.
  TestRecord lines = TestRecord::paragraph(u"p");
  lines.head.frameFlags = 0x60;
  // The width is set so that only the absence of a side can explain why no border row appears.
  lines.head.frameWidth = 15;
  EXPECT_EQ("[1:p]{text-align=left;margin=0pt 0pt 0pt 0pt;text-indent=0pt;font-style=normal}",
            converted(lines));
}

TEST(FrameText, ShortestFormForTheSides) {
  // The bits are 0x4 top, 0x2 right, 0x8 bottom and 0x1 left, and the values follow the CSS order
  // top, right, bottom, left. The fourth is dropped when left equals right, then the third when
  // bottom equals top, then the second when all agree. So 0x4 needs three values, since top and
  // bottom differ, while 0x6 needs four, since right and left differ.
  const struct {
    std::uint16_t flags;
    const char* widths;
    const char* paddings;
  } kCases[] = {
      {0xF, "1px", "2pt"},
      {0x4F, "1px", "2pt"},
      {0xC, "1px 0px", "2pt 0pt"},
      {0x3, "0px 1px", "0pt 2pt"},
      {0x4, "1px 0px 0px", "2pt 0pt 0pt"},
      {0x8, "0px 0px 1px", "0pt 0pt 2pt"},
      {0x7, "1px 1px 0px", "2pt 2pt 0pt"},
      {0xB, "0px 1px 1px", "0pt 2pt 2pt"},
      {0x1, "0px 0px 0px 1px", "0pt 0pt 0pt 2pt"},
      {0x2, "0px 1px 0px 0px", "0pt 2pt 0pt 0pt"},
      {0x6, "1px 1px 0px 0px", "2pt 2pt 0pt 0pt"},
      {0x9, "0px 0px 1px 1px", "0pt 0pt 2pt 2pt"},
      {0xA, "0px 1px 1px 0px", "0pt 2pt 2pt 0pt"},
      {0x5, "1px 0px 0px 1px", "2pt 0pt 0pt 2pt"},
      {0xE, "1px 1px 1px 0px", "2pt 2pt 2pt 0pt"},
      {0xD, "1px 0px 1px 1px", "2pt 0pt 2pt 2pt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.flags);
    // The same function serves both rows: it takes the number as finished text and adds the unit
    // to it, also to the zeros of the sides left out.
    EXPECT_EQ(c.widths, frameText(c.flags, "1", "px"));
    EXPECT_EQ(c.paddings, frameText(c.flags, "2", "pt"));
  }
}

TEST(DecorationText, LinesAsSetAndNoneOnlyForCharacterStyles) {
  // Kind 1, a paragraph style, goes by the values and ignores the flags. Kind 2, a character
  // style, counts the underline only with 0x10 and the strike-out only with 0x20; "none" appears
  // when a flag is set but no line remains. The blank after "underline" belongs to that word and
  // stays when no strike-out follows.
  const struct {
    std::uint16_t kind;
    std::uint32_t flags;
    std::uint8_t underline;
    std::uint8_t strikeOut;
    const char* expected;
  } kCases[] = {
      {1, 0, 1, 0, "underline "},
      {1, 0, 1, 1, "underline line-through"},
      {1, 0, 0, 1, "line-through"},
      {1, 0, 0, 0, ""},
      {1, 0x30, 0, 0, ""},
      {2, 0x10, 0, 0, "none"},
      {2, 0x20, 0, 0, "none"},
      {2, 0x30, 1, 0, "underline "},
      {2, 0x10, 0, 1, "none"},  // the strike-out is not the style's to say
      {2, 0x20, 1, 1, "line-through"},
      {2, 0, 1, 1, ""},
  };
  for (const auto& c : kCases) {
    // The two bytes are widened to int because a stream would print them as characters, here
    // unreadable control codes.
    SCOPED_TRACE(testing::Message()
                 << c.kind << " " << c.flags << " " << int{c.underline} << int{c.strikeOut});
    StyleRecordHead h{};
    h.kind = c.kind;
    h.attrFlags = c.flags;
    h.underline = c.underline;
    h.strikeOut = c.strikeOut;
    EXPECT_EQ(c.expected, decorationText(h));
  }
}

}  // namespace
}  // namespace kqcss
