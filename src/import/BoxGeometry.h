// The CSS box of a style: frame lines, inner spacing, margins, sizes, offsets, positioning,
// float, and the table part of tables, rows and cells.
#pragma once

#include <array>
#include <cstdint>

#include "import/MappingContext.h"
#include "model/Stylesheet.h"

namespace kqcss {

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom throughout.
inline constexpr int kSideCount = 4;

// Line styles of a frame side.
inline constexpr std::int32_t kLineNone = 2;
inline constexpr std::int32_t kLineSingle = 6;
inline constexpr std::int32_t kLineDouble = 7;

// The frame lines gathered from the border side longhands, later declarations winning.
struct Frame {
  std::array<std::int32_t, kSideCount> widths{-1, -1, -1, -1};  // twips; -1 none given
  std::array<std::int32_t, kSideCount> styles{kLineNone, kLineNone, kLineNone, kLineNone};
  std::array<std::uint32_t, kSideCount> colors{};
  std::uint32_t sidesGiven = 0;   // 0x1 << side: a width or a style was given
  std::uint32_t colorsGiven = 0;  // 0x100 << side: a colour was given
  std::int32_t width = 0;         // the thinnest side that has a line
  std::uint16_t flags = 0;        // frame flags as the record head keeps them
  bool usable = false;            // some side has a line or a given width
};

// The frame and the inner spacing of the record being mapped, read from its declarations in rule
// order, later ones winning, without a look at them when no rule declares a border side or a
// padding side longhand. The inner spacing of a side is in twips, -1 when not given in an
// absolute unit.
Frame frameOf(const MappingContext& context);
std::array<std::int32_t, kSideCount> innerSpacingOf(const MappingContext& context);

// The 84-byte table part (appended right behind the display block's head) and the box blocks
// of a table part: margins, width, height, position, offsets, float.
void appendTablePart(const MappingContext& context);

// The box blocks of a paragraph: margins, width, height, position, offsets.
void appendParagraphBoxBlocks(const MappingContext& context);

// The float block; a record gets at most one.
void appendFloatBlock(const MappingContext& context);

}  // namespace kqcss
