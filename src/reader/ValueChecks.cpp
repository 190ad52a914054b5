// The per-property value check of the reader, and the length and number tests it is made of.
#include "reader/ValueChecks.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "reader/AsciiWords.h"
#include "reader/Vocabulary.h"
#include "values/Arena.h"
#include "values/Chars.h"
#include "values/Colors.h"

namespace kqcss {
namespace {

// Id 0 is what valueKeywordId returns for a text that is no keyword, so it is refused before the
// list is scanned.
bool isOneOf(int keyword, std::initializer_list<int> accepted) {
  if (keyword == 0) return false;
  for (int k : accepted) {
    if (k == keyword) return true;
  }
  return false;
}

// A range test on the ids: it holds only while the ids from kNone to kOutset stay consecutive and
// cover nothing but border styles. An unknown keyword, id 0, falls below the range.
bool isBorderStyleKeyword(int keyword) { return keyword >= kw::kNone && keyword <= kw::kOutset; }

// cm em in mm pt px pc.
bool isUnit(char first, char second) {
  // Lower case only, so the caller must pass a lowered text: "PX" would fail here.
  switch (first) {
    case 'c':
    case 'e':
    case 'm':
      return second == 'm';
    case 'i':
      return second == 'n';
    case 'p':
      return second == 't' || second == 'x' || second == 'c';
    default:
      return false;
  }
}

}  // namespace

// Scans sign, digits and dots, then tests what stands at the stop. For "12px" the scan stops at
// index 2, and 'p' with 'x' is a unit. A text such as "12px solid" passes too, because nothing
// after the unit is read.
bool isLength(std::string_view text) {
  if (text.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(text[0]);
  // Without this gate "px" or "%" would pass: the scan below would consume nothing and the unit
  // test would match at index 0.
  if (!isDigit(first) && first != '-' && first != '.') return false;
  std::size_t i = 0;
  if (text[i] == '-') ++i;
  while (i < text.size() && (isDigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
  if (i == text.size()) return false;  // a bare number is no length
  if (text[i] == '%') return true;
  // The bound is tested first because the unit needs two bytes: "5p" stops at the last byte and is
  // refused without reading past the view.
  return i + 1 < text.size() && isUnit(text[i], text[i + 1]);
}

bool isDigitString(std::string_view text) {
  for (char c : text) {
    if (!isDigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool isInteger(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  // isDigitString accepts an empty text, so the emptiness test is what refuses "" and a lone "-".
  return !text.empty() && isDigitString(text);
}

// Strips the sign and the blanks from its own copy of the view, then counts dots in the rest. "-
// .5" leaves ".5" with one dot and passes; "1.2.3" fails at its second dot.
bool isNumber(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  // Reached with nothing left for "", "-" and a text of blanks only, which the loop below would
  // otherwise accept.
  if (text.empty()) return false;
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      if (++dots > 1) return false;
    } else if (!isDigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

std::pmr::string lowerCaseOf(std::string_view text, const LeadBytes& leads,
                             std::pmr::memory_resource* room) {
  if (!leads.any()) return lowerCaseOf(text, room);
  // A character of two bytes is kept as it is; only single bytes are folded.
  std::pmr::string out(text, room);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = leads.charLength(text, i);
    // The second byte of a two-byte character may have the value of a capital letter; folding it
    // would turn the character into another one. The output keeps the length of the input, so one
    // index serves both.
    if (length == 1) out[i] = toLowerAscii(out[i]);
    i += length;
  }
  return out;
}

std::pmr::string lowerCaseOf(std::string_view text, std::pmr::memory_resource* room) {
  std::pmr::string out(text, room);
  for (char& c : out) c = toLowerAscii(c);
  return out;
}

// Called by the constructor only when the text holds a capital. Afterwards view_ points into long_
// or local_, both inside this object, which is why LoweredText cannot be copied.
void LoweredText::lowerCopy(std::string_view text, const LeadBytes& leads,
                            std::pmr::memory_resource* room) {
  // A text of exactly 96 bytes still fits local_; from 97 on the copy goes to room.
  if (text.size() > kLocalBytes) {
    long_.emplace(lowerCaseOf(text, leads, room));
    view_ = *long_;
    return;
  }
  if (!leads.any()) {
    for (std::size_t i = 0; i < text.size(); ++i) local_[i] = toLowerAscii(text[i]);
  } else {
    // A character of two bytes is copied as it is; only single bytes are folded.
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = leads.charLength(text, i);
      local_[i] = length == 1 ? toLowerAscii(text[i]) : text[i];
      // The second byte must be copied explicitly, since local_ starts uninitialised. The read
      // relies on charLength giving 2 only where a second byte exists.
      if (length == 2) local_[i + 1] = text[i + 1];
      i += length;
    }
  }
  // local_ gets no terminator, so the length of the view is all that bounds the text.
  view_ = std::string_view(local_.data(), text.size());
}

// Expects a lowered value, as units and keywords are matched exactly.
bool isKnownValueValid(std::int16_t property, std::string_view lower, int keyword) {
  // The keyword is looked up only by the checks that ask for one: a length or a colour needs
  // none.
  const auto keywordOf = [&] {
    // The result is stored in the parameter, so a lookup runs at most once. It may be 0, for no
    // keyword, which differs from kKeywordNotLooked (-1) and is not looked up again.
    if (keyword == kKeywordNotLooked) keyword = valueKeywordId(lower);
    return keyword;
  };
  switch (property) {
    case prop::kBackgroundAttachment:
      return isOneOf(keywordOf(), {kw::kFixed, kw::kScroll});
    case prop::kBackgroundColor:
    case prop::kBorderBottomColor:
    case prop::kBorderLeftColor:
    case prop::kBorderRightColor:
    case prop::kBorderTopColor:
    case prop::kColor:
    case prop::kTextDecorationColor:
      return isLoweredColorText(lower);
    case prop::kBorderBottomStyle:
    case prop::kBorderLeftStyle:
    case prop::kBorderRightStyle:
    case prop::kBorderTopStyle:
    case prop::kOutlineStyle:
      return isBorderStyleKeyword(keywordOf());
    case prop::kBorderBottomWidth:
    case prop::kBorderLeftWidth:
    case prop::kBorderRightWidth:
    case prop::kBorderTopWidth:
    case prop::kOutlineWidth:
      // The length is tried first, so "2px" costs no keyword lookup, while "thin" fails isLength
      // at its first byte and goes on to the list.
      return isLength(lower) || isOneOf(keywordOf(), {kw::kMedium, kw::kThick, kw::kThin});
    case prop::kBorderCollapse:
      return isOneOf(keywordOf(), {kw::kCollapse, kw::kSeparate});
    case prop::kBorderSpacing:
    case prop::kMarginBottom:
    case prop::kMarginLeft:
    case prop::kMarginRight:
    case prop::kMarginTop:
    case prop::kMaxHeight:
    case prop::kMaxWidth:
    case prop::kMinHeight:
    case prop::kMinWidth:
    case prop::kPaddingBottom:
    case prop::kPaddingLeft:
    case prop::kPaddingRight:
    case prop::kPaddingTop:
    case prop::kTextIndent:
    case prop::kWidth:
      return isLength(lower);
    case prop::kBottom:
    case prop::kLeft:
    case prop::kRight:
    case prop::kTop:
    case prop::kHeight:
      // Unlike the margins and widths above, these take "auto" besides a length.
      return isLength(lower) || keywordOf() == kw::kAuto;
    case prop::kCaptionSide:
      return isOneOf(keywordOf(), {kw::kTop, kw::kBottom});
    case prop::kClear:
      return isOneOf(keywordOf(), {kw::kNone, kw::kLeft, kw::kRight, kw::kBoth});
    case prop::kDirection:
      return isOneOf(keywordOf(), {kw::kLtr, kw::kRtl});
    case prop::kDisplay: {
      // Not "compact" and not "marker", which fall between list-item and table.
      const int k = keywordOf();
      return k == kw::kNone || (k >= kw::kInline && k <= kw::kRunIn) ||
             (k >= kw::kTable && k <= kw::kTableCaption);
    }
    case prop::kEmptyCells:
      return isOneOf(keywordOf(), {kw::kShow, kw::kHide});
    case prop::kFloat:
      return isOneOf(keywordOf(), {kw::kNone, kw::kLeft, kw::kRight});
    case prop::kFontFamily:
    case prop::kFontSize:
    case prop::kQuotes:
    case prop::kTextDecoration:
      // These four must match acceptsEveryValue, which lets isValidValue return before it reaches
      // this switch; callers with a lowered value still arrive here.
      return true;
    case prop::kFontStyle:
      return isOneOf(keywordOf(), {kw::kItalic, kw::kOblique, kw::kNormal});
    case prop::kFontVariant:
      return isOneOf(keywordOf(), {kw::kNormal, kw::kSmallCaps});
    case prop::kFontWeight: {
      const int k = keywordOf();
      // Weights are matched as keywords, not parsed as numbers, and the range needs the ids from
      // kBold to kWeight900 to stay consecutive.
      return k == kw::kNormal || (k >= kw::kBold && k <= kw::kWeight900);
    }
    case prop::kLetterSpacing:
    case prop::kLineHeight:
    case prop::kWordSpacing:
      return isLength(lower) || keywordOf() == kw::kNormal;
    case prop::kListStylePosition:
      return isOneOf(keywordOf(), {kw::kInside, kw::kOutside});
    case prop::kListStyleType: {
      // Not "hebrew", nor the East Asian styles.
      const int k = keywordOf();
      return k == kw::kNone || (k >= kw::kDisc && k <= kw::kUpperLatin) || k == kw::kArmenian ||
             k == kw::kGeorgian;
    }
    case prop::kOpacity:
      return isNumber(lower);
    case prop::kOrphans:
    case prop::kWidows:
      // No sign is allowed: "-1" fails here but passes for z-index below.
      return isDigitString(lower);
    case prop::kOutlineColor:
      return keywordOf() == kw::kInvert || isLoweredColorText(lower);
    case prop::kOverflow:
      return isOneOf(keywordOf(), {kw::kHidden, kw::kAuto, kw::kVisible, kw::kScroll});
    case prop::kPageBreakAfter:
    case prop::kPageBreakBefore:
      return isOneOf(keywordOf(), {kw::kLeft, kw::kRight, kw::kAuto, kw::kAlways, kw::kAvoid});
    case prop::kPageBreakInside:
      return isOneOf(keywordOf(), {kw::kAuto, kw::kAvoid});
    case prop::kPosition:
      return isOneOf(keywordOf(), {kw::kAbsolute, kw::kFixed, kw::kRelative, kw::kStatic});
    case prop::kTableLayout:
      return isOneOf(keywordOf(), {kw::kAuto, kw::kFixed});
    case prop::kTextAlign:
      return isOneOf(keywordOf(), {kw::kLeft, kw::kRight, kw::kCenter, kw::kJustify});
    case prop::kTextTransform:
      return isOneOf(keywordOf(), {kw::kNone, kw::kCapitalize, kw::kUppercase, kw::kLowercase});
    case prop::kUnicodeBidi:
      return isOneOf(keywordOf(), {kw::kNormal, kw::kBidiOverride, kw::kEmbed});
    case prop::kVerticalAlign:
      return isOneOf(keywordOf(), {kw::kBaseline, kw::kSub, kw::kSuper, kw::kTop, kw::kTextTop, kw::kMiddle,
                         kw::kBottom, kw::kTextBottom});
    case prop::kVisibility:
      return isOneOf(keywordOf(), {kw::kHidden, kw::kVisible, kw::kCollapse});
    case prop::kWhiteSpace:
      return isOneOf(keywordOf(), {kw::kNormal, kw::kNowrap, kw::kPre});
    case prop::kZIndex:
      // "-1" passes without a lookup; "1.5" is no integer, is then looked up as a keyword and is
      // refused.
      return isInteger(lower) || keywordOf() == kw::kAuto;
    default:
      // The shorthands, the properties the host has no use for, and unknown ids.
      return false;
  }
}

bool isValidValue(std::int16_t property, std::string_view value, const LeadBytes& leads) {
  if (acceptsEveryValue(property)) return true;
  // A named local, because the view handed to the check may point into this object's own buffer.
  const LoweredText loweredValue(value, leads);
  return isKnownValueValid(property, loweredValue, kKeywordNotLooked);
}

}  // namespace kqcss
