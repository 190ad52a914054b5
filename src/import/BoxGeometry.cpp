// Frame lines, inner spacing, margins, sizes, offsets, positioning, float and the table part.
#include "import/BoxGeometry.h"

#include <algorithm>
#include <optional>
#include <string>

#include "import/Blocks.h"
#include "import/Fields.h"
#include "import/LengthTexts.h"
#include "values/Colors.h"
#include "values/Lengths.h"

namespace kqcss {
namespace {

// Width and Style mark their side as given when takeBorderLonghand stores them, while Color only
// records a colour.
enum class BorderPart { Width, Style, Color };

// Side numbers run 0 left, 1 top, 2 right, 3 bottom. The frame arrays, the spacing array and
// TablePart's arrays are indexed by them, and the table mask bits are shifted by them.
struct BorderLonghand {
  int side;
  BorderPart part;
};

// The twelve border side longhands; every other property takes no part in the frame.
std::optional<BorderLonghand> borderLonghand(std::int16_t property) {
  switch (property) {
    case prop::kBorderLeftWidth:
      return BorderLonghand{0, BorderPart::Width};
    case prop::kBorderTopWidth:
      return BorderLonghand{1, BorderPart::Width};
    case prop::kBorderRightWidth:
      return BorderLonghand{2, BorderPart::Width};
    case prop::kBorderBottomWidth:
      return BorderLonghand{3, BorderPart::Width};
    case prop::kBorderLeftStyle:
      return BorderLonghand{0, BorderPart::Style};
    case prop::kBorderTopStyle:
      return BorderLonghand{1, BorderPart::Style};
    case prop::kBorderRightStyle:
      return BorderLonghand{2, BorderPart::Style};
    case prop::kBorderBottomStyle:
      return BorderLonghand{3, BorderPart::Style};
    case prop::kBorderLeftColor:
      return BorderLonghand{0, BorderPart::Color};
    case prop::kBorderTopColor:
      return BorderLonghand{1, BorderPart::Color};
    case prop::kBorderRightColor:
      return BorderLonghand{2, BorderPart::Color};
    case prop::kBorderBottomColor:
      return BorderLonghand{3, BorderPart::Color};
    default:
      return std::nullopt;
  }
}

// Gives the side number of a padding longhand, or -1 for every other property, so
// collectInnerSpacingFrom can be handed all declarations of a rule and skip the rest.
int paddingSide(std::int16_t property) {
  switch (property) {
    case prop::kPaddingLeft:
      return 0;
    case prop::kPaddingTop:
      return 1;
    case prop::kPaddingRight:
      return 2;
    case prop::kPaddingBottom:
      return 3;
    default:
      return -1;
  }
}

// The frame flags bit of each side; the host orders them left, right, top, bottom.
constexpr std::uint16_t kSideFrameFlag[kSideCount] = {frameflag::kLeft, frameflag::kTop,
                                                      frameflag::kRight, frameflag::kBottom};

// Writes each usable margin twice: as a 32-bit attribute block and as a 16-bit field of the record
// head with its flag. A side without an absolute length gets neither. Negative margins are kept,
// unlike widths, heights and offsets.
void appendMargins(const MappingContext& context) {
  // The last declaration of each side decides it, and its value is the merged one.
  static constexpr std::int16_t kMargins[kSideCount] = {prop::kMarginLeft, prop::kMarginTop,
                                                        prop::kMarginRight, prop::kMarginBottom};
  std::array<std::optional<std::int32_t>, kSideCount> twips;
  for (int side = 0; side < kSideCount; ++side) {
    const std::string_view value = context.valueOf(kMargins[side]);
    if (value.empty()) continue;  // an empty value has no length either
    const Length length = readLength(value);
    if (!isAbsolute(length.unit)) continue;
    twips[side] = lengthToTwips(length.value, length.unit);
    // The four margin kinds are consecutive and in side order, so the kind is MarginLeft plus the
    // side: side 2 gives 4 + 2 = 6, MarginRight. Renumbering BlockKind or the sides would break
    // this. The block carries the full 32-bit value, while the head fields below go through
    // clampToInt16.
    appendInt32Block(
        context.sink(),
        static_cast<BlockKind>(static_cast<std::uint32_t>(BlockKind::MarginLeft) + side),
        kValueTwips, *twips[side]);
  }

  // The head is fetched after the last margin block is appended, so this reference is not held
  // across an append to the sink.
  StyleRecordHead& head = context.head();
  if (twips[0]) {
    head.leftIndent = clampToInt16(*twips[0]);
    head.paraAttrFlags |= para::kLeftIndent;
  }
  // Top and bottom margins become the space before and after the paragraph; left and right become
  // its indents. The flag is set only together with its field, so an unset field stays marked as
  // not given.
  if (twips[1]) {
    head.spaceBefore = clampToInt16(*twips[1]);
    head.paraAttrFlags |= para::kSpaceBefore;
  }
  if (twips[2]) {
    head.rightIndent = clampToInt16(*twips[2]);
    head.paraAttrFlags |= para::kRightIndent;
  }
  if (twips[3]) {
    head.spaceAfter = clampToInt16(*twips[3]);
    head.paraAttrFlags |= para::kSpaceAfter;
  }
}

// A length property as a block of the given kind when its payload is 0 or more.
void appendNonNegativeLength(const MappingContext& context, std::string_view value,
                             BlockKind kind) {
  // The sign is tested on the payload, after truncation toward zero: -0.5em gives -50 and is
  // dropped, but -0.004em gives 0 and is written. Values without a unit and keywords have no
  // payload and add no block.
  const auto payload = lengthPayload(readLength(value));
  if (payload && payload->value >= 0) {
    appendInt32Block(context.sink(), kind, payload->valueType, payload->value);
  }
}

void appendWidth(const MappingContext& context) {
  const std::string_view value = context.valueOf(prop::kWidth);
  // The keyword "auto" needs no test here, because a keyword yields no payload in
  // appendNonNegativeLength.
  if (!value.empty()) appendNonNegativeLength(context, value, BlockKind::Width);
}

void appendHeight(const MappingContext& context) {
  const std::string_view value = context.valueOf(prop::kHeight);
  if (!value.empty() && value != "auto") appendNonNegativeLength(context, value, BlockKind::Height);
}

void appendPosition(const MappingContext& context) {
  static constexpr MappingContext::KeywordCode kCodes[] = {{kw::kStatic, code::kPositionStatic},
                                                           {kw::kRelative, code::kPositionRelative},
                                                           {kw::kAbsolute, code::kPositionAbsolute},
                                                           {kw::kFixed, code::kPositionFixed}};
  // A block is added only when the value maps to one of the four codes, so "static" is written
  // explicitly as 28 rather than being treated like a missing declaration.
  if (auto code = context.codeOf(prop::kPosition, kCodes)) {
    appendCodeBlock(context.sink(), BlockKind::Position, *code);
  }
}

// Negative offsets are dropped.
void appendOffsets(const MappingContext& context) {
  // The offset kinds are numbered top, left, right, bottom, which is not the side order used
  // elsewhere, so each property is paired with its kind here instead of being computed from a side
  // number.
  static constexpr struct {
    std::int16_t property;
    BlockKind kind;
  } kOffsets[] = {
      {prop::kTop, BlockKind::OffsetTop},
      {prop::kRight, BlockKind::OffsetRight},
      {prop::kBottom, BlockKind::OffsetBottom},
      {prop::kLeft, BlockKind::OffsetLeft},
  };
  for (const auto& offset : kOffsets) {
    const std::string_view value = context.valueOf(offset.property);
    if (!value.empty()) appendNonNegativeLength(context, value, offset.kind);
  }
}

// Sets the block order shared by table parts and paragraphs. Besides appending blocks it changes
// the record head, through appendMargins. Float is left to the callers.
void appendBoxBlocks(const MappingContext& context) {
  appendMargins(context);
  appendWidth(context);
  appendHeight(context);
  appendPosition(context);
  appendOffsets(context);
}

// The line a border style keyword draws: none for "none", "hidden" and every word that is no
// style; a single line for every style but "double".
std::int32_t lineOfStyle(int keyword) {
  switch (keyword) {
    case kw::kDotted:
    case kw::kDashed:
    case kw::kSolid:
    case kw::kGroove:
    case kw::kRidge:
    case kw::kInset:
    case kw::kOutset:
      return kLineSingle;
    case kw::kDouble:
      return kLineDouble;
    default:
      return kLineNone;
  }
}

// One border side longhand into the frame, in place of what an earlier one gave that side.
void takeBorderLonghand(Frame& frame, const Declaration& declaration) {
  // Other properties return here, so the caller may pass every declaration without filtering.
  const auto longhand = borderLonghand(declaration.property());
  if (!longhand) return;
  const int side = longhand->side;
  switch (longhand->part) {
    case BorderPart::Width: {
      const Length length = readLength(declaration.value());
      frame.widths[side] =
          length.unit != LengthUnit::None ? lengthToTwips(length.value, length.unit) : 1;
      break;
    }
    case BorderPart::Color: {
      std::string alpha;
      frame.colors[side] = parseColor(declaration.value(), alpha);
      // The colour bits are already the table mask's own: 0x100 left, 0x200 top, 0x400 right,
      // 0x800 bottom.
      frame.colorsGiven |= tablemask::kColorLeft << side;
      return;  // a colour alone gives the side no line
    }
    // "none" and "hidden" both map to no line, but only "none" also clears the width at once. For
    // "hidden" a width of 0 or more is cleared later, in settleFrame.
    case BorderPart::Style: {
      const int keyword = valueKeywordId(declaration.value());
      frame.styles[side] = lineOfStyle(keyword);
      // No line at all: the side counts as given with a width of 0.
      if (keyword == kw::kNone) frame.widths[side] = 0;
      break;
    }
  }
  // Reached for widths and styles only. The bits are those of the table mask (1 left, 2 top, 4
  // right, 8 bottom), so appendTablePart can merge them into its mask unchanged.
  frame.sidesGiven |= tablemask::kLineLeft << side;
}

// The frame's width, flags and usability from its sides: the thinnest side with a line sets the
// width, and sides of different styles meet as single lines.
void settleFrame(Frame& frame) {
  // For example, a left side of 20 twips single and a top side of 40 twips double give width 20
  // and a single style, and flags 0x1 + 0x4 + 0x20 = 0x25.
  bool anyLine = false;
  std::int32_t combinedStyle = kLineNone;
  for (int side = 0; side < kSideCount; ++side) {
    // A side draws a line only with both a positive width and a line style; one without the other
    // falls through to the branch below.
    if (frame.widths[side] > 0 && frame.styles[side] != kLineNone) {
      if (!anyLine) {
        frame.width = frame.widths[side];
        combinedStyle = frame.styles[side];
        anyLine = true;
      } else {
        frame.width = std::min(frame.width, frame.widths[side]);
        // Once two styles have differed the result stays single, whatever later sides hold. Only
        // sides that are all double keep the double style.
        if (frame.styles[side] != combinedStyle) combinedStyle = kLineSingle;
      }
      frame.flags |= kSideFrameFlag[side];
      // A side with a width but no line is set to 0 and still makes the frame usable, which lets
      // an explicit "no border" reach the host. A negative width matches neither branch and does
      // not make the frame usable.
      frame.usable = true;
    } else if (frame.widths[side] >= 0) {
      frame.widths[side] = 0;
      frame.usable = true;
    }
  }
  // A style bit is added even when no side draws a line; the combined style is then none and the
  // single bit is used, without any side bit.
  if (frame.usable || frame.sidesGiven != 0) {
    frame.flags |= combinedStyle == kLineDouble ? frameflag::kDouble : frameflag::kSingle;
  }
}

// The frame from every declaration that forEach gives, in rule order.
template <typename ForEach>
Frame collectFrameFrom(ForEach forEach) {
  Frame frame;
  forEach([&frame](const Declaration* declaration) {
    if (declaration != nullptr) takeBorderLonghand(frame, *declaration);
  });
  // Settling has to wait until all declarations are taken, because a later one may still replace a
  // side's width or style, and settling overwrites widths that have no line.
  settleFrame(frame);
  return frame;
}

// The inner spacing from every declaration that forEach gives, in rule order.
template <typename ForEach>
std::array<std::int32_t, kSideCount> collectInnerSpacingFrom(ForEach forEach) {
  // -1 stands for "not given", since 0 is a valid spacing.
  std::array<std::int32_t, kSideCount> spacing{-1, -1, -1, -1};
  forEach([&spacing](const Declaration* declaration) {
    if (declaration == nullptr) return;
    const int side = paddingSide(declaration->property());
    if (side < 0) return;
    // A later declaration replaces an earlier one even when it cannot be used.
    spacing[side] = -1;
    const Length length = readLength(declaration->value());
    // With "10pt" followed by "50%" for the same side, the first gives 200 twips and the second
    // leaves -1, so the side ends as not given.
    if (isAbsolute(length.unit)) spacing[side] = lengthToTwips(length.value, length.unit);
  });
  return spacing;
}

// Gives each declaration of the record being mapped, in rule order.
auto eachOf(const MappingContext& context) {
  // The returned callable holds the context by reference and must not outlive it; the collectors
  // use it up before they return.
  return [&context](auto visit) { context.forEachDeclaration(visit); };
}

}  // namespace

// Walks the declarations only when one of the twelve border longhands is present. The list must
// match the switch in borderLonghand: a property missing here would be ignored whenever it is the
// only border longhand declared.
Frame frameOf(const MappingContext& context) {
  constexpr std::int16_t kBorderLonghands[] = {
      prop::kBorderLeftWidth,   prop::kBorderTopWidth,    prop::kBorderRightWidth,
      prop::kBorderBottomWidth, prop::kBorderLeftStyle,   prop::kBorderTopStyle,
      prop::kBorderRightStyle,  prop::kBorderBottomStyle, prop::kBorderLeftColor,
      prop::kBorderTopColor,    prop::kBorderRightColor,  prop::kBorderBottomColor};
  constexpr PropertyValues::Ids kBorderLonghandIds = PropertyValues::idsOf(kBorderLonghands);
  return context.declaresAnyOf(kBorderLonghandIds) ? collectFrameFrom(eachOf(context)) : Frame{};
}

// Gives the spacing in twips by side number, where a negative entry means there is nothing to
// apply. The list of ids must match paddingSide, for the same reason as in frameOf.
std::array<std::int32_t, kSideCount> innerSpacingOf(const MappingContext& context) {
  constexpr std::int16_t kPaddings[] = {prop::kPaddingLeft, prop::kPaddingTop, prop::kPaddingRight,
                                        prop::kPaddingBottom};
  constexpr PropertyValues::Ids kPaddingIds = PropertyValues::idsOf(kPaddings);
  if (!context.declaresAnyOf(kPaddingIds)) return {-1, -1, -1, -1};
  return collectInnerSpacingFrom(eachOf(context));
}

// Appends only the 84-byte payload, so the 16-byte head of the display block must directly precede
// it in the sink. The part is filled completely before it is appended; the box and float blocks
// are blocks of their own and follow it.
void appendTablePart(const MappingContext& context) {
  constexpr std::uint16_t kDefaultSideSpacing = 30;
  TablePart part{};
  // The left and right defaults are stored without their mask bits, so the mask still tells a
  // declared padding from the default.
  part.padding[0] = kDefaultSideSpacing;
  part.padding[2] = kDefaultSideSpacing;
  part.backColor = kBackColorNotSet;

  const Frame frame = frameOf(context);
  if (frame.usable) {
    part.mask |= frame.sidesGiven;
    for (int side = 0; side < kSideCount; ++side) {
      // Only sides with a declared width or style are copied; the others keep the zero from the
      // part's initialisation and have no mask bit.
      if ((frame.sidesGiven & (tablemask::kLineLeft << side)) != 0) {
        part.frameWidth[side] = clampToInt16(frame.widths[side]);
      }
      if ((frame.colorsGiven & (tablemask::kColorLeft << side)) != 0) {
        part.lineColor[side] = frame.colors[side];
        part.mask |= tablemask::kColorLeft << side;
      }
    }
  }

  const std::string_view background = context.valueOf(prop::kBackgroundColor);
  if (!background.empty()) {
    std::string alpha;
    const std::uint32_t color = parseColor(background, alpha);
    // An unreadable colour leaves the "not set" value and a clear mask bit, and is reported when
    // there is a listener.
    if (color != kNoColor) {
      part.backColor = color;
      part.mask |= tablemask::kBackColor;
    } else if (context.listener() != nullptr) {
      context.listener()->colorUnread(prop::kBackgroundColor, background);
    }
  }

  static constexpr MappingContext::KeywordCode kAlignments[] = {
      {kw::kTop, 0}, {kw::kMiddle, 1}, {kw::kBottom, 2}};
  if (auto align = context.codeOf(prop::kVerticalAlign, kAlignments)) {
    part.verticalAlign = static_cast<std::uint8_t>(*align);
    // "top" is code 0, the same as the zeroed default, so only this bit shows that an alignment
    // was declared.
    part.mask |= tablemask::kVerticalAlign;
  }

  const auto spacing = innerSpacingOf(context);
  for (int side = 0; side < kSideCount; ++side) {
    // Skips sides not given as well as negative paddings. A right padding of 5pt is 100 twips: it
    // goes to padding[2] with mask bit 0x10 << 2 = 0x40, and the left side keeps its 30.
    if (spacing[side] < 0) continue;
    part.padding[side] = clampToUint16(spacing[side]);
    part.mask |= tablemask::kPaddingLeft << side;
  }

  // The payload must go out before any further block, or those bytes would land inside the display
  // block.
  context.sink().append(&part, kTablePartBytes);
  appendBoxBlocks(context);
  appendFloatBlock(context);
}

// Does not include float: a caller that wants that block also calls appendFloatBlock.
// appendTablePart already does so itself, and a second call there would add a duplicate block.
void appendParagraphBoxBlocks(const MappingContext& context) { appendBoxBlocks(context); }

// Only "left" and "right" produce a block; any other value adds nothing to the record.
void appendFloatBlock(const MappingContext& context) {
  static constexpr MappingContext::KeywordCode kCodes[] = {{kw::kLeft, code::kLeft},
                                                           {kw::kRight, code::kRight}};
  if (auto code = context.codeOf(prop::kFloat, kCodes)) {
    appendCodeBlock(context.sink(), BlockKind::Float, *code);
  }
}

}  // namespace kqcss
