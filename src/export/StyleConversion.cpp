// Style records to rules: the declarations of a record's paragraph and character attributes.
#include "export/StyleConversion.h"

#include <memory>

#include "export/StyleNames.h"
#include "model/StyleFactory.h"
#include "platform/Platform.h"
#include "reader/Vocabulary.h"
#include "values/Colors.h"
#include "values/Lengths.h"

namespace kqcss {
namespace {

constexpr std::uint16_t kSideMask =
    frameflag::kLeft | frameflag::kRight | frameflag::kTop | frameflag::kBottom;
constexpr std::uint16_t kLeftAndRight = frameflag::kLeft | frameflag::kRight;
constexpr std::uint16_t kTopAndBottom = frameflag::kTop | frameflag::kBottom;
constexpr std::int32_t kBoldWeight = 700;
constexpr unsigned char kCircleBullet = 0x6F;
constexpr unsigned char kSquareBullet = 0x7F;

// Twips as a points text: "12pt" for 240.
std::string points(std::int32_t twips) {
  return formatNumber(twips / static_cast<double>(kTwipsPerPoint)) + "pt";
}

class DeclarationAppender {
 public:
  explicit DeclarationAppender(DeclarationList& list) : list_(list) {}
  void operator()(std::int16_t property, std::string_view value) {
    auto declaration = StyleFactory::instance().createDeclaration(property, value);
    if (declaration) list_.push_back(std::move(declaration));
  }

 private:
  DeclarationList& list_;
};

const char* alignmentText(std::uint16_t paraFlags) {
  switch ((paraFlags & paraflag::kAlignMask) >> paraflag::kAlignShift) {
    case 1:
      return "right";
    case 2:
      return "center";
    case 3:
      return "justify";
    default:
      return "left";
  }
}

const char* listStyleText(std::uint16_t listType, unsigned char bullet) {
  switch (listType) {
    case listtype::kDecimal:
      return "decimal";
    case listtype::kLowerAlpha:
      return "lower-alpha";
    case listtype::kUpperAlpha:
      return "upper-alpha";
    case listtype::kUpperRoman:
      return "upper-roman";
    case listtype::kLowerRoman:
      return "lower-roman";
    default:
      break;
  }
  if (bullet == kCircleBullet) return "circle";
  if (bullet == kSquareBullet) return "square";
  return "disc";
}

void appendParagraphRows(DeclarationAppender& add, const StyleRecordHead& h, bool isBody) {
  std::uint16_t flags = h.paraFlags;
  add(prop::kTextAlign, alignmentText(flags));
  if (flags & paraflag::kKeepTogether) add(prop::kPageBreakInside, "avoid");
  if (flags & paraflag::kKeepWithNext) add(prop::kPageBreakAfter, "avoid");
  if (flags & paraflag::kBreakBefore) add(prop::kPageBreakBefore, "always");
  const struct {
    std::uint16_t flag;
    const char* lines;
  } kLineRows[] = {{paraflag::kLines2, "2"}, {paraflag::kLines3, "3"}, {paraflag::kLines4, "4"}};
  for (const auto& row : kLineRows) {
    if (flags & row.flag) {
      add(prop::kWidows, row.lines);
      add(prop::kOrphans, row.lines);
    }
  }

  std::uint16_t listType = h.listType;
  if (!isBody) {
    add(prop::kMargin, points(h.spaceBefore) + " " + points(h.rightIndent) + " " +
                           points(h.spaceAfter) + " " + points(h.leftIndent));
    if (listType == listtype::kNone) add(prop::kTextIndent, points(h.firstIndent));
  }

  std::uint16_t lineSpacing = h.lineSpacing;
  if (lineSpacing != 0) {
    if (lineSpacing & kLineSpacingExact) {
      add(prop::kLineHeight, points(lineSpacing & ~kLineSpacingExact));
    } else {
      add(prop::kLineHeight, formatInteger(lineSpacing) + "%");
    }
  }

  std::uint16_t frame = h.frameFlags;
  if (frame & kSideMask) {
    add(prop::kBorderColor, "black");
    add(prop::kBorderStyle, (frame & frameflag::kDouble) ? "double" : "solid");
    add(prop::kBorderWidth, frameText(frame, formatInteger(twipsToPixels(h.frameWidth)), "px"));
    add(prop::kPadding,
        frameText(frame, formatNumber(h.frameDistance / static_cast<double>(kTwipsPerPoint)),
                  "pt"));
  }

  if (listType != listtype::kNone) {
    add(prop::kListStyleType, listStyleText(listType, h.bullet));
    add(prop::kListStylePosition, h.firstIndent < 0 ? "outside" : "inside");
  }
}

// The face name up to its last whole character. A host that cut a double-byte name at 32 bytes
// may leave a lead byte last; written before the closing apostrophe, it would take the
// apostrophe as its trail byte when the text is read again.
std::string_view wholeCharacters(std::string_view face) {
  std::size_t end = 0;
  while (end < face.size()) {
    if (!IsDBCSLeadByte(static_cast<BYTE>(face[end]))) {
      ++end;
    } else if (end + 1 < face.size()) {
      end += 2;
    } else {
      break;
    }
  }
  return face.substr(0, end);
}

void appendCharacterRows(DeclarationAppender& add, const StyleRecord& record) {
  const StyleRecordHead& h = record.head();
  bool paragraph = h.kind == kKindParagraph;
  std::uint32_t flags = h.attrFlags;
  auto applies = [&](std::uint32_t flag) { return paragraph || (flags & flag) != 0; };

  if (const std::string_view face = wholeCharacters(record.faceName());
      applies(attr::kFaceName) && !face.empty()) {
    add(prop::kFontFamily, face);
  }
  std::int32_t fontSize = h.fontSize;
  if (applies(attr::kFontSize) && fontSize != 0) add(prop::kFontSize, points(-fontSize));
  std::int16_t weight = h.fontWeight;
  if (applies(attr::kFontWeight) && weight != 0) {
    add(prop::kFontWeight, weight == kBoldWeight ? "bold" : "normal");
  }
  if (applies(attr::kItalic)) add(prop::kFontStyle, h.italic != 0 ? "italic" : "normal");
  std::string decoration = decorationText(h);
  if (!decoration.empty()) add(prop::kTextDecoration, decoration);
  std::uint32_t text = h.textColor;
  if (applies(attr::kTextColor) && text != kTextColorNotSet) add(prop::kColor, formatColor(text));
  std::uint32_t back = h.backColor;
  if (applies(attr::kBackColor) && back != kBackColorNone && back != kBackColorNotSet) {
    add(prop::kBackgroundColor, formatColor(back));
  }
}

}  // namespace

std::string frameText(std::uint16_t frameFlags, std::string_view value, std::string_view unit) {
  std::uint16_t sides = frameFlags & kSideMask;
  std::string on = std::string(value) + std::string(unit);
  std::string off = "0" + std::string(unit);
  auto side = [&](std::uint16_t flag) { return (sides & flag) ? on : off; };

  if (sides == kSideMask) return on;
  if (sides == kTopAndBottom) return on + " " + off;
  if (sides == kLeftAndRight) return off + " " + on;
  std::uint16_t leftRight = sides & kLeftAndRight;
  if (leftRight == 0 || leftRight == kLeftAndRight) {
    // Top, the two sides alike, bottom.
    return side(frameflag::kTop) + " " + (leftRight ? on : off) + " " + side(frameflag::kBottom);
  }
  return side(frameflag::kTop) + " " + side(frameflag::kRight) + " " + side(frameflag::kBottom) +
         " " + side(frameflag::kLeft);
}

std::string decorationText(const StyleRecordHead& head) {
  bool paragraph = head.kind == kKindParagraph;
  std::uint32_t flags = head.attrFlags;
  std::string text;
  if ((paragraph || (flags & attr::kUnderline)) && head.underline != 0) text += "underline ";
  if ((paragraph || (flags & attr::kStrikeOut)) && head.strikeOut != 0) text += "line-through";
  // A character style that turns both lines off says so.
  if (text.empty() && head.kind == kKindCharacter &&
      (flags & (attr::kUnderline | attr::kStrikeOut)) != 0) {
    text = "none";
  }
  return text;
}

void convertStyle(Stylesheet& sheet, const StyleRecord& record) {
  StyleFactory& factory = StyleFactory::instance();
  auto selectors = factory.createSelectorList();
  auto declarations = factory.createDeclarationList();

  StyleSelector named = makeSelector(record);
  selectors->push_back(std::move(named.selector));

  const StyleRecordHead& h = record.head();
  DeclarationAppender add(*declarations);
  if (h.kind == kKindParagraph) appendParagraphRows(add, h, named.isBody);
  if (h.attrFlags != 0 || h.kind == kKindParagraph) appendCharacterRows(add, record);

  if (declarations->empty()) return;
  sheet.addRule(factory.createRule(std::move(selectors), std::move(declarations)));
}

}  // namespace kqcss
