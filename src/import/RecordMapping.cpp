// Display dispatch, paragraph, list and character fields, page breaks and the closing blocks.
#include "import/RecordMapping.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <string>

#include "import/Blocks.h"
#include "import/BoxGeometry.h"
#include "import/Fields.h"
#include "import/FontFamilies.h"
#include "import/LengthTexts.h"
#include "import/MappingContext.h"
#include "import/PlainText.h"
#include "platform/Platform.h"
#include "values/Chars.h"
#include "values/Colors.h"
#include "values/Lengths.h"
#include "values/Numbers.h"

namespace kqcss {
namespace {

struct Dispatch {
  std::uint16_t kind = kKindNone;
  std::uint32_t displayClass = 0;  // 0: no display block
  bool table = false;
  bool goesOn = false;
};

// A style that names no display but sets any of these is taken for a table cell.
constexpr std::int16_t kTableCellProperties[] = {
    prop::kBorder,
    prop::kBorderTop,
    prop::kBorderLeft,
    prop::kBorderRight,
    prop::kBorderBottom,
    prop::kPadding,
    prop::kPaddingTop,
    prop::kPaddingLeft,
    prop::kPaddingRight,
    prop::kPaddingBottom,
    prop::kVerticalAlign,
    prop::kBorderStyle,
    prop::kBorderBottomColor,
    prop::kBorderBottomStyle,
    prop::kBorderBottomWidth,
    prop::kBorderLeftColor,
    prop::kBorderLeftStyle,
    prop::kBorderLeftWidth,
    prop::kBorderRightColor,
    prop::kBorderRightStyle,
    prop::kBorderRightWidth,
    prop::kBorderTopColor,
    prop::kBorderTopStyle,
    prop::kBorderTopWidth,
};
static_assert(std::size(kTableCellProperties) == 24);
constexpr PropertyValues::Ids kTableCellIds = PropertyValues::idsOf(kTableCellProperties);

constexpr std::uint32_t classOf(DisplayClass displayClass) {
  return static_cast<std::uint32_t>(displayClass);
}

Dispatch dispatchDisplay(const PropertyValues& style) {
  const int display = valueKeywordId(style.valueOf(prop::kDisplay));
  // Kinds that the host lays out itself: a paragraph or character style with its class.
  auto laidOut = [](std::uint16_t kind, DisplayClass displayClass, bool table) {
    return Dispatch{kind, classOf(displayClass), table, true};
  };
  // Classes the host cannot lay out: the record keeps only its display block.
  auto classOnly = [](DisplayClass displayClass) {
    return Dispatch{kKindNone, classOf(displayClass), false, false};
  };
  switch (display) {
    case 0: {
      Dispatch dispatch{kKindParagraph, 0, false, true};
      if (style.hasAnyOf(kTableCellIds)) {
        dispatch.displayClass = classOf(DisplayClass::TableCell);
        dispatch.table = true;
      }
      return dispatch;
    }
    case kw::kInline:
      return laidOut(kKindCharacter, DisplayClass::Inline, false);
    case kw::kBlock:
      return laidOut(kKindParagraph, DisplayClass::Block, false);
    case kw::kListItem:
      return laidOut(kKindParagraph, DisplayClass::ListItem, false);
    case kw::kTable:
      return laidOut(kKindParagraph, DisplayClass::Table, true);
    case kw::kInlineTable:
      return laidOut(kKindParagraph, DisplayClass::InlineTable, true);
    case kw::kTableRow:
      return laidOut(kKindParagraph, DisplayClass::TableRow, true);
    case kw::kTableCell:
      return laidOut(kKindParagraph, DisplayClass::TableCell, true);
    case kw::kRunIn:
      return classOnly(DisplayClass::RunIn);
    case kw::kCompact:
      return classOnly(DisplayClass::Compact);
    case kw::kMarker:
      return classOnly(DisplayClass::Marker);
    case kw::kTableRowGroup:
      return classOnly(DisplayClass::TableRowGroup);
    case kw::kTableHeaderGroup:
      return classOnly(DisplayClass::TableHeaderGroup);
    case kw::kTableFooterGroup:
      return classOnly(DisplayClass::TableFooterGroup);
    case kw::kTableColumnGroup:
      return classOnly(DisplayClass::TableColumnGroup);
    case kw::kTableColumn:
      return classOnly(DisplayClass::TableColumn);
    case kw::kTableCaption:
      return classOnly(DisplayClass::TableCaption);
    case kw::kNone:
      return classOnly(DisplayClass::None);
    case kw::kHidden:
      return classOnly(DisplayClass::Hidden);
    default:
      return Dispatch{};
  }
}

// widows and orphans: as strtol reads them, 2 when not given.
std::int32_t lineCount(const MappingContext& context, std::int16_t property) {
  const std::string_view value = context.valueOf(property);
  return value.empty() ? 2 : readLong(value);
}

void mapAlignment(const MappingContext& context) {
  static constexpr MappingContext::KeywordCode kCodes[] = {
      {kw::kLeft, 0}, {kw::kRight, 1}, {kw::kCenter, 2}, {kw::kJustify, 3}};
  const auto align = context.codeOf(prop::kTextAlign, kCodes);
  if (!align) return;
  StyleRecordHead& head = context.head();
  head.paraFlags = static_cast<std::uint16_t>((head.paraFlags & paraflag::kPageBreakMask) |
                                              (*align << paraflag::kAlignShift));
  head.paraAttrFlags |= para::kAlignment;
}

void mapPageBreakFlags(const MappingContext& context) {
  std::uint16_t flags = 0;
  switch (context.keywordOf(prop::kPageBreakInside)) {
    case kw::kAvoid:
      flags |= paraflag::kKeepTogether;
      break;
    case kw::kAlways:
      flags &= static_cast<std::uint16_t>(~paraflag::kKeepTogether);
      break;
    default:
      break;
  }
  if (context.keywordOf(prop::kPageBreakAfter) == kw::kAvoid) flags |= paraflag::kKeepWithNext;
  if (context.keywordOf(prop::kPageBreakBefore) == kw::kAlways) flags |= paraflag::kBreakBefore;

  const std::int32_t lines =
      std::max(lineCount(context, prop::kWidows), lineCount(context, prop::kOrphans));
  if (lines == 2) {
    flags |= paraflag::kLines2;
  } else if (lines == 3) {
    flags |= paraflag::kLines3;
  } else if (lines >= 4) {
    flags |= paraflag::kLines4;
  }

  if (flags == 0) return;
  StyleRecordHead& head = context.head();
  head.paraFlags = static_cast<std::uint16_t>((head.paraFlags & paraflag::kAlignMask) |
                                              (flags & paraflag::kPageBreakMask));
  head.paraAttrFlags |= para::kPageBreaks;
}

// Bit 15 of the field tells a height from a percentage, so either keeps to the low 15 bits.
void mapLineSpacing(const MappingContext& context) {
  constexpr std::int64_t kLow15Bits = 0x7FFF;
  const std::string_view value = context.valueOf(prop::kLineHeight);
  if (value.empty()) return;
  std::uint16_t spacing = 0;
  if (equalsIgnoringAsciiCase(value, "normal")) {
    spacing = 100;
  } else {
    const Length length = readLength(value);
    if (isAbsolute(length.unit)) {
      spacing = static_cast<std::uint16_t>(
          kLineSpacingExact | clampTo(lengthToTwips(length.value, length.unit), 0, kLow15Bits));
    } else if (length.unit == LengthUnit::Em) {
      spacing =
          static_cast<std::uint16_t>(clampTo(truncateToInt32(length.value * 100), 0, kLow15Bits));
    } else if (length.unit == LengthUnit::Percent) {
      spacing = static_cast<std::uint16_t>(clampTo(truncateToInt32(length.value), 0, kLow15Bits));
    } else {
      return;
    }
  }
  StyleRecordHead& head = context.head();
  head.lineSpacing = spacing;
  head.paraAttrFlags |= para::kLineSpacing;
}

void mapFirstLineIndent(const MappingContext& context) {
  const std::string_view value = context.valueOf(prop::kTextIndent);
  if (value.empty()) return;
  const Length length = readLength(value);
  if (isAbsolute(length.unit)) {
    StyleRecordHead& head = context.head();
    head.firstIndent = clampToInt16(lengthToTwips(length.value, length.unit));
    head.paraAttrFlags |= para::kFirstIndent;
  } else if (const auto payload = lengthPayload(length)) {
    appendInt32Block(context.sink(), BlockKind::FirstIndent, payload->valueType, payload->value);
  }
}

void mapParagraphFrame(const MappingContext& context) {
  const Frame frame = frameOf(context);
  if (!frame.usable) return;
  StyleRecordHead& head = context.head();
  head.frameWidth = clampToUint16(frame.width);
  head.paraAttrFlags |= para::kFrameWidth;
  if (frame.width != 0) {
    head.frameFlags = frame.flags;
    head.paraAttrFlags |= para::kFrameFlags;
  }
}

void appendWhiteSpace(const MappingContext& context) {
  static constexpr MappingContext::KeywordCode kCodes[] = {{kw::kNormal, code::kWhiteSpaceNormal},
                                                           {kw::kPre, code::kWhiteSpacePre},
                                                           {kw::kNowrap, code::kWhiteSpaceNoWrap}};
  if (auto code = context.codeOf(prop::kWhiteSpace, kCodes)) {
    appendCodeBlock(context.sink(), BlockKind::WhiteSpace, *code);
  }
}

void mapParagraphFields(const MappingContext& context) {
  mapAlignment(context);
  mapPageBreakFlags(context);
  mapLineSpacing(context);
  // A table part carries its own frame, spacing and box blocks.
  if (!context.isTable()) {
    mapFirstLineIndent(context);
    mapParagraphFrame(context);
    appendParagraphBoxBlocks(context);
    appendFloatBlock(context);
  }
  appendWhiteSpace(context);
}

void mapListFields(const MappingContext& context) {
  const int keyword = context.keywordOf(prop::kListStyleType);
  if (keyword == 0) return;

  std::uint16_t type = listtype::kDecimal;
  std::uint8_t bullet = 0;
  switch (keyword) {
    case kw::kNone:
      type = listtype::kNone;
      break;
    case kw::kDisc:
      type = listtype::kBullet;
      bullet = 0xB7;
      break;
    case kw::kCircle:
      type = listtype::kBullet;
      bullet = 0x6F;
      break;
    case kw::kSquare:
      type = listtype::kBullet;
      bullet = 0x7F;
      break;
    case kw::kLowerRoman:
      type = listtype::kLowerRoman;
      break;
    case kw::kUpperRoman:
      type = listtype::kUpperRoman;
      break;
    case kw::kLowerAlpha:
    case kw::kLowerLatin:
      type = listtype::kLowerAlpha;
      break;
    case kw::kUpperAlpha:
    case kw::kUpperLatin:
      type = listtype::kUpperAlpha;
      break;
    default:
      break;  // every other numbering style is decimal to the host
  }

  StyleRecordHead& head = context.head();
  head.listType = type;
  head.paraAttrFlags |= para::kListType;
  if (type == listtype::kNone) return;
  if (type == listtype::kBullet) {
    head.bullet = bullet;
    head.listD = 0;
    head.listE = -1;  // 0xFFFF
    head.listB = 0x20;
    head.paraAttrFlags |= para::kBullet | para::kListD | para::kListE | para::kListB;
    return;
  }
  head.listC = 1;
  head.listA = 1;
  head.listD = 0x20;
  head.listB = 0x20;
  head.paraAttrFlags |= para::kListC | para::kListA | para::kListD | para::kListB;
}

constexpr std::size_t kFaceNameBytes = 32;
constexpr std::size_t kWideFaceNameUnits = 32;
// Stack room for the narrow and wide copies of a face name as long as any font has.
constexpr std::size_t kFaceNameRoomBytes = 512;

// Whether the byte starts a character of two bytes. A byte below 0x80 never does in any ANSI
// code page, so only the others are asked of the platform.
bool isLeadByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x80 && IsDBCSLeadByte(static_cast<BYTE>(value));
}

// How many bytes of the name fill the face name field: at most 32, and never the lead byte of
// a character of two bytes without its trail, which the host would join to the zero after it.
std::size_t faceNameBytes(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size()) {
    const bool pair = end + 1 < name.size() && isLeadByte(name[end]);
    const std::size_t length = pair ? 2 : 1;
    if (end + length > kFaceNameBytes) break;
    end += length;
  }
  return end;
}

// The position of the first comma at or after from that starts a character; npos for none.
std::size_t nextComma(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == ',') return i;
    if (i + 1 < text.size() && isLeadByte(text[i])) ++i;
  }
  return std::string_view::npos;
}

void mapFaceName(const MappingContext& context) {
  const std::string_view value = context.valueOf(prop::kFontFamily);
  if (value.empty()) return;

  // The first family of the list, as written. A comma that is the trail byte of a character
  // of two bytes separates nothing.
  std::string_view family;
  const std::size_t start = value.find_first_not_of(',');
  if (start != std::string::npos) {
    // No byte of a plain text starts a character of two bytes.
    const std::size_t end = isPlainAscii(value) ? value.find(',', start) : nextComma(value, start);
    family = std::string_view(value).substr(start, end == std::string::npos ? end : end - start);
  }
  const std::string_view font = substituteGenericFamily(family);
  StyleRecordHead& head = context.head();
  unsigned char* wideField =
      reinterpret_cast<unsigned char*>(&head) + offsetof(StyleRecordHead, wideFaceName);
  std::memset(head.faceName, 0, sizeof head.faceName);
  std::memset(wideField, 0, kWideFaceNameUnits * sizeof(char16_t));
  head.attrFlags |= attr::kFaceName;

  // A name of the bytes 1 to 127 alone, in a code page that widens each to itself, has no
  // character of two bytes, and its units are its bytes.
  if (context.asciiWidensItself() && isPlainAscii(font)) {
    std::memcpy(head.faceName, font.data(), std::min(font.size(), kFaceNameBytes));
    // The field is cleared already, so the terminator is in place when the name is shorter.
    widenBytes(font.substr(0, kWideFaceNameUnits), wideField);
    return;
  }

  // Made on the stack when as short as a face name is; the code-page call reads the name up to
  // its terminator.
  std::array<std::byte, kFaceNameRoomBytes> roomBytes;
  std::pmr::monotonic_buffer_resource stackRoom(roomBytes.data(), roomBytes.size(),
                                                std::pmr::new_delete_resource());
  const std::pmr::string name(font, &stackRoom);
  std::memcpy(head.faceName, name.data(), faceNameBytes(name));

  // The wide name is made from the whole name, so it keeps its first 32 units even where the
  // narrow one had to stop short. Copy by offset: the field lies unaligned in the packed head.
  std::pmr::u16string wide(2 * name.size() + 2, u'\0', &stackRoom);
  const int room = wide.size() > INT_MAX ? INT_MAX : static_cast<int>(wide.size());
  const int units =
      MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, reinterpret_cast<WCHAR*>(wide.data()), room);
  wide.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
  std::memcpy(wideField, wide.data(), std::min(wide.size(), kWideFaceNameUnits) * sizeof(char16_t));
}

void mapFontSize(const MappingContext& context) {
  const std::string_view value = context.valueOf(prop::kFontSize);
  if (value.empty()) return;
  const Length length = readLength(value);
  std::int64_t size = 0;
  if (isAbsolute(length.unit)) {
    // The host keeps font heights negative.
    size = -static_cast<std::int64_t>(lengthToTwips(length.value, length.unit));
  } else if (length.unit == LengthUnit::Keyword) {
    if (!length.keyword.empty()) size = fontSizeKeywordTwips(fontSizeKeywordIndex(length.keyword));
  } else if ((length.unit == LengthUnit::Em || length.unit == LengthUnit::Percent) &&
             length.value != 0) {
    const auto payload = lengthPayload(length);
    appendInt32Block(context.sink(), BlockKind::RelativeFontSize, payload->valueType,
                     payload->value);
  }
  if (size == 0) return;
  StyleRecordHead& head = context.head();
  head.fontSize = clampToInt16(size);
  head.attrFlags |= attr::kFontSize;
}

void mapFontWeight(const MappingContext& context) {
  static constexpr MappingContext::KeywordCode kWeights[] = {
      {kw::kNormal, 400},    {kw::kLighter, 400},   {kw::kLight, 400},     {kw::kWeight100, 400},
      {kw::kWeight200, 400}, {kw::kWeight300, 400}, {kw::kWeight400, 400}, {kw::kWeight500, 400},
      {kw::kBold, 700},      {kw::kBolder, 700},    {kw::kWeight600, 700}, {kw::kWeight700, 700},
      {kw::kWeight800, 700}, {kw::kWeight900, 700}};
  const auto weight = context.codeOf(prop::kFontWeight, kWeights);
  if (!weight) return;
  StyleRecordHead& head = context.head();
  head.fontWeight = static_cast<std::int16_t>(*weight);
  head.attrFlags |= attr::kFontWeight;
}

// "oblique" sets nothing.
void mapItalic(const MappingContext& context) {
  static constexpr MappingContext::KeywordCode kCodes[] = {{kw::kItalic, 1}, {kw::kNormal, 0}};
  const auto italic = context.codeOf(prop::kFontStyle, kCodes);
  if (!italic) return;
  StyleRecordHead& head = context.head();
  head.italic = static_cast<std::uint8_t>(*italic);
  head.attrFlags |= attr::kItalic;
}

// Word by word, later words overriding earlier ones.
void mapDecoration(const MappingContext& context) {
  const std::string_view value = context.valueOf(prop::kTextDecoration);
  StyleRecordHead& head = context.head();
  std::size_t position = 0;
  while (position < value.size()) {
    std::size_t end = value.find(' ', position);
    if (end == std::string::npos) end = value.size();
    switch (valueKeywordId(std::string_view(value).substr(position, end - position))) {
      case kw::kNone:
        head.underline = 0;
        head.strikeOut = 0;
        head.attrFlags |= attr::kUnderline | attr::kStrikeOut;
        break;
      case kw::kUnderline:
        head.underline = 1;
        head.attrFlags |= attr::kUnderline;
        break;
      case kw::kLineThrough:
        head.strikeOut = 1;
        head.attrFlags |= attr::kStrikeOut;
        break;
      default:
        break;
    }
    position = end + 1;
  }
}

// The text and background colours, and the alpha of the last rgba among them.
void mapColors(const MappingContext& context) {
  StyleRecordHead& head = context.head();
  std::string alpha;
  const std::string_view text = context.valueOf(prop::kColor);
  if (!text.empty()) {
    const std::uint32_t color = parseColor(text, alpha);
    if (color != kNoColor) {
      head.textColor = color;
      head.attrFlags |= attr::kTextColor;
    } else if (context.listener() != nullptr) {
      context.listener()->colorUnread(prop::kColor, text);
    }
  }
  const std::string_view background = context.valueOf(prop::kBackgroundColor);
  if (!background.empty()) {
    const std::uint32_t color = parseColor(background, alpha);
    if (color != kNoColor) {
      head.backColor = color;
      head.attrFlags |= attr::kBackColor;
    } else if (context.listener() != nullptr) {
      context.listener()->colorUnread(prop::kBackgroundColor, background);
    }
  }
  if (!alpha.empty()) {
    appendByteBlock(context.sink(), BlockKind::ColorAlpha, alphaByte(readDouble(alpha)));
  }
}

void mapCharacterFields(const MappingContext& context) {
  mapFaceName(context);
  mapFontSize(context);
  mapFontWeight(context);
  mapItalic(context);
  mapDecoration(context);
  mapColors(context);
}

void appendPageBreak(const MappingContext& context, std::int16_t property, BlockKind kind) {
  static constexpr MappingContext::KeywordCode kCodes[] = {{kw::kLeft, code::kLeft},
                                                           {kw::kRight, code::kRight},
                                                           {kw::kAlways, code::kAlways},
                                                           {kw::kAvoid, code::kAvoid},
                                                           {kw::kAuto, code::kAuto}};
  if (auto code = context.codeOf(property, kCodes)) appendCodeBlock(context.sink(), kind, *code);
}

void appendPageBreakBlocks(const MappingContext& context) {
  appendPageBreak(context, prop::kPageBreakBefore, BlockKind::PageBreakBefore);
  appendPageBreak(context, prop::kPageBreakAfter, BlockKind::PageBreakAfter);
}

void appendClosingBlocks(const MappingContext& context) {
  const std::string_view zIndex = context.valueOf(prop::kZIndex);
  if (!zIndex.empty()) appendInt32Block(context.sink(), BlockKind::ZIndex, 0, readLong(zIndex));

  const std::string_view opacity = context.valueOf(prop::kOpacity);
  if (!opacity.empty()) {
    appendByteBlock(context.sink(), BlockKind::Opacity, alphaByte(readDouble(opacity)));
  }

  const int direction = context.keywordOf(prop::kDirection);
  if (direction != 0) {
    const std::uint32_t code = direction == kw::kLtr   ? code::kLeftToRight
                               : direction == kw::kRtl ? code::kRightToLeft
                                                       : 0;
    appendCodeBlock(context.sink(), BlockKind::Direction, code);
  }
}

}  // namespace

namespace {

// The head's kind and the display block; the rest of the mapping follows when the dispatch
// goes on.
Dispatch startStyle(const PropertyValues& style, RecordSink& sink) {
  const Dispatch dispatch = dispatchDisplay(style);
  sink.head().kind = dispatch.kind;
  if (dispatch.displayClass != 0) {
    // A table's display block carries the table part, appended right behind this head.
    const std::uint32_t size = dispatch.table ? kBlockHeadBytes + kTablePartBytes : kBlockHeadBytes;
    appendBlockHead(sink, size, BlockKind::Display, dispatch.displayClass, kFormNone);
  }
  return dispatch;
}

void mapFields(const MappingContext& context) {
  if (context.isTable()) appendTablePart(context);
  mapParagraphFields(context);
  mapListFields(context);
  mapCharacterFields(context);
  appendPageBreakBlocks(context);
  appendClosingBlocks(context);

  StyleRecordHead& head = context.head();
  if (head.listA == 0) {
    head.listA = 1;
    head.paraAttrFlags |= para::kListA;
  }
}

}  // namespace

void mapRecord(Stylesheet& sheet, std::string_view selectorText, RecordSink& sink,
               Diagnostics* listener) {
  RecordScratch scratch;
  mapRecord(sheet, sheet.findText(selectorText), sink, scratch, listener);
}

void mapRecord(Stylesheet& sheet, std::string_view selectorText, RecordSink& sink,
               RecordScratch& scratch, Diagnostics* listener) {
  mapRecord(sheet, sheet.findText(selectorText), sink, scratch, listener);
}

// The entry holds the sheet's rules of the text, so the sheet itself is not asked.
void mapRecord(Stylesheet& /*sheet*/, const Stylesheet::Entry* text, RecordSink& sink,
               RecordScratch& scratch, Diagnostics* listener) {
  // The merged values come straight from the entry's rules: the sheet's merged style holds
  // nothing more that a record's fields read.
  if (text == nullptr) return;
  const PropertyValues style(text->rules);
  if (!style.declaresAnything()) return;
  const Dispatch dispatch = startStyle(style, sink);
  if (!dispatch.goesOn) return;
  mapFields(MappingContext(style, text, sink, dispatch.table, listener, scratch.asciiWidensItself));
}

}  // namespace kqcss
