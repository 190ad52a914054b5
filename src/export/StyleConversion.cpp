// Style records to rules: the declarations of a record's paragraph and character attributes.
#include "export/StyleConversion.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

// A declaration's value, built in place: every value the export writes is short (the longest
// is a margin of four lengths or a 32-byte face name), so it never needs the heap.
class ValueText {
 public:
  ValueText& add(std::string_view piece) {
    std::size_t n = std::min(piece.size(), sizeof text_ - size_);
    std::memcpy(text_ + size_, piece.data(), n);
    size_ += n;
    return *this;
  }
  ValueText& add(char c) { return add(std::string_view(&c, 1)); }
  // The number as printf's %g gives it in the "C" locale (what formatNumber writes).
  ValueText& number(double value) {
    auto result = std::to_chars(text_ + size_, text_ + sizeof text_, value,
                                std::chars_format::general, 6);
    size_ = static_cast<std::size_t>(result.ptr - text_);
    return *this;
  }
  ValueText& integer(long long value) {
    auto result = std::to_chars(text_ + size_, text_ + sizeof text_, value);
    size_ = static_cast<std::size_t>(result.ptr - text_);
    return *this;
  }
  // Twips as points: "12pt" for 240.
  ValueText& points(std::int32_t twips) { return twentieths(twips).add("pt"); }
  // A number of twentieths (twips in points) as number() writes it. Below 10 000 the value has
  // at most four digits before the point and two after it, which %g's six digits show exactly,
  // so integer arithmetic writes the same text; larger values go through number().
  ValueText& twentieths(std::int32_t value) {
    constexpr std::int32_t kExactBelow = 10000 * kTwipsPerPoint;
    if (value <= -kExactBelow || value >= kExactBelow) {
      return number(value / static_cast<double>(kTwipsPerPoint));
    }
    if (value < 0) add('-');
    std::int32_t magnitude = value < 0 ? -value : value;
    integer(magnitude / kTwipsPerPoint);
    int hundredths = magnitude % kTwipsPerPoint * (100 / kTwipsPerPoint);
    if (hundredths != 0) {
      add('.').add(static_cast<char>('0' + hundredths / 10));
      if (hundredths % 10 != 0) add(static_cast<char>('0' + hundredths % 10));
    }
    return *this;
  }
  // "#RRGGBB" of a colour stored 0x00BBGGRR.
  ValueText& color(std::uint32_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    add('#');
    for (int shift = 0; shift < 24; shift += 8) {
      add(kHex[(value >> (shift + 4)) & 0xF]);
      add(kHex[(value >> shift) & 0xF]);
    }
    return *this;
  }
  std::string_view view() const { return std::string_view(text_, size_); }

 private:
  char text_[192];
  std::size_t size_ = 0;
};

// Collects the text of frameText where its parts may be of any length.
class LongText {
 public:
  LongText& add(std::string_view piece) {
    text_ += piece;
    return *this;
  }
  LongText& add(char c) {
    text_ += c;
    return *this;
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// Writes the frame text of frameText into `out` (a ValueText or a LongText).
template <typename Text>
void frameInto(Text& out, std::uint16_t frameFlags, std::string_view value,
               std::string_view unit) {
  std::uint16_t sides = frameFlags & kSideMask;
  auto on = [&] { out.add(value).add(unit); };
  auto off = [&] { out.add('0').add(unit); };
  auto side = [&](std::uint16_t flag) { (sides & flag) ? on() : off(); };

  if (sides == kSideMask) return on();
  if (sides == kTopAndBottom) {
    on();
    out.add(' ');
    return off();
  }
  if (sides == kLeftAndRight) {
    off();
    out.add(' ');
    return on();
  }
  std::uint16_t leftRight = sides & kLeftAndRight;
  if (leftRight == 0 || leftRight == kLeftAndRight) {
    // Top, the two sides alike, bottom.
    side(frameflag::kTop);
    out.add(' ');
    leftRight ? on() : off();
    out.add(' ');
    return side(frameflag::kBottom);
  }
  side(frameflag::kTop);
  out.add(' ');
  side(frameflag::kRight);
  out.add(' ');
  side(frameflag::kBottom);
  out.add(' ');
  side(frameflag::kLeft);
}

// Writes the text of decorationText into `out`.
void decorationInto(ValueText& out, const StyleRecordHead& head) {
  bool paragraph = head.kind == kKindParagraph;
  std::uint32_t flags = head.attrFlags;
  bool any = false;
  if ((paragraph || (flags & attr::kUnderline)) && head.underline != 0) {
    out.add("underline ");
    any = true;
  }
  if ((paragraph || (flags & attr::kStrikeOut)) && head.strikeOut != 0) {
    out.add("line-through");
    any = true;
  }
  // A character style that turns both lines off says so.
  if (!any && head.kind == kKindCharacter && (flags & (attr::kUnderline | attr::kStrikeOut)) != 0) {
    out.add("none");
  }
}

// Hands one declaration on, its value without one enclosing pair of quotes, as the sheet's
// model stores it.
class Declarer {
 public:
  explicit Declarer(DeclarationSink& sink) : sink_(sink) {}
  void operator()(std::int16_t property, std::string_view value) {
    if (!value.empty() && isQuote(value.front()) && isQuote(value.back())) {
      value = value.size() == 1 ? std::string_view() : value.substr(1, value.size() - 2);
    }
    sink_.declare(property, value);
  }
  void operator()(std::int16_t property, const ValueText& value) { (*this)(property, value.view()); }

 private:
  static bool isQuote(char c) { return c == '"' || c == '\''; }
  DeclarationSink& sink_;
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

void appendParagraphRows(Declarer& add, const StyleRecordHead& h, bool isBody) {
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
    ValueText margin;
    margin.points(h.spaceBefore).add(' ').points(h.rightIndent).add(' ');
    margin.points(h.spaceAfter).add(' ').points(h.leftIndent);
    add(prop::kMargin, margin);
    if (listType == listtype::kNone) add(prop::kTextIndent, ValueText().points(h.firstIndent));
  }

  std::uint16_t lineSpacing = h.lineSpacing;
  if (lineSpacing != 0) {
    if (lineSpacing & kLineSpacingExact) {
      add(prop::kLineHeight, ValueText().points(lineSpacing & ~kLineSpacingExact));
    } else {
      add(prop::kLineHeight, ValueText().integer(lineSpacing).add('%'));
    }
  }

  std::uint16_t frame = h.frameFlags;
  if (frame & kSideMask) {
    add(prop::kBorderColor, "black");
    add(prop::kBorderStyle, (frame & frameflag::kDouble) ? "double" : "solid");
    ValueText width;
    frameInto(width, frame, ValueText().integer(twipsToPixels(h.frameWidth)).view(), "px");
    add(prop::kBorderWidth, width);
    ValueText padding;
    frameInto(padding, frame,
              ValueText().twentieths(h.frameDistance).view(),
              "pt");
    add(prop::kPadding, padding);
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

void appendCharacterRows(Declarer& add, const StyleRecord& record) {
  const StyleRecordHead& h = record.head();
  bool paragraph = h.kind == kKindParagraph;
  std::uint32_t flags = h.attrFlags;
  auto applies = [&](std::uint32_t flag) { return paragraph || (flags & flag) != 0; };

  if (const std::string_view face = wholeCharacters(record.faceName());
      applies(attr::kFaceName) && !face.empty()) {
    add(prop::kFontFamily, face);
  }
  std::int32_t fontSize = h.fontSize;
  if (applies(attr::kFontSize) && fontSize != 0) add(prop::kFontSize, ValueText().points(-fontSize));
  std::int16_t weight = h.fontWeight;
  if (applies(attr::kFontWeight) && weight != 0) {
    add(prop::kFontWeight, weight == kBoldWeight ? "bold" : "normal");
  }
  if (applies(attr::kItalic)) add(prop::kFontStyle, h.italic != 0 ? "italic" : "normal");
  ValueText decoration;
  decorationInto(decoration, h);
  if (!decoration.view().empty()) add(prop::kTextDecoration, decoration);
  std::uint32_t text = h.textColor;
  if (applies(attr::kTextColor) && text != kTextColorNotSet) add(prop::kColor, ValueText().color(text));
  std::uint32_t back = h.backColor;
  if (applies(attr::kBackColor) && back != kBackColorNone && back != kBackColorNotSet) {
    add(prop::kBackgroundColor, ValueText().color(back));
  }
}

}  // namespace

std::string frameText(std::uint16_t frameFlags, std::string_view value, std::string_view unit) {
  LongText text;
  frameInto(text, frameFlags, value, unit);
  return text.take();
}

std::string decorationText(const StyleRecordHead& head) {
  ValueText text;
  decorationInto(text, head);
  return std::string(text.view());
}

void convertDeclarations(const StyleRecord& record, bool isBody, DeclarationSink& sink) {
  const StyleRecordHead& h = record.head();
  Declarer add(sink);
  if (h.kind == kKindParagraph) appendParagraphRows(add, h, isBody);
  if (h.attrFlags != 0 || h.kind == kKindParagraph) appendCharacterRows(add, record);
}


}  // namespace kqcss
