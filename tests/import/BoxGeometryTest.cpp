// The CSS box of a style: frame collection, inner spacing, margins, sizes, positioning,
// offsets and float, and the frame as the paragraph head receives it.
#include "import/BoxGeometry.h"

#include <gtest/gtest.h>

#include <string>

#include "MappingHarness.h"

namespace kqcss {
namespace {

std::string describeFrame(const Frame& frame) {
  std::string out = std::string("usable=") + (frame.usable ? "1" : "0") +
                    " width=" + std::to_string(frame.width) +
                    " flags=" + std::to_string(frame.flags) + " widths=";
  for (int side = 0; side < kSideCount; ++side) {
    out += (side > 0 ? "," : "") + std::to_string(frame.widths[side]);
  }
  return out + " sides=" + std::to_string(frame.sidesGiven) +
         " colors=" + std::to_string(frame.colorsGiven);
}

// What the mapping reads of the rules of "p" while it maps that record.
template <typename Read>
auto readForP(std::string_view rules, Read read) {
  auto sheet = sheetOf(rules);
  const Stylesheet::Entry* entry = sheet->findText("p");
  const PropertyValues values(entry != nullptr ? std::span<const Rule* const>(entry->rules)
                                               : std::span<const Rule* const>());
  RecordingSink sink;
  return read(MappingContext(values, entry, sink, false));
}

std::string frameOf(std::string_view rules) {
  return readForP(rules, [](const MappingContext& context) {
    return describeFrame(kqcss::frameOf(context));
  });
}

TEST(BoxGeometry, FrameCollection) {
  const struct {
    const char* css;
    const char*
        expected;  // flags in decimal: 0x1 left 0x2 right 0x4 top 0x8 bottom, 32 single, 64 double
  } kCases[] = {
      {"p { color: red }", "usable=0 width=0 flags=0 widths=-1,-1,-1,-1 sides=0 colors=0"},
      {"p { border-left-width: 2pt; border-left-style: solid }",
       "usable=1 width=40 flags=33 widths=40,-1,-1,-1 sides=1 colors=0"},
      // The thinnest line is the frame's width; top is 0x4 in the head's order.
      {"p { border-left-width: 2pt; border-left-style: solid; border-top-width: 1pt; "
       "border-top-style: double }",
       "usable=1 width=20 flags=37 widths=40,20,-1,-1 sides=3 colors=0"},
      {"p { border-top-width: 1pt; border-top-style: double }",
       "usable=1 width=20 flags=68 widths=-1,20,-1,-1 sides=2 colors=0"},
      {"p { border-right-width: 1pt; border-right-style: double; border-bottom-width: 1pt; "
       "border-bottom-style: double }",
       "usable=1 width=20 flags=74 widths=-1,-1,20,20 sides=12 colors=0"},
      // A style without a width draws nothing, though the side counts as given.
      {"p { border-left-style: solid }",
       "usable=0 width=0 flags=32 widths=-1,-1,-1,-1 sides=1 colors=0"},
      // none is a given width of 0: usable, but no line.
      {"p { border-left-style: none }",
       "usable=1 width=0 flags=32 widths=0,-1,-1,-1 sides=1 colors=0"},
      {"p { border-left-width: 2pt; border-left-style: SOLID }",
       "usable=1 width=0 flags=32 widths=0,-1,-1,-1 sides=1 colors=0"},
      // A width without a unit stays at the starting width of one twip.
      {"p { border-bottom-width: thin; border-bottom-style: dashed }",
       "usable=1 width=1 flags=40 widths=-1,-1,-1,1 sides=8 colors=0"},
      {"p { border-left-width: 1em; border-left-style: solid }",
       "usable=1 width=0 flags=32 widths=0,-1,-1,-1 sides=1 colors=0"},
      // Later declarations win, also across rules.
      {"p { border-left-width: 2pt; border-left-style: solid } p { border-left-width: 3pt }",
       "usable=1 width=60 flags=33 widths=60,-1,-1,-1 sides=1 colors=0"},
      {"p { border-left-width: 2pt; border-left-style: solid } p { border-left-style: hidden }",
       "usable=1 width=0 flags=32 widths=0,-1,-1,-1 sides=1 colors=0"},
      // Colours are kept per side and given no side bit.
      {"p { border-top-color: red; border-bottom-color: blue }",
       "usable=0 width=0 flags=0 widths=-1,-1,-1,-1 sides=0 colors=2560"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, frameOf(c.css));
  }
}

TEST(BoxGeometry, InnerSpacing) {
  const struct {
    const char* css;
    std::array<std::int32_t, kSideCount> expected;
  } kCases[] = {
      {"p { padding-left: 1pt; padding-top: 2px; padding-right: 1cm; padding-bottom: 1in }",
       {20, 30, 566, 1440}},
      {"p { padding-left: 1pt } p { padding-left: 2em }", {-1, -1, -1, -1}},
      {"p { padding-top: 50% } p { padding-top: 3pt }", {-1, 60, -1, -1}},
      {"p { padding-right: -2pt }", {-1, -1, -40, -1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, readForP(c.css, [](const MappingContext& context) {
                return innerSpacingOf(context);
              }));
  }
}

TEST(BoxGeometry, ParagraphFrameInTheHead) {
  const struct {
    const char* css;
    const char* expected;
  } kCases[] = {
      // Without a display the border longhands would make a table cell.
      {"p { display: block; border-left-width: 2pt; border-left-style: solid }",
       "kind=1 attr=0x0 para=0x101180 paraFlags=0x20 frameFlags=0x21 frameWidth=40 listA=1 "
       "[1/16/7/0]"},
      // A usable frame of width 0 sets the width only.
      {"p { display: block; border-left-style: none }",
       "kind=1 attr=0x0 para=0x101100 paraFlags=0x20 listA=1 [1/16/7/0]"},
      {"p { border-left-style: solid; display: block }",
       "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 [1/16/7/0]"},
      {"p { display: block; border-top-width: 4000pt; border-top-style: double }",
       "kind=1 attr=0x0 para=0x101180 paraFlags=0x20 frameFlags=0x44 frameWidth=65535 listA=1 "
       "[1/16/7/0]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, mapCss(c.css));
  }
}

// Box blocks of a paragraph style (display block keeps it a paragraph with any box property).
TEST(BoxGeometry, BoxBlocks) {
  const std::string kHead = "kind=1 attr=0x0 para=0x101000 paraFlags=0x20 listA=1 ";
  const struct {
    const char* css;
    std::string expected;
  } kCases[] = {
      // Margins: blocks left, top, right, bottom, and the head's indents and spaces.
      {"p { display: block; margin-left: -10pt }",
       "kind=1 attr=0x0 para=0x101002 paraFlags=0x20 leftIndent=-200 listA=1 [1/16/7/0 "
       "4/20/4/3=-200]"},
      {"p { display: block; margin-left: 2em; margin-top: 5% }", kHead + "[1/16/7/0]"},
      {"p { display: block; margin-bottom: 3px; margin-top: 1pt } p { margin-top: 2pt }",
       "kind=1 attr=0x0 para=0x101030 paraFlags=0x20 spaceBefore=40 spaceAfter=45 listA=1 "
       "[1/16/7/0 5/20/4/3=40 7/20/4/3=45]"},
      {"p { display: block; margin-right: 1pt } p { margin-right: auto }", kHead + "[1/16/7/0]"},
      // The block keeps the full twips; the 16-bit head field keeps the end of its range.
      {"p { display: block; margin-left: 2000pt; margin-right: -2000pt }",
       "kind=1 attr=0x0 para=0x101006 paraFlags=0x20 leftIndent=32767 rightIndent=-32768 listA=1 "
       "[1/16/7/0 4/20/4/3=40000 6/20/4/3=-40000]"},
      // Width and height: the length payload rule, nothing negative.
      {"p { display: block; width: 50% }", kHead + "[1/16/7/0 9/20/5/3=50]"},
      {"p { display: block; width: 2.5em }", kHead + "[1/16/7/0 9/20/1/3=250]"},
      {"p { display: block; width: 0pt }", kHead + "[1/16/7/0 9/20/4/3=0]"},
      {"p { display: block; width: -5pt }", kHead + "[1/16/7/0]"},
      {"p { display: block; width: auto }", kHead + "[1/16/7/0]"},
      {"p { display: block; height: 1in }", kHead + "[1/16/7/0 18/20/4/3=1440]"},
      {"p { display: block; height: AUTO }", kHead + "[1/16/7/0]"},
      {"p { display: block; height: auto }", kHead + "[1/16/7/0]"},
      // A payload too large for 32 bits keeps the end of the range.
      {"p { display: block; width: 99999999999em }", kHead + "[1/16/7/0 9/20/1/3=2147483647]"},
      // Position.
      {"p { display: block; position: static }", kHead + "[1/16/7/0 13/16/28/0]"},
      {"p { display: block; position: relative }", kHead + "[1/16/7/0 13/16/29/0]"},
      {"p { display: block; position: absolute }", kHead + "[1/16/7/0 13/16/30/0]"},
      {"p { display: block; position: fixed }", kHead + "[1/16/7/0 13/16/31/0]"},
      {"p { display: block; position: sticky }", kHead + "[1/16/7/0]"},
      // Offsets top, right, bottom, left; negatives and unitless values are dropped.
      {"p { display: block; left: 1pt; bottom: 2pt; right: 3pt; top: 4pt }",
       kHead + "[1/16/7/0 14/20/4/3=80 16/20/4/3=60 17/20/4/3=40 15/20/4/3=20]"},
      {"p { display: block; top: -1pt; left: 0 }", kHead + "[1/16/7/0]"},
      {"p { display: block; top: 0pt; right: 10% }", kHead + "[1/16/7/0 14/20/4/3=0 16/20/5/3=10]"},
      // Float.
      {"p { display: block; float: left }", kHead + "[1/16/7/0 19/16/34/0]"},
      {"p { display: block; float: right }", kHead + "[1/16/7/0 19/16/33/0]"},
      {"p { display: block; float: none }", kHead + "[1/16/7/0]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, mapCss(c.css));
  }
}

}  // namespace
}  // namespace kqcss
