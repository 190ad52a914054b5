// Reading one style record into named fields and attribute blocks.
#include "RecordDecoder.h"

#include <array>
#include <string_view>

#include "StyleTable.h"
#include "Utf.h"

namespace kqcss::tool {
namespace {

// Record head offsets.
constexpr std::size_t kFontSize = 10;       // signed, negative height in twips
constexpr std::size_t kFontWeight = 18;
constexpr std::size_t kItalic = 20;
constexpr std::size_t kUnderline = 21;
constexpr std::size_t kStrikeOut = 22;
constexpr std::size_t kFaceName = 28;       // 32 ANSI bytes
constexpr std::size_t kFaceNameBytes = 32;
constexpr std::size_t kWideFaceName = 76;   // 32 UTF-16 units
constexpr std::size_t kWideFaceNameUnits = 32;
constexpr std::size_t kTextColor = 142;
constexpr std::size_t kBackColor = 146;
constexpr std::size_t kParaFlags = 150;
constexpr std::size_t kLeftIndent = 152;
constexpr std::size_t kRightIndent = 154;
constexpr std::size_t kFirstIndent = 156;
constexpr std::size_t kSpaceBefore = 158;
constexpr std::size_t kSpaceAfter = 160;
constexpr std::size_t kLineSpacing = 162;
constexpr std::size_t kFrameFlags = 164;
constexpr std::size_t kFrameWidth = 166;
constexpr std::size_t kFrameDistance = 168;
constexpr std::size_t kListType = 212;
constexpr std::size_t kListA = 214;
constexpr std::size_t kListB = 216;          // 8-bit
constexpr std::size_t kListF = 217;
constexpr std::size_t kListC = 219;
constexpr std::size_t kListG = 221;
constexpr std::size_t kListD = 223;
constexpr std::size_t kBullet = 225;         // 8-bit
constexpr std::size_t kListE = 226;          // signed
constexpr std::size_t kAttributeFlags = 248;
constexpr std::size_t kParagraphAttributeFlags = 252;

constexpr std::size_t kBlockHeadBytes = 16;
constexpr std::size_t kTablePartBytes = 84;
constexpr std::uint32_t kDisplayWithTablePart = kBlockHeadBytes + kTablePartBytes;  // 100

// Payload forms and value types of attribute blocks.
constexpr std::uint32_t kFormNone = 0;
constexpr std::uint32_t kFormInt32 = 3;
constexpr std::uint32_t kFormByte = 17;
constexpr std::uint32_t kValueEm100 = 1;
constexpr std::uint32_t kValueTwips = 4;
constexpr std::uint32_t kValuePercent = 5;

constexpr std::uint32_t kLineSpacingExact = 0x8000;

struct Bit {
  std::uint32_t mask;
  std::string_view id;
  std::string_view label;
};

constexpr std::array<Bit, 6> kPageBreakBits = {{
    {0x1, "noBreakInside", "no break inside"},
    {0x8, "noBreakAfter", "no break after"},
    {0x10, "breakBefore", "break before"},
    {0x20, "keep2Lines", "2 lines at a break"},
    {0x40, "keep3Lines", "3 lines at a break"},
    {0x80, "keep4Lines", "4 lines at a break"},
}};

constexpr std::array<Bit, 6> kFrameBits = {{
    {0x1, "leftLine", "left line"},
    {0x2, "rightLine", "right line"},
    {0x4, "topLine", "top line"},
    {0x8, "bottomLine", "bottom line"},
    {0x20, "singleLines", "single lines"},
    {0x40, "doubleLines", "double lines"},
}};

constexpr std::array<std::string_view, 4> kSides = {"left", "top", "right", "bottom"};
constexpr std::array<std::string_view, 4> kSideIds = {"Left", "Top", "Right", "Bottom"};

constexpr std::array<Bit, 14> kTableMaskBits = {{
    {0x1, "lineLeft", "left line"},
    {0x2, "lineTop", "top line"},
    {0x4, "lineRight", "right line"},
    {0x8, "lineBottom", "bottom line"},
    {0x10, "paddingLeft", "left padding"},
    {0x20, "paddingTop", "top padding"},
    {0x40, "paddingRight", "right padding"},
    {0x80, "paddingBottom", "bottom padding"},
    {0x100, "lineColorLeft", "left line colour"},
    {0x200, "lineColorTop", "top line colour"},
    {0x400, "lineColorRight", "right line colour"},
    {0x800, "lineColorBottom", "bottom line colour"},
    {0x1000, "backColor", "background colour"},
    {0x2000, "verticalAlign", "vertical alignment"},
}};

// Display classes 6 to 23, by their CSS names.
constexpr std::array<std::string_view, 18> kDisplayClasses = {
    "inline",          "block",           "run-in",           "compact",
    "marker",          "table",           "inline-table",     "table-row-group",
    "table-header-group", "table-footer-group", "table-row",   "table-column-group",
    "table-column",    "table-cell",      "table-caption",    "none",
    "hidden",          "list-item"};
constexpr std::uint32_t kFirstDisplayClass = 6;

constexpr std::array<std::string_view, 7> kListTypes = {
    "none", "bullet", "decimal", "lower-alpha", "upper-alpha", "upper-roman", "lower-roman"};

struct Code {
  std::uint32_t value;
  std::string_view name;
};

constexpr std::array<Code, 3> kWhiteSpaceCodes = {{{25, "normal"}, {26, "pre"}, {27, "nowrap"}}};
constexpr std::array<Code, 4> kPositionCodes = {
    {{28, "static"}, {29, "relative"}, {30, "absolute"}, {31, "fixed"}}};
constexpr std::array<Code, 2> kFloatCodes = {{{34, "left"}, {33, "right"}}};
constexpr std::array<Code, 5> kPageBreakCodes = {
    {{34, "left"}, {33, "right"}, {35, "always"}, {36, "avoid"}, {37, "auto"}}};
constexpr std::array<Code, 3> kDirectionCodes = {{{39, "ltr"}, {38, "rtl"}, {0, "other"}}};

// How a block kind carries its setting.
enum class Meaning {
  Display,   // value: a display class; size 100 adds the table part
  Measure,   // value: a value type; 32-bit payload
  Code,      // value: one of a few codes; no payload
  Integer,   // 32-bit payload
  Fraction,  // 8-bit payload, 255 is all
};

struct KindInfo {
  std::uint32_t kind;
  std::string_view id;
  std::string_view label;
  Meaning meaning;
  std::span<const Code> codes;
};

const std::array<KindInfo, 22> kKinds = {{
    {1, "display", "display", Meaning::Display, {}},
    {2, "relativeFontSize", "relative font size", Meaning::Measure, {}},
    {4, "marginLeft", "left margin", Meaning::Measure, {}},
    {5, "marginTop", "top margin", Meaning::Measure, {}},
    {6, "marginRight", "right margin", Meaning::Measure, {}},
    {7, "marginBottom", "bottom margin", Meaning::Measure, {}},
    {8, "whiteSpace", "white space", Meaning::Code, kWhiteSpaceCodes},
    {9, "width", "width", Meaning::Measure, {}},
    {12, "firstIndent", "first-line indent", Meaning::Measure, {}},
    {13, "position", "position", Meaning::Code, kPositionCodes},
    {14, "top", "top offset", Meaning::Measure, {}},
    {15, "left", "left offset", Meaning::Measure, {}},
    {16, "right", "right offset", Meaning::Measure, {}},
    {17, "bottom", "bottom offset", Meaning::Measure, {}},
    {18, "height", "height", Meaning::Measure, {}},
    {19, "float", "float", Meaning::Code, kFloatCodes},
    {20, "pageBreakAfter", "page break after", Meaning::Code, kPageBreakCodes},
    {21, "pageBreakBefore", "page break before", Meaning::Code, kPageBreakCodes},
    {22, "zIndex", "stacking order", Meaning::Integer, {}},
    {23, "opacity", "opacity", Meaning::Fraction, {}},
    {24, "colorAlpha", "colour alpha", Meaning::Fraction, {}},
    {25, "direction", "direction", Meaning::Code, kDirectionCodes},
}};

std::string number(std::int64_t value) { return std::to_string(value); }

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
  std::string text = hundredths < 0 ? "-" : "";
  std::uint64_t magnitude = hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths)
                                           : static_cast<std::uint64_t>(hundredths);
  text += std::to_string(magnitude / 100);
  std::uint64_t fraction = magnitude % 100;
  if (fraction != 0) {
    text.push_back('.');
    text.push_back(static_cast<char>('0' + fraction / 10));
    if (fraction % 10 != 0) text.push_back(static_cast<char>('0' + fraction % 10));
  }
  text += unit;
  return text;
}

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
template <std::size_t N>
DecodedField flagField(std::string_view id, std::string_view label, std::uint32_t bits,
                       const std::array<Bit, N>& names, int hexDigits) {
  DecodedField decoded = field(id, label, "", bits);
  decoded.isFlagSet = true;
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
    decoded.flags.push_back(other);
    if (!decoded.text.empty()) decoded.text += ", ";
    decoded.text += "other bits " + other;
  }
  if (decoded.text.empty()) decoded.text = "none";
  return decoded;
}

std::string_view codeName(std::span<const Code> codes, std::uint32_t value) {
  for (const Code& code : codes) {
    if (code.value == value) return code.name;
  }
  return {};
}

std::string yesNo(std::uint8_t value) {
  if (value == 0) return "no";
  return value == 1 ? "yes" : "yes (" + number(value) + ")";
}

std::string fontWeightText(std::int16_t weight) {
  if (weight == 700) return "bold (700)";
  if (weight == 400) return "normal (400)";
  return number(weight);
}

std::string lineSpacingText(std::uint16_t spacing) {
  if (spacing == 0) return "not set";
  if (spacing & kLineSpacingExact) return "exactly " + formatTwips(spacing & ~kLineSpacingExact);
  return number(spacing) + "%";
}

std::string listTypeText(std::uint16_t type) {
  if (type >= 1 && type <= kListTypes.size()) return std::string(kListTypes[type - 1]);
  return "type " + number(type);
}

std::string bulletText(std::uint8_t bullet) {
  switch (bullet) {
    case 0xB7: return "disc (0xB7)";
    case 0x6F: return "circle (0x6F)";
    case 0x7F: return "square (0x7F)";
    default: return hex(bullet, 2);
  }
}

std::string wideFaceName(Bytes record) {
  std::u16string units;
  for (std::size_t i = 0; i < kWideFaceNameUnits; ++i) {
    auto unit = loadLe<char16_t>(record, kWideFaceName + 2 * i);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return utf16ToUtf8(units);
}

std::string ansiFaceName(Bytes record) {
  std::string bytes;
  for (std::size_t i = 0; i < kFaceNameBytes; ++i) {
    auto byte = record[kFaceName + i];
    if (byte == 0) break;
    bytes.push_back(static_cast<char>(byte));
  }
  return escapeBytes(bytes);
}

void decodeCharacterFields(Bytes record, std::uint32_t flags, std::vector<DecodedField>& out) {
  if (flags & 0x1) {
    out.push_back(field("faceName", "face name", wideFaceName(record)));
    out.back().fromTable = true;
    out.push_back(field("ansiFaceName", "ANSI face name", ansiFaceName(record)));
  }
  if (flags & 0x2) {
    auto size = loadLe<std::int16_t>(record, kFontSize);
    out.push_back(field("fontSize", "font size", formatTwips(-std::int64_t{size}), size));
  }
  if (flags & 0x4) {
    auto weight = loadLe<std::int16_t>(record, kFontWeight);
    out.push_back(field("fontWeight", "font weight", fontWeightText(weight), weight));
  }
  if (flags & 0x8) out.push_back(field("italic", "italic", yesNo(record[kItalic]), record[kItalic]));
  if (flags & 0x10) {
    out.push_back(field("underline", "underline", yesNo(record[kUnderline]), record[kUnderline]));
  }
  if (flags & 0x20) {
    out.push_back(field("strikeOut", "strike-out", yesNo(record[kStrikeOut]), record[kStrikeOut]));
  }
  if (flags & 0x80) {
    auto color = loadLe<std::uint32_t>(record, kTextColor);
    out.push_back(field("textColor", "text colour", formatColor(color), color));
  }
  if (flags & 0x100) {
    auto color = loadLe<std::uint32_t>(record, kBackColor);
    out.push_back(field("backColor", "background colour", formatColor(color), color));
  }
  constexpr std::uint32_t kKnown = 0x1BF;
  if (flags & ~kKnown) {
    out.push_back(field("otherAttributeFlags", "other attribute flags", hex(flags & ~kKnown, 8),
                        flags & ~kKnown));
  }
}

void decodeParagraphFields(Bytes record, std::uint32_t flags, std::vector<DecodedField>& out) {
  static constexpr std::array<std::string_view, 4> kAlignments = {"left", "right", "centred",
                                                                  "justified"};
  auto paraFlags = loadLe<std::uint16_t>(record, kParaFlags);
  if (flags & 0x1) {
    unsigned alignment = paraFlags >> 14;
    out.push_back(field("alignment", "alignment", std::string(kAlignments[alignment]), alignment));
  }
  if (flags & 0x100000) {
    out.push_back(flagField("pageBreaks", "page breaks", paraFlags & 0x3FFFu, kPageBreakBits, 4));
  }
  auto length = [&](std::uint32_t bit, std::size_t offset, std::string_view id,
                    std::string_view label) {
    if (!(flags & bit)) return;
    auto twips = loadLe<std::int16_t>(record, offset);
    out.push_back(field(id, label, formatTwips(twips), twips));
  };
  length(0x2, kLeftIndent, "leftIndent", "left indent");
  length(0x4, kRightIndent, "rightIndent", "right indent");
  length(0x8, kFirstIndent, "firstIndent", "first-line indent");
  length(0x10, kSpaceBefore, "spaceBefore", "space before");
  length(0x20, kSpaceAfter, "spaceAfter", "space after");
  if (flags & 0x40) {
    auto spacing = loadLe<std::uint16_t>(record, kLineSpacing);
    out.push_back(field("lineSpacing", "line spacing", lineSpacingText(spacing), spacing));
  }
  if (flags & 0x80) {
    out.push_back(flagField("frameFlags", "frame", loadLe<std::uint16_t>(record, kFrameFlags),
                            kFrameBits, 4));
  }
  auto unsignedLength = [&](std::uint32_t bit, std::size_t offset, std::string_view id,
                            std::string_view label) {
    if (!(flags & bit)) return;
    auto twips = loadLe<std::uint16_t>(record, offset);
    out.push_back(field(id, label, formatTwips(twips), twips));
  };
  unsignedLength(0x100, kFrameWidth, "frameWidth", "frame width");
  unsignedLength(0x200, kFrameDistance, "frameDistance", "frame distance");
  if (flags & 0x800) {
    auto type = loadLe<std::uint16_t>(record, kListType);
    out.push_back(field("listType", "list type", listTypeText(type), type));
  }
  auto plain = [&](std::uint32_t bit, std::int64_t value, std::string_view id,
                   std::string_view label) {
    if (flags & bit) out.push_back(field(id, label, number(value), value));
  };
  plain(0x1000, loadLe<std::uint16_t>(record, kListA), "listA", "list field A");
  plain(0x40000, record[kListB], "listB", "list field B");
  plain(0x2000, loadLe<std::uint16_t>(record, kListF), "listF", "list field F");
  plain(0x80000, loadLe<std::uint16_t>(record, kListC), "listC", "list field C");
  plain(0x4000, loadLe<std::uint16_t>(record, kListG), "listG", "list field G");
  plain(0x8000, loadLe<std::uint16_t>(record, kListD), "listD", "list field D");
  if (flags & 0x10000) {
    out.push_back(field("bullet", "bullet", bulletText(record[kBullet]), record[kBullet]));
  }
  plain(0x20000, loadLe<std::int16_t>(record, kListE), "listE", "list field E");
  constexpr std::uint32_t kKnown = 0x1FFBFF;
  if (flags & ~kKnown) {
    out.push_back(field("otherParagraphAttributeFlags", "other paragraph attribute flags",
                        hex(flags & ~kKnown, 8), flags & ~kKnown));
  }
}

std::vector<DecodedField> decodeTablePart(Bytes part) {
  static constexpr std::array<std::string_view, 3> kVerticalAlignments = {"top", "middle",
                                                                          "bottom"};
  std::vector<DecodedField> fields;
  auto mask = loadLe<std::uint32_t>(part, 80);
  fields.push_back(flagField("tableMask", "table mask", mask, kTableMaskBits, 8));
  for (std::size_t side = 0; side < 4; ++side) {
    if (!(mask & (0x1u << side))) continue;
    auto twips = loadLe<std::int16_t>(part, 2 * side);
    fields.push_back(field("frameWidth" + std::string(kSideIds[side]),
                           std::string(kSides[side]) + " frame line", formatTwips(twips), twips));
  }
  for (std::size_t side = 0; side < 4; ++side) {
    if (!(mask & (0x10u << side))) continue;
    auto twips = loadLe<std::uint16_t>(part, 8 + 2 * side);
    fields.push_back(field("padding" + std::string(kSideIds[side]),
                           std::string(kSides[side]) + " padding", formatTwips(twips), twips));
  }
  for (std::size_t side = 0; side < 4; ++side) {
    if (!(mask & (0x100u << side))) continue;
    auto color = loadLe<std::uint32_t>(part, 32 + 4 * side);
    fields.push_back(field("lineColor" + std::string(kSideIds[side]),
                           std::string(kSides[side]) + " line colour", formatColor(color), color));
  }
  if (mask & 0x1000) {
    auto color = loadLe<std::uint32_t>(part, 16);
    fields.push_back(field("backColor", "background colour", formatColor(color), color));
  }
  if (mask & 0x2000) {
    std::uint8_t align = part[20];
    std::string text = align < kVerticalAlignments.size() ? std::string(kVerticalAlignments[align])
                                                          : number(align);
    fields.push_back(field("verticalAlign", "vertical alignment", text, align));
  }
  return fields;
}

const KindInfo* kindInfo(std::uint32_t kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}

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

DecodedBlock decodeBlock(Bytes block, std::size_t offset) {
  DecodedBlock decoded;
  decoded.offset = offset;
  decoded.size = static_cast<std::uint32_t>(block.size());
  decoded.kind = loadLe<std::uint32_t>(block, 4);
  decoded.value = loadLe<std::uint32_t>(block, 8);
  decoded.form = loadLe<std::uint32_t>(block, 12);

  std::uint32_t expectedForm = kFormNone;
  std::uint32_t expectedSize = kBlockHeadBytes;
  const KindInfo* info = kindInfo(decoded.kind);
  if (info != nullptr) {
    decoded.kindId = info->id;
    decoded.label = info->label;
    if (info->meaning == Meaning::Measure || info->meaning == Meaning::Integer) {
      expectedForm = kFormInt32;
      expectedSize = kBlockHeadBytes + 4;
    } else if (info->meaning == Meaning::Fraction) {
      expectedForm = kFormByte;
      expectedSize = kBlockHeadBytes + 1;
    } else if (info->meaning == Meaning::Display && decoded.size == kDisplayWithTablePart) {
      expectedSize = kDisplayWithTablePart;
    }
  } else {
    decoded.kindId = "unknown";
    decoded.label = "kind " + number(decoded.kind);
    expectedForm = decoded.form;
    expectedSize = decoded.size;
  }

  if (decoded.form == kFormInt32 && decoded.size >= kBlockHeadBytes + 4) {
    decoded.payload = loadLe<std::int32_t>(block, kBlockHeadBytes);
  } else if (decoded.form == kFormByte && decoded.size >= kBlockHeadBytes + 1) {
    decoded.payload = block[kBlockHeadBytes];
  } else if (decoded.form == kFormInt32 || decoded.form == kFormByte) {
    decoded.notes.push_back("the block is too short for its payload");
  } else if (decoded.form != kFormNone) {
    decoded.notes.push_back("payload form " + number(decoded.form) + " is not one the host uses");
  }
  if (decoded.form != expectedForm) {
    decoded.notes.push_back("payload form " + number(decoded.form) + ", " + number(expectedForm) +
                            " expected");
  }
  if (decoded.size != expectedSize) {
    decoded.notes.push_back("size " + number(decoded.size) + ", " + number(expectedSize) +
                            " expected");
  }

  Meaning meaning = info != nullptr ? info->meaning : Meaning::Integer;
  switch (meaning) {
    case Meaning::Display: {
      std::uint32_t index = decoded.value - kFirstDisplayClass;
      decoded.valueName = decoded.value >= kFirstDisplayClass && index < kDisplayClasses.size()
                              ? std::string(kDisplayClasses[index])
                              : "class " + number(decoded.value);
      decoded.text = decoded.valueName;
      if (decoded.size == kDisplayWithTablePart) {
        decoded.tablePart = decodeTablePart(block.subspan(kBlockHeadBytes, kTablePartBytes));
        decoded.text += " with a table part";
      }
      break;
    }
    case Meaning::Measure:
      decoded.valueName = valueTypeName(decoded.value);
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
        std::int64_t percent = (*decoded.payload * 100 + 127) / 255;
        decoded.text = number(*decoded.payload) + " of 255 (" + number(percent) + "%)";
      } else {
        decoded.text = "no payload";
      }
      break;
  }
  return decoded;
}

}  // namespace

std::string formatTwips(std::int64_t twips) {
  // A point is 20 twips, so a twip is exactly five hundredths of a point.
  return formatHundredths(twips * 5, "pt");
}

std::string formatColor(std::uint32_t value) {
  switch (value) {
    case 0x40000000:
    case 0x50000000: return "not set";
    case 0x80000000: return "none";
    case 0xFFFFFFFF: return "not a colour";
    default: break;
  }
  if (value > 0xFFFFFF) return hex(value, 8);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "#";
  for (int shift : {0, 8, 16}) {  // red, green, blue: COLORREF keeps red in the low byte
    unsigned byte = (value >> shift) & 0xFF;
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0xF]);
  }
  return text;
}

void checkRecordLayout(Bytes record, std::uint32_t position, std::size_t offset) {
  // Named in an error only, so made only for one.
  auto where = [&] { return "record " + number(position) + " at byte " + number(offset); };
  if (record.size() < kRecordHeadBytes) {
    throw LayoutError(kResultBadInput, false,
                      where() + " is " + number(record.size()) +
                          " bytes, less than its 274-byte head");
  }
  const auto nameSize = loadLe<std::uint16_t>(record, kRecordNameSize);
  std::size_t at = kRecordHeadBytes + nameSize;
  if (at > record.size()) {
    throw LayoutError(kResultBadInput, false,
                      where() + ": its name of " + number(nameSize) +
                          " bytes runs past its length of " + number(record.size()));
  }
  while (at < record.size()) {
    std::size_t left = record.size() - at;
    if (left < kBlockHeadBytes) {
      throw LayoutError(kResultBadInput, false,
                        where() + ": the last " + number(left) +
                            " bytes are too few for an attribute block head");
    }
    auto size = loadLe<std::uint32_t>(record, at);
    if (size < kBlockHeadBytes || size > left) {
      throw LayoutError(kResultBadInput, false,
                        where() + ": the attribute block at record byte " + number(at) +
                            " gives its size as " + number(size) + " bytes, " +
                            (size < kBlockHeadBytes ? "less than its 16-byte head"
                                                    : "more than the " + number(left) +
                                                          " left in the record"));
    }
    at += size;
  }
}

DecodedRecord decodeRecordHead(Bytes record, std::uint32_t position, std::size_t offset) {
  checkRecordLayout(record, position, offset);
  DecodedRecord decoded;
  decoded.position = position;
  decoded.offset = offset;
  decoded.length = static_cast<std::uint32_t>(record.size());
  decoded.kind = loadLe<std::uint16_t>(record, kRecordKind);
  switch (decoded.kind) {
    case 1: decoded.kindName = "paragraph style"; break;
    case 2: decoded.kindName = "character style"; break;
    case 0: decoded.kindName = "no style"; break;
    default: decoded.kindName = "kind " + number(decoded.kind); break;
  }
  decoded.nameSize = loadLe<std::uint16_t>(record, kRecordNameSize);
  decoded.parent = loadLe<std::int16_t>(record, kRecordParent);
  decoded.attributeFlags = loadLe<std::uint32_t>(record, kAttributeFlags);
  decoded.paragraphAttributeFlags = loadLe<std::uint32_t>(record, kParagraphAttributeFlags);
  decoded.name = utf16ToUtf8(recordName(record));
  // The fields are gathered in a list kept from one record to the next and then moved into a
  // list of their exact size: a dump may hold every record at once, and a list grown one element
  // at a time would leave a freed block behind at every step, which some heaps (Wine's) then
  // search through on every allocation.
  static thread_local std::vector<DecodedField> fields;
  fields.clear();
  decodeCharacterFields(record, decoded.attributeFlags, fields);
  decodeParagraphFields(record, decoded.paragraphAttributeFlags, fields);
  decoded.fields.reserve(fields.size());
  for (DecodedField& field : fields) decoded.fields.push_back(std::move(field));
  return decoded;
}

void forEachBlock(Bytes record, const std::function<void(const DecodedBlock&)>& visit) {
  // The layout is checked: every block lies whole inside the record.
  std::size_t at = kRecordHeadBytes + loadLe<std::uint16_t>(record, kRecordNameSize);
  while (at < record.size()) {
    auto size = loadLe<std::uint32_t>(record, at);
    visit(decodeBlock(record.subspan(at, size), at));
    at += size;
  }
}

DecodedRecord decodeRecord(Bytes record, std::uint32_t position, std::size_t offset) {
  DecodedRecord decoded = decodeRecordHead(record, position, offset);
  // As the fields: gathered in a kept list, then moved into one of their exact size.
  static thread_local std::vector<DecodedBlock> blocks;
  blocks.clear();
  forEachBlock(record, [](const DecodedBlock& block) { blocks.push_back(block); });
  decoded.blocks.reserve(blocks.size());
  for (DecodedBlock& block : blocks) decoded.blocks.push_back(std::move(block));
  return decoded;
}

}  // namespace kqcss::tool
