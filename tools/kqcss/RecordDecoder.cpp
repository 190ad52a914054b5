// Reading one style record into named fields and attribute blocks, through the layouts of
// host/Layouts.h as the filter reads them. The decoder shows what the filter wrote; that both
// agree with the host's documented layout is held by the static_asserts beside the layouts and
// by the tests, which build their records at the documented offsets.
#include "kqcss/RecordDecoder.h"

#include <array>
#include <string_view>

#include "kqcss/StyleTable.h"
#include "kqcss/Utf.h"
#include "kqcss/kqcss.h"

namespace kqcss::tool {
namespace {

// Turns the bytes of one style record into a DecodedRecord of named values and readable text.
// decodeRecord calls decodeRecordHead, which has checkRecordLayout verify the sizes before the
// fields are decoded, and then forEachBlock, which cuts out the attribute blocks and passes them
// through decodeBlock. forEachBlock does no checks itself, so its callers must have had the same
// record checked first. A broken layout throws, while odd values in a sound layout are shown as
// numbers or noted on the block. Constant tables supply the names and formatters, and two
// thread-local lists gather results between calls.
constexpr std::uint32_t kDisplayWithTablePart = kBlockHeadBytes + kTablePartBytes;  // 100

// One named bit of a flag field. flagField puts id into the flags list and label into the text, in
// the order of the table.
struct Bit {
  std::uint32_t mask;
  std::string_view id;
  std::string_view label;
};

constexpr std::array<Bit, 6> kPageBreakBits = {{
    {paraflag::kKeepTogether, "noBreakInside", "no break inside"},
    {paraflag::kKeepWithNext, "noBreakAfter", "no break after"},
    {paraflag::kBreakBefore, "breakBefore", "break before"},
    {paraflag::kLines2, "keep2Lines", "2 lines at a break"},
    {paraflag::kLines3, "keep3Lines", "3 lines at a break"},
    {paraflag::kLines4, "keep4Lines", "4 lines at a break"},
}};

constexpr std::array<Bit, 6> kFrameBits = {{
    {frameflag::kLeft, "leftLine", "left line"},
    {frameflag::kRight, "rightLine", "right line"},
    {frameflag::kTop, "topLine", "top line"},
    {frameflag::kBottom, "bottomLine", "bottom line"},
    {frameflag::kSingle, "singleLines", "single lines"},
    {frameflag::kDouble, "doubleLines", "double lines"},
}};

// The position in both arrays is the side number, which also indexes the arrays of TablePart and
// shifts the left side's mask bit. The order must therefore stay as it is in both; kSides goes
// into labels and kSideIds into ids.
constexpr std::array<std::string_view, 4> kSides = {"left", "top", "right", "bottom"};
constexpr std::array<std::string_view, 4> kSideIds = {"Left", "Top", "Right", "Bottom"};

// Sides run left, top, right, bottom: a side's bit is the left one's shifted by its number.
constexpr std::array<Bit, 14> kTableMaskBits = {{
    {tablemask::kLineLeft << 0, "lineLeft", "left line"},
    {tablemask::kLineLeft << 1, "lineTop", "top line"},
    {tablemask::kLineLeft << 2, "lineRight", "right line"},
    {tablemask::kLineLeft << 3, "lineBottom", "bottom line"},
    {tablemask::kPaddingLeft << 0, "paddingLeft", "left padding"},
    {tablemask::kPaddingLeft << 1, "paddingTop", "top padding"},
    {tablemask::kPaddingLeft << 2, "paddingRight", "right padding"},
    {tablemask::kPaddingLeft << 3, "paddingBottom", "bottom padding"},
    {tablemask::kColorLeft << 0, "lineColorLeft", "left line colour"},
    {tablemask::kColorLeft << 1, "lineColorTop", "top line colour"},
    {tablemask::kColorLeft << 2, "lineColorRight", "right line colour"},
    {tablemask::kColorLeft << 3, "lineColorBottom", "bottom line colour"},
    {tablemask::kBackColor, "backColor", "background colour"},
    {tablemask::kVerticalAlign, "verticalAlign", "vertical alignment"},
}};

// Display classes from kFirstDisplayClass on, by their CSS names.
constexpr std::array<std::string_view, 18> kDisplayClasses = {
    "inline",          "block",           "run-in",           "compact",
    "marker",          "table",           "inline-table",     "table-row-group",
    "table-header-group", "table-footer-group", "table-row",   "table-column-group",
    "table-column",    "table-cell",      "table-caption",    "none",
    "hidden",          "list-item"};
constexpr auto kFirstDisplayClass = static_cast<std::uint32_t>(DisplayClass::Inline);
// Ties the number of names to the enum: the 18th name, at index 17, must belong to ListItem. It
// catches a missing or extra name but not two that changed places.
static_assert(kFirstDisplayClass + kDisplayClasses.size() - 1 ==
              static_cast<std::uint32_t>(DisplayClass::ListItem));

// Numbered from 1, so listTypeText looks up type - 1.
constexpr std::array<std::string_view, 7> kListTypes = {
    "none", "bullet", "decimal", "lower-alpha", "upper-alpha", "upper-roman", "lower-roman"};

struct Code {
  std::uint32_t value;
  std::string_view name;
};

constexpr std::array<Code, 3> kWhiteSpaceCodes = {
    {{code::kWhiteSpaceNormal, "normal"}, {code::kWhiteSpacePre, "pre"},
     {code::kWhiteSpaceNoWrap, "nowrap"}}};
constexpr std::array<Code, 4> kPositionCodes = {
    {{code::kPositionStatic, "static"}, {code::kPositionRelative, "relative"},
     {code::kPositionAbsolute, "absolute"}, {code::kPositionFixed, "fixed"}}};
// Left and right share their codes with the page break kinds, so a code has a name only together
// with the table of its kind.
constexpr std::array<Code, 2> kFloatCodes = {{{code::kLeft, "left"}, {code::kRight, "right"}}};
constexpr std::array<Code, 5> kPageBreakCodes = {
    {{code::kLeft, "left"}, {code::kRight, "right"}, {code::kAlways, "always"},
     {code::kAvoid, "avoid"}, {code::kAuto, "auto"}}};
// Zero is listed here by name, so it is shown as "other" and not as "code 0".
constexpr std::array<Code, 3> kDirectionCodes = {
    {{code::kLeftToRight, "ltr"}, {code::kRightToLeft, "rtl"}, {0, "other"}}};

// How a block kind carries its setting.
enum class Meaning {
  Display,   // value: a display class; size 100 adds the table part
  Measure,   // value: a value type; 32-bit payload
  Code,      // value: one of a few codes; no payload
  Integer,   // 32-bit payload
  Fraction,  // 8-bit payload, 255 is all
};

// What the decoder knows about one block kind. meaning chooses the expected shape in expectedShape
// and the wording in describeBlock; codes is read for Meaning::Code alone and is empty for the
// rest. The span points at the constant arrays above and owns nothing.
struct KindInfo {
  BlockKind kind;
  std::string_view id;
  std::string_view label;
  Meaning meaning;
  std::span<const Code> codes;
};

// A new kind needs a row here and the count raised with it. A count larger than the rows would be
// filled up with zeroed entries, which kindInfo could then find for kind 0.
const std::array<KindInfo, 22> kKinds = {{
    {BlockKind::Display, "display", "display", Meaning::Display, {}},
    {BlockKind::RelativeFontSize, "relativeFontSize", "relative font size", Meaning::Measure, {}},
    {BlockKind::MarginLeft, "marginLeft", "left margin", Meaning::Measure, {}},
    {BlockKind::MarginTop, "marginTop", "top margin", Meaning::Measure, {}},
    {BlockKind::MarginRight, "marginRight", "right margin", Meaning::Measure, {}},
    {BlockKind::MarginBottom, "marginBottom", "bottom margin", Meaning::Measure, {}},
    {BlockKind::WhiteSpace, "whiteSpace", "white space", Meaning::Code, kWhiteSpaceCodes},
    {BlockKind::Width, "width", "width", Meaning::Measure, {}},
    {BlockKind::FirstIndent, "firstIndent", "first-line indent", Meaning::Measure, {}},
    {BlockKind::Position, "position", "position", Meaning::Code, kPositionCodes},
    {BlockKind::OffsetTop, "top", "top offset", Meaning::Measure, {}},
    {BlockKind::OffsetLeft, "left", "left offset", Meaning::Measure, {}},
    {BlockKind::OffsetRight, "right", "right offset", Meaning::Measure, {}},
    {BlockKind::OffsetBottom, "bottom", "bottom offset", Meaning::Measure, {}},
    {BlockKind::Height, "height", "height", Meaning::Measure, {}},
    {BlockKind::Float, "float", "float", Meaning::Code, kFloatCodes},
    {BlockKind::PageBreakAfter, "pageBreakAfter", "page break after", Meaning::Code, kPageBreakCodes},
    {BlockKind::PageBreakBefore, "pageBreakBefore", "page break before", Meaning::Code, kPageBreakCodes},
    {BlockKind::ZIndex, "zIndex", "stacking order", Meaning::Integer, {}},
    {BlockKind::Opacity, "opacity", "opacity", Meaning::Fraction, {}},
    {BlockKind::ColorAlpha, "colorAlpha", "colour alpha", Meaning::Fraction, {}},
    {BlockKind::Direction, "direction", "direction", Meaning::Code, kDirectionCodes},
}};

// The wide parameter takes signed and unsigned 32-bit values alike without changing them, and a
// byte is printed as a number, not as a character.
std::string number(std::int64_t value) { return std::to_string(value); }

// Fixed width, with leading zeros: hex(0x2A, 4) gives "0x002A". Bits above the given digits are
// left out of the text, so digits must cover the value.
std::string hex(std::uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    text.push_back(kHex[(value >> shift) & 0xF]);
  }
  return text;
}

// Hundredths as a decimal with at most two places and no trailing zeros, then the unit.
std::string formatHundredths(std::int64_t hundredths, std::string_view unit) {
  // The sign is written on its own because the whole part can be zero: -5 hundredths would
  // otherwise lose it, and comes out as "-0.05".
  std::string text = hundredths < 0 ? "-" : "";
  // Negated as an unsigned number, since the lowest 64-bit value has no positive counterpart and
  // negating it as signed would overflow.
  std::uint64_t magnitude = hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths)
                                           : static_cast<std::uint64_t>(hundredths);
  text += std::to_string(magnitude / 100);
  std::uint64_t fraction = magnitude % 100;
  if (fraction != 0) {
    text.push_back('.');
    // The tenths digit is written even when it is 0, the hundredths digit only when it is not: 105
    // gives "1.05" and 150 gives "1.5".
    text.push_back(static_cast<char>('0' + fraction / 10));
    if (fraction % 10 != 0) text.push_back(static_cast<char>('0' + fraction % 10));
  }
  text += unit;
  return text;
}

// raw stays empty for a field that is text by nature, such as a face name; the numeric fields pass
// the stored value along with its text.
DecodedField field(std::string_view id, std::string_view label, std::string text,
                   std::optional<std::int64_t> raw = std::nullopt) {
  DecodedField decoded;
  decoded.id = id;
  decoded.label = label;
  decoded.text = std::move(text);
  decoded.raw = raw;
  return decoded;
}

// A flag field: the names of its bits, and the hexadecimal rest of any bits no one names.
DecodedField flagField(std::string_view id, std::string_view label, std::uint32_t bits,
                       std::span<const Bit> names, int hexDigits) {
  DecodedField decoded = field(id, label, "", bits);
  decoded.isFlagSet = true;
  // Starts as the full value and loses the bits of each name found, so what is left at the end is
  // exactly what the table does not name.
  std::uint32_t rest = bits;
  for (const Bit& bit : names) {
    if ((bits & bit.mask) == 0) continue;
    decoded.flags.emplace_back(bit.id);
    if (!decoded.text.empty()) decoded.text += ", ";
    decoded.text += bit.label;
    rest &= ~bit.mask;
  }
  if (rest != 0) {
    std::string other = hex(rest, hexDigits);
    // The unnamed bits go into the list as well as the text, so a reader of the list alone can
    // tell that they were set.
    decoded.flags.push_back(other);
    if (!decoded.text.empty()) decoded.text += ", ";
    decoded.text += "other bits " + other;
  }
  if (decoded.text.empty()) decoded.text = "none";
  return decoded;
}

// An empty result means the value is not in the table; describeBlock tests for that and shows the
// number instead.
std::string_view codeName(std::span<const Code> codes, std::uint32_t value) {
  for (const Code& code : codes) {
    if (code.value == value) return code.name;
  }
  return {};
}

// A value other than 0 and 1 still counts as yes but keeps its number in sight: 2 gives "yes (2)".
std::string yesNo(std::int64_t value) {
  if (value == 0) return "no";
  return value == 1 ? "yes" : "yes (" + number(value) + ")";
}

// A stored -240 is 240 twips and gives "12pt". A size stored as positive would show with a minus
// sign.
std::string fontSizeText(std::int64_t size) { return formatTwips(-size); }  // stored negative

std::string fontWeightText(std::int64_t weight) {
  if (weight == 700) return "bold (700)";
  if (weight == 400) return "normal (400)";
  return number(weight);
}

// HeadField hands values over as 64-bit integers; the cast brings back the 32-bit colour that
// formatColor compares with its special values.
std::string colorText(std::int64_t color) { return formatColor(static_cast<std::uint32_t>(color)); }

std::string alignmentText(std::int64_t alignment) {
  static constexpr std::array<std::string_view, 4> kAlignments = {"left", "right", "centred",
                                                                  "justified"};
  // The index is not checked: it must be 0 to 3, as the masking and shifting in the alignment row
  // of kParagraphFields has to deliver it.
  return std::string(kAlignments[static_cast<std::size_t>(alignment)]);
}

std::string lineSpacingText(std::int64_t spacing) {
  if (spacing == 0) return "not set";
  // One bit tells the two units apart. With it set the rest is a height in twips, so 240 beside
  // the bit gives "exactly 12pt"; without it the number is a percentage, so 120 gives "120%".
  if (spacing & kLineSpacingExact) return "exactly " + formatTwips(spacing & ~kLineSpacingExact);
  return number(spacing) + "%";
}

std::string listTypeText(std::int64_t type) {
  // The range is tested first because the value comes straight from the record: 3 gives "decimal",
  // while 0 and 8 fall outside the seven names and give "type 0" and "type 8".
  if (type >= 1 && static_cast<std::size_t>(type) <= kListTypes.size()) {
    return std::string(kListTypes[static_cast<std::size_t>(type - 1)]);
  }
  return "type " + number(type);
}

std::string bulletText(std::int64_t bullet) {
  switch (bullet) {
    case 0xB7: return "disc (0xB7)";
    case 0x6F: return "circle (0x6F)";
    case 0x7F: return "square (0x7F)";
    default: return hex(static_cast<std::uint32_t>(bullet), 2);
  }
}

// A head field other than the face name: the flag that sets it, how it is read and how it is
// shown. A field of bits has no show, and the names of its bits instead.
struct HeadField {
  // The bit that decodeHeadFields tests to decide whether the field is shown. knownFlags joins
  // these bits, so adding a row also takes its bit out of the "other" field.
  std::uint32_t flag;
  std::string_view id;
  std::string_view label;
  // A plain function pointer: the lambdas in the tables capture nothing, so they convert to it and
  // the tables can be constexpr.
  std::int64_t (*read)(const StyleRecordHead&);
  // Null marks a field of bits; decodeHeadFields then calls flagField with bits instead.
  std::string (*show)(std::int64_t);
  std::span<const Bit> bits = {};
};

// The fields of the two flag fields in the order the dump shows them.
constexpr HeadField kCharacterFields[] = {
    {attr::kFontSize, "fontSize", "font size",
     [](const StyleRecordHead& h) -> std::int64_t { return h.fontSize; }, fontSizeText},
    {attr::kFontWeight, "fontWeight", "font weight",
     [](const StyleRecordHead& h) -> std::int64_t { return h.fontWeight; }, fontWeightText},
    {attr::kItalic, "italic", "italic",
     [](const StyleRecordHead& h) -> std::int64_t { return h.italic; }, yesNo},
    {attr::kUnderline, "underline", "underline",
     [](const StyleRecordHead& h) -> std::int64_t { return h.underline; }, yesNo},
    {attr::kStrikeOut, "strikeOut", "strike-out",
     [](const StyleRecordHead& h) -> std::int64_t { return h.strikeOut; }, yesNo},
    {attr::kTextColor, "textColor", "text colour",
     [](const StyleRecordHead& h) -> std::int64_t { return h.textColor; }, colorText},
    {attr::kBackColor, "backColor", "background colour",
     [](const StyleRecordHead& h) -> std::int64_t { return h.backColor; }, colorText},
};

constexpr HeadField kParagraphFields[] = {
    {para::kAlignment, "alignment", "alignment",
     [](const StyleRecordHead& h) -> std::int64_t {
       // Alignment and page breaks sit in the same paraFlags word, but each has its own bit in the
       // attribute flags. Both rows therefore mask out their own part, and one can be shown
       // without the other.
       return (h.paraFlags & paraflag::kAlignMask) >> paraflag::kAlignShift;
     },
     alignmentText},
    {para::kPageBreaks, "pageBreaks", "page breaks",
     [](const StyleRecordHead& h) -> std::int64_t { return h.paraFlags & paraflag::kPageBreakMask; },
     nullptr, kPageBreakBits},
    {para::kLeftIndent, "leftIndent", "left indent",
     [](const StyleRecordHead& h) -> std::int64_t { return h.leftIndent; }, formatTwips},
    {para::kRightIndent, "rightIndent", "right indent",
     [](const StyleRecordHead& h) -> std::int64_t { return h.rightIndent; }, formatTwips},
    {para::kFirstIndent, "firstIndent", "first-line indent",
     [](const StyleRecordHead& h) -> std::int64_t { return h.firstIndent; }, formatTwips},
    {para::kSpaceBefore, "spaceBefore", "space before",
     [](const StyleRecordHead& h) -> std::int64_t { return h.spaceBefore; }, formatTwips},
    {para::kSpaceAfter, "spaceAfter", "space after",
     [](const StyleRecordHead& h) -> std::int64_t { return h.spaceAfter; }, formatTwips},
    {para::kLineSpacing, "lineSpacing", "line spacing",
     [](const StyleRecordHead& h) -> std::int64_t { return h.lineSpacing; }, lineSpacingText},
    {para::kFrameFlags, "frameFlags", "frame",
     [](const StyleRecordHead& h) -> std::int64_t { return h.frameFlags; }, nullptr, kFrameBits},
    {para::kFrameWidth, "frameWidth", "frame width",
     [](const StyleRecordHead& h) -> std::int64_t { return h.frameWidth; }, formatTwips},
    {para::kFrameDistance, "frameDistance", "frame distance",
     [](const StyleRecordHead& h) -> std::int64_t { return h.frameDistance; }, formatTwips},
    {para::kListType, "listType", "list type",
     [](const StyleRecordHead& h) -> std::int64_t { return h.listType; }, listTypeText},
    {para::kListA, "listA", "list field A",
     [](const StyleRecordHead& h) -> std::int64_t { return h.listA; }, number},
    {para::kListB, "listB", "list field B",
     [](const StyleRecordHead& h) -> std::int64_t { return h.listB; }, number},
    {para::kListF, "listF", "list field F",
     [](const StyleRecordHead& h) -> std::int64_t { return h.listF; }, number},
    {para::kListC, "listC", "list field C",
     [](const StyleRecordHead& h) -> std::int64_t { return h.listC; }, number},
    {para::kListG, "listG", "list field G",
     [](const StyleRecordHead& h) -> std::int64_t { return h.listG; }, number},
    {para::kListD, "listD", "list field D",
     [](const StyleRecordHead& h) -> std::int64_t { return h.listD; }, number},
    {para::kBullet, "bullet", "bullet",
     [](const StyleRecordHead& h) -> std::int64_t { return h.bullet; }, bulletText},
    {para::kListE, "listE", "list field E",
     [](const StyleRecordHead& h) -> std::int64_t { return h.listE; }, number},
};

// The flags of a flag field that the host documents.
constexpr std::uint32_t knownFlags(std::span<const HeadField> fields, std::uint32_t more = 0) {
  // more takes flags that have no row in the table, as the face name, which decodeFields handles
  // by itself.
  std::uint32_t known = more;
  for (const HeadField& field : fields) known |= field.flag;
  return known;
}

// The fields whose flags are set, then the bits the host does not document as one field.
void decodeHeadFields(const StyleRecordHead& head, std::uint32_t flags,
                      std::span<const HeadField> fields, std::uint32_t known,
                      std::string_view otherId, std::string_view otherLabel,
                      std::vector<DecodedField>& out) {
  for (const HeadField& shown : fields) {
    // A clear flag means the record does not set this field, so whatever its bytes hold is left
    // out of the dump.
    if (!(flags & shown.flag)) continue;
    std::int64_t value = shown.read(head);
    out.push_back(shown.show != nullptr
                      ? field(shown.id, shown.label, shown.show(value), value)
                      : flagField(shown.id, shown.label, static_cast<std::uint32_t>(value),
                                  shown.bits, 4));
  }
  // Flags without a row still appear, together in one field. With the known character flags 0x1BF,
  // a value of 0x1FF leaves 0x40, shown as "0x00000040".
  if (flags & ~known) out.push_back(field(otherId, otherLabel, hex(flags & ~known, 8), flags & ~known));
}

std::string wideFaceName(const StyleRecordHead& head) {
  std::u16string units;
  // Stops at the first zero unit or at the end of the array, so a name that fills the array
  // without a terminator is read no further than its field.
  for (std::uint16_t unit : head.wideFaceName) {
    if (unit == 0) break;
    units.push_back(static_cast<char16_t>(unit));
  }
  return utf16ToUtf8(units);
}

std::string ansiFaceName(const StyleRecordHead& head) {
  std::string bytes;
  for (char byte : head.faceName) {
    if (byte == 0) break;
    bytes.push_back(byte);
  }
  // The table's wide characters can be converted to UTF-8, but these bytes come without a code
  // page here, so they are escaped and not converted.
  return escapeBytes(bytes);
}

void decodeFields(const StyleRecordHead& head, std::vector<DecodedField>& out) {
  // The face name is two fields, the first of them in the table's own characters.
  if (head.attrFlags & attr::kFaceName) {
    out.push_back(field("faceName", "face name", wideFaceName(head)));
    // Has to come before the next push_back, after which back() would be the ANSI name.
    out.back().fromTable = true;
    out.push_back(field("ansiFaceName", "ANSI face name", ansiFaceName(head)));
  }
  static constexpr std::uint32_t kKnownAttributeFlags =
      knownFlags(kCharacterFields, attr::kFaceName);
  // Pins the joined flags to the documented set, so a row added, dropped or given the wrong flag
  // stops the build. Bit 6 (0x40) is the gap in it.
  static_assert(kKnownAttributeFlags == 0x1BF);
  decodeHeadFields(head, head.attrFlags, kCharacterFields, kKnownAttributeFlags,
                   "otherAttributeFlags", "other attribute flags", out);
  static constexpr std::uint32_t kKnownParagraphFlags = knownFlags(kParagraphFields);
  // Bits 0 to 20 without bit 10 (0x400), one for each of the 20 rows of kParagraphFields.
  static_assert(kKnownParagraphFlags == 0x1FFBFF);
  decodeHeadFields(head, head.paraAttrFlags, kParagraphFields, kKnownParagraphFlags,
                   "otherParagraphAttributeFlags", "other paragraph attribute flags", out);
}

std::vector<DecodedField> decodeTablePart(const TablePart& part) {
  static constexpr std::array<std::string_view, 3> kVerticalAlignments = {"top", "middle",
                                                                          "bottom"};
  std::vector<DecodedField> fields;
  const std::uint32_t mask = part.mask;
  // Added even when the mask is 0, with the text "none", so a table part has at least this one
  // field.
  fields.push_back(flagField("tableMask", "table mask", mask, kTableMaskBits, 8));
  // One field a side for each of the three per-side settings whose bit is set.
  auto sides = [&](std::uint32_t leftBit, std::string_view id, std::string_view label,
                   auto text) {
    for (std::size_t side = 0; side < kSides.size(); ++side) {
      // side runs from 0 for left to 3 for bottom, and shifting the left bit by it gives that
      // side's bit. A side whose bit is clear is skipped, whatever its value.
      if (!(mask & (leftBit << side))) continue;
      auto [shown, raw] = text(side);
      // The id and label are put together from two parts, "padding" and "Left" or "left" and "
      // padding"; the labels passed in therefore start with a space.
      fields.push_back(field(std::string(id) + std::string(kSideIds[side]),
                             std::string(kSides[side]) + std::string(label), shown, raw));
    }
  };
  sides(tablemask::kLineLeft, "frameWidth", " frame line", [&](std::size_t side) {
    // The frame line is read as signed and the padding below as unsigned. The same two bytes
    // 0xFFFF would give "-0.05pt" here and "3276.75pt" there.
    std::int16_t twips = part.frameWidth[side];
    return std::pair{formatTwips(twips), std::int64_t{twips}};
  });
  sides(tablemask::kPaddingLeft, "padding", " padding", [&](std::size_t side) {
    std::uint16_t twips = part.padding[side];
    return std::pair{formatTwips(twips), std::int64_t{twips}};
  });
  sides(tablemask::kColorLeft, "lineColor", " line colour", [&](std::size_t side) {
    std::uint32_t color = part.lineColor[side];
    return std::pair{formatColor(color), std::int64_t{color}};
  });
  if (mask & tablemask::kBackColor) {
    std::uint32_t color = part.backColor;
    fields.push_back(field("backColor", "background colour", formatColor(color), color));
  }
  if (mask & tablemask::kVerticalAlign) {
    std::uint8_t align = part.verticalAlign;
    // A byte beyond the three names is shown as its number, so 3 gives "3" and the array is not
    // read past its end.
    std::string text = align < kVerticalAlignments.size() ? std::string(kVerticalAlignments[align])
                                                          : number(align);
    fields.push_back(field("verticalAlign", "vertical alignment", text, align));
  }
  return fields;
}

// Null means the kind is not in the table, which the callers treat as an ordinary case. The
// comparison is made on numbers because a kind read from a record need not be one of the
// enumerators.
const KindInfo* kindInfo(std::uint32_t kind) {
  for (const KindInfo& info : kKinds) {
    if (static_cast<std::uint32_t>(info.kind) == kind) return &info;
  }
  return nullptr;
}

// The value type decides the unit: a payload of 240 in twips gives "12pt", 150 in hundredths of an
// em gives "1.5em" and 50 in percent gives "50%". For an unlisted type the bare number is shown
// with the type after it.
std::string measureText(std::uint32_t valueType, std::int64_t payload) {
  switch (valueType) {
    case kValueTwips: return formatTwips(payload);
    case kValueEm100: return formatHundredths(payload, "em");
    case kValuePercent: return number(payload) + "%";
    default: return number(payload) + " (value type " + number(valueType) + ")";
  }
}

std::string valueTypeName(std::uint32_t valueType) {
  switch (valueType) {
    case kValueTwips: return "twips";
    case kValueEm100: return "em";
    case kValuePercent: return "percent";
    default: return "value type " + number(valueType);
  }
}

// What the host's layout gives a block of its kind: its payload form and its size.
struct BlockShape {
  std::uint32_t form;
  std::uint32_t size;
};

BlockShape expectedShape(const KindInfo* info, const DecodedBlock& block) {
  // Giving the block's own form and size back makes noteShape find no difference, so an unlisted
  // kind gets no notes about its shape.
  if (info == nullptr) return {block.form, block.size};  // a kind the host does not list
  switch (info->meaning) {
    case Meaning::Measure:
    case Meaning::Integer: return {kFormInt32, kBlockHeadBytes + 4};
    case Meaning::Fraction: return {kFormByte, kBlockHeadBytes + 1};
    case Meaning::Display:
      // A display block has two valid sizes, 16 bytes for the head alone and 100 with the table
      // part. Another size, say 60, is measured against 16 and gets noted.
      return {kFormNone, block.size == kDisplayWithTablePart ? kDisplayWithTablePart
                                                             : kBlockHeadBytes};
    case Meaning::Code: break;
  }
  return {kFormNone, kBlockHeadBytes};
}

// The payload its form announces, when the block is long enough to hold it.
void readPayload(Bytes block, DecodedBlock& decoded) {
  // The size is tested before the bytes are read, so a 19-byte block that announces a 32-bit
  // payload is not read past its end. It falls to the third branch, which leaves payload empty and
  // adds a note.
  if (decoded.form == kFormInt32 && decoded.size >= kBlockHeadBytes + 4) {
    decoded.payload = loadLe<std::int32_t>(block, kBlockHeadBytes);
  } else if (decoded.form == kFormByte && decoded.size >= kBlockHeadBytes + 1) {
    decoded.payload = block[kBlockHeadBytes];
  } else if (decoded.form == kFormInt32 || decoded.form == kFormByte) {
    decoded.notes.push_back("the block is too short for its payload");
  } else if (decoded.form != kFormNone) {
    decoded.notes.push_back("payload form " + number(decoded.form) + " is not one the host uses");
  }
}

void noteShape(const BlockShape& expected, DecodedBlock& decoded) {
  // A difference becomes a note and does not stop the decoding. It can come on top of a note from
  // readPayload about the same block: a 19-byte measure block also gets "size 19, 20 expected".
  if (decoded.form != expected.form) {
    decoded.notes.push_back("payload form " + number(decoded.form) + ", " +
                            number(expected.form) + " expected");
  }
  if (decoded.size != expected.size) {
    decoded.notes.push_back("size " + number(decoded.size) + ", " + number(expected.size) +
                            " expected");
  }
}

void describeDisplay(Bytes block, DecodedBlock& decoded) {
  // Unsigned, so a value below the first class wraps round to a huge index. The next line tests
  // both ends before the array is read.
  std::uint32_t index = decoded.value - kFirstDisplayClass;
  decoded.valueName = decoded.value >= kFirstDisplayClass && index < kDisplayClasses.size()
                          ? std::string(kDisplayClasses[index])
                          : "class " + number(decoded.value);
  decoded.text = decoded.valueName;
  // The size alone tells that a table part follows the head, and it also guarantees that the bytes
  // loadLe reads are there.
  if (decoded.size == kDisplayWithTablePart) {
    decoded.tablePart = decodeTablePart(loadLe<TablePart>(block, kBlockHeadBytes));
    decoded.text += " with a table part";
  }
}

// The block's value and payload in words, by what its kind carries; a kind the host does not
// list is shown as a number.
void describeBlock(Bytes block, const KindInfo* info, DecodedBlock& decoded) {
  // An unlisted kind takes the Integer branch, so its payload, or failing that its value, is still
  // shown as a number.
  switch (info != nullptr ? info->meaning : Meaning::Integer) {
    case Meaning::Display:
      describeDisplay(block, decoded);
      break;
    case Meaning::Measure:
      decoded.valueName = valueTypeName(decoded.value);
      // payload is empty when readPayload found the block too short or its form without one, so it
      // has to be tested before it is used.
      decoded.text = decoded.payload ? measureText(decoded.value, *decoded.payload) : "no payload";
      break;
    case Meaning::Code: {
      std::string_view name = codeName(info->codes, decoded.value);
      decoded.valueName = name.empty() ? "code " + number(decoded.value) : std::string(name);
      decoded.text = decoded.valueName;
      break;
    }
    case Meaning::Integer:
      decoded.text = decoded.payload ? number(*decoded.payload)
                                     : "value " + number(decoded.value) + ", no payload";
      break;
    case Meaning::Fraction:
      if (decoded.payload) {
        // Adding 127, half of 255 rounded down, rounds to the nearest percent: 128 gives 12927 /
        // 255 = 50, and 2 gives 327 / 255 = 1, where plain division would give 0.
        std::int64_t percent = (*decoded.payload * 100 + 127) / 255;
        decoded.text = number(*decoded.payload) + " of 255 (" + number(percent) + "%)";
      } else {
        decoded.text = "no payload";
      }
      break;
  }
}

// One attribute block, whole inside its record: its head, its payload, what in it does not
// match the host's layout, and its meaning.
DecodedBlock decodeBlock(Bytes block, std::size_t offset) {
  const auto head = loadLe<BlockHead>(block, 0);
  DecodedBlock decoded;
  decoded.offset = offset;
  // Taken from the span, which forEachBlock cut to the size given in the block's head, so the two
  // agree.
  decoded.size = static_cast<std::uint32_t>(block.size());
  decoded.kind = head.kind;
  decoded.value = head.value;
  decoded.form = head.form;
  const KindInfo* info = kindInfo(decoded.kind);
  decoded.kindId = info != nullptr ? std::string(info->id) : "unknown";
  decoded.label = info != nullptr ? std::string(info->label) : "kind " + number(decoded.kind);
  // The order matters: readPayload needs the form and size set above, and describeBlock needs the
  // payload that readPayload found.
  readPayload(block, decoded);
  noteShape(expectedShape(info, decoded), decoded);
  describeBlock(block, info, decoded);
  return decoded;
}

}  // namespace

// Two decimals are enough for this to be exact: 1 twip gives "0.05pt", 250 twips give 1250
// hundredths and so "12.5pt".
std::string formatTwips(std::int64_t twips) {
  // A point is 20 twips, so a twip is exactly five hundredths of a point.
  return formatHundredths(twips * 5, "pt");
}

std::string formatColor(std::uint32_t value) {
  // The special values are tested first, so they are named and do not come out as digits.
  switch (value) {
    case kTextColorNotSet:
    case kBackColorNotSet: return "not set";
    case kBackColorNone: return "none";
    case 0xFFFFFFFF: return "not a colour";  // what the colour conversion answers for no colour
    default: break;
  }
  // A colour uses the low 24 bits. With a bit set above them the value is shown whole, so the high
  // byte is not silently dropped.
  if (value > 0xFFFFFF) return hex(value, 8);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "#";
  for (int shift : {0, 8, 16}) {  // red, green, blue: COLORREF keeps red in the low byte
    // Reading from the low byte up turns the stored order into the CSS one: 0x00C08040 has red
    // 0x40, green 0x80 and blue 0xC0, and gives "#4080C0".
    unsigned byte = (value >> shift) & 0xFF;
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0xF]);
  }
  return text;
}

// Proves that the head, the name and the chain of blocks fit the record exactly, and throws
// otherwise. The later reads at offsets taken from the record rest on this.
void checkRecordLayout(Bytes record, std::uint32_t position, std::size_t offset) {
  // Named in an error only, so made only for one.
  auto malformed = [&](const std::string& problem) {
    return ToolError::inBytes(KQ_RESULT_BAD_INPUT,
                              "record " + number(position) + " at byte " + number(offset) + problem);
  };
  // Must come first, as the name size read next lies inside the head.
  if (record.size() < kRecordHeadBytes) {
    throw malformed(" is " + number(record.size()) + " bytes, less than its 274-byte head");
  }
  const auto nameSize = loadLe<std::uint16_t>(record, offsetof(StyleRecordHead, nameSize));
  std::size_t at = kRecordHeadBytes + nameSize;
  // Equality is allowed: a record that ends with its name has no blocks. With a name of 12 bytes
  // the blocks would start at byte 286.
  if (at > record.size()) {
    throw malformed(": its name of " + number(nameSize) + " bytes runs past its length of " +
                    number(record.size()));
  }
  while (at < record.size()) {
    std::size_t left = record.size() - at;
    // The size field can be read only if a whole block head is left. In a record of 310 bytes with
    // a 4-byte name and one 20-byte block, the walk stands at 298 with 12 bytes left, which is an
    // error.
    if (left < kBlockHeadBytes) {
      throw malformed(": the last " + number(left) +
                      " bytes are too few for an attribute block head");
    }
    auto size = loadLe<std::uint32_t>(record, at + offsetof(BlockHead, size));
    // The lower bound also keeps the walk moving: a size of 0 would leave at where it is and loop
    // forever. The size is compared with what is left and not added to at first, so a huge value
    // cannot wrap round.
    if (size < kBlockHeadBytes || size > left) {
      throw malformed(": the attribute block at record byte " + number(at) +
                      " gives its size as " + number(size) + " bytes, " +
                      (size < kBlockHeadBytes ? "less than its 16-byte head"
                                              : "more than the " + number(left) +
                                                    " left in the record"));
    }
    at += size;
  }
}

DecodedRecord decodeRecordHead(Bytes record, std::uint32_t position, std::size_t offset) {
  // Has to stay ahead of the reads below, which take the head and the name without checking.
  // decodeRecord and forEachBlock lean on this call too.
  checkRecordLayout(record, position, offset);
  const auto head = loadLe<StyleRecordHead>(record, 0);
  DecodedRecord decoded;
  decoded.position = position;
  decoded.offset = offset;
  decoded.length = static_cast<std::uint32_t>(record.size());
  decoded.kind = head.kind;
  switch (decoded.kind) {
    case kKindParagraph: decoded.kindName = "paragraph style"; break;
    case kKindCharacter: decoded.kindName = "character style"; break;
    case kKindNone: decoded.kindName = "no style"; break;
    // An unknown kind is no error: the record is decoded like the others and its kind is shown as
    // a number.
    default: decoded.kindName = "kind " + number(decoded.kind); break;
  }
  decoded.nameSize = head.nameSize;
  decoded.parent = head.parent;
  decoded.attributeFlags = head.attrFlags;
  decoded.paragraphAttributeFlags = head.paraAttrFlags;
  decoded.name = utf16ToUtf8(recordName(record));
  // The fields are gathered in a list kept from one record to the next and then moved into a
  // list of their exact size: a dump may hold every record at once, and a list grown one element
  // at a time would leave a freed block behind at every step, which some heaps (Wine's) then
  // search through on every allocation.
  static thread_local std::vector<DecodedField> fields;
  // Clearing removes the fields of the previous record but keeps the capacity. The list is
  // thread-local, so threads that decode at the same time do not share it.
  fields.clear();
  decodeFields(head, fields);
  decoded.fields.reserve(fields.size());
  for (DecodedField& field : fields) decoded.fields.push_back(std::move(field));
  return decoded;
}

// Requires a record that passed checkRecordLayout, for instance through decodeRecordHead; a zero
// size in an unchecked one would never end the loop. Blocks are visited in stored order, and with
// no blocks visit is not called.
void forEachBlock(Bytes record, const std::function<void(const DecodedBlock&)>& visit) {
  // The layout is checked: every block lies whole inside the record.
  std::size_t at =
      kRecordHeadBytes + loadLe<std::uint16_t>(record, offsetof(StyleRecordHead, nameSize));
  while (at < record.size()) {
    auto size = loadLe<std::uint32_t>(record, at + offsetof(BlockHead, size));
    // The offset passed on counts from the start of the record, not of the input. The decoded
    // block is a temporary that ends with the call, so a visitor that wants to keep it must copy
    // it, as decodeRecord does.
    visit(decodeBlock(record.subspan(at, size), at));
    at += size;
  }
}

DecodedRecord decodeRecord(Bytes record, std::uint32_t position, std::size_t offset) {
  // Comes before forEachBlock because it also checks the layout; a malformed record throws here,
  // before the block list is touched.
  DecodedRecord decoded = decodeRecordHead(record, position, offset);
  // As the fields: gathered in a kept list, then moved into one of their exact size.
  static thread_local std::vector<DecodedBlock> blocks;
  blocks.clear();
  // The lambda needs no capture because blocks has static storage. The list is cleared above, so
  // blocks left over from the record before, or from a call that ended in an exception, do not get
  // in.
  forEachBlock(record, [](const DecodedBlock& block) { blocks.push_back(block); });
  decoded.blocks.reserve(blocks.size());
  for (DecodedBlock& block : blocks) decoded.blocks.push_back(std::move(block));
  return decoded;
}

}  // namespace kqcss::tool
