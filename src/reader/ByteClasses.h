// What every byte is to the reader: one table of flags, built at compile time, from which the
// tokenizer, the quick path, the selector normalisation, the declaration filter and the
// sixteen-byte scans all read. Each rule about a byte is written here once; a loop that needs a
// byte's class looks it up in kByteClasses, or in a table of steps derived from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/Chars.h"

namespace kqcss::byteclass {

// What the reader steps over wherever it meets them: a comment, and the two markers an old
// sheet wraps itself in. A comment that never closes runs to the end of the text.
inline constexpr std::string_view kCommentOpen = "/*";
inline constexpr std::string_view kCommentClose = "*/";
inline constexpr std::string_view kMarkerOpen = "<!--";
inline constexpr std::string_view kMarkerClose = "-->";

// True when what stands in the text at at (not past its end).
constexpr bool standsAt(std::string_view text, std::size_t at, std::string_view what) {
  return text.size() - at >= what.size() &&
         std::char_traits<char>::compare(text.data() + at, what.data(), what.size()) == 0;
}

// True where a comment or a marker may open: at the first two bytes of one. A "-->" needs its
// third byte too, which the caller looks at only where these two hold.
constexpr bool mayOpenSkipped(unsigned char c, unsigned char next) {
  return (c == kCommentOpen[0] && next == kCommentOpen[1]) ||
         (c == kMarkerOpen[0] && next == kMarkerOpen[1]) ||
         (c == kMarkerClose[0] && next == kMarkerClose[1]);
}

// The flags of a byte; a byte may have several ("-" is a name byte, a value byte and may open a
// marker).
using Classes = std::uint16_t;
inline constexpr Classes kSpace = 1 << 0;         // white space: skipped before a unit, trimmed
                                                  // from a selector's ends, a blank in a value
inline constexpr Classes kControl = 1 << 1;       // 0x00 to 0x1F and 0x7F: left out of every unit
inline constexpr Classes kName = 1 << 2;          // kept by a declaration's name
inline constexpr Classes kValue = 1 << 3;         // kept by a declaration's value as written
inline constexpr Classes kEndsPrelude = 1 << 4;   // "{" and ";" end a prelude
inline constexpr Classes kEndsBlock = 1 << 5;     // "}" ends a block, at any depth
inline constexpr Classes kAt = 1 << 6;            // "@" makes the prelude an at-rule's
inline constexpr Classes kMayOpen = 1 << 7;       // the first byte of a comment or a marker
inline constexpr Classes kCombinator = 1 << 8;    // ">" and "+": a selector drops the white space
                                                  // on either side
inline constexpr Classes kComma = 1 << 9;         // "," ends a selector of a group
inline constexpr Classes kStartsValue = 1 << 10;  // ":" turns a pair from its name to its value
inline constexpr Classes kEndsPair = 1 << 11;     // ";" ends a pair
inline constexpr Classes kPairGap = 1 << 12;      // stepped over around a pair's name and ":":
                                                  // white space and control bytes, but not the
                                                  // text's terminating zero, which ends a walk
// Two more flags are the reader's for one text, and so set at run time: a lead byte of the
// text's code page, and a name byte that starts no property's name.
inline constexpr Classes kLead = 1 << 13;
inline constexpr Classes kStartsNoName = 1 << 14;

constexpr Classes classify(unsigned char c) {
  Classes classes = 0;
  if (isSpace(c)) classes |= kSpace;
  if (isControl(c)) classes |= kControl;
  // A name keeps letters, digits, "-" and "*"; a value keeps letters, digits, the bytes from
  // 0x80 up and #.-(),"'%/. Everything else ("!" of !important, "_", a second ":") is lost.
  if (isAlnum(c) || c == '-' || c == '*') classes |= kName;
  constexpr std::string_view kValuePunctuation = "#.-(),\"'%/";
  if (isAlnum(c) || c >= 0x80 ||
      (c != 0 && kValuePunctuation.find(static_cast<char>(c)) != std::string_view::npos)) {
    classes |= kValue;
  }
  if (c == '{' || c == ';') classes |= kEndsPrelude;
  if (c == '}') classes |= kEndsBlock;
  if (c == '@') classes |= kAt;
  if (c == kCommentOpen[0] || c == kMarkerOpen[0] || c == kMarkerClose[0]) classes |= kMayOpen;
  if (c == '>' || c == '+') classes |= kCombinator;
  if (c == ',') classes |= kComma;
  if (c == ':') classes |= kStartsValue;
  if (c == ';') classes |= kEndsPair;
  if ((isSpace(c) || isControl(c)) && c != 0) classes |= kPairGap;
  return classes;
}

inline constexpr auto kByteClasses = byteTable<Classes>(classify);

// True when the byte has any of the flags.
constexpr bool has(unsigned char c, Classes flags) { return (kByteClasses[c] & flags) != 0; }

// A byte a value keeps as it lies in the input, with no look at the byte after it: a value
// byte other than the "/" that opens a comment before a "*", or the blank.
constexpr bool keptAsItLies(unsigned char c) {
  return (has(c, kValue) && c != kCommentOpen[0]) || c == ' ';
}

// A byte a pair steps over between its name, its ":" and its value, keeping nothing.
constexpr bool isPairGap(unsigned char c) { return has(c, kPairGap); }

// A byte the selector normalisation keeps as it is: neither white space, nor a control byte,
// nor a combinator.
constexpr bool isPlainSelectorByte(unsigned char c) {
  return !has(c, kSpace | kControl | kCombinator);
}

// Where every character is one byte: a byte the tokenizer takes into a prelude (kPrelude) or a
// block with the run before it. A unit ends at "{", ";" or "@" in a prelude and at "}" in a
// block; a control byte is left out, and a comment or a marker is stepped over, so a byte that
// may open one is plain only when the byte after it opens none.
template <bool kPrelude>
constexpr bool isPlainUnitByte(unsigned char c, unsigned char next) {
  constexpr Classes kStops = kControl | (kPrelude ? kEndsPrelude | kAt : kEndsBlock);
  if (has(c, kStops)) return false;
  return !has(c, kMayOpen) || !mayOpenSkipped(c, next);
}

// Where every character is one byte: a byte of a selector prelude that both the tokenizer and
// the selector normalisation keep as it is, and that ends no selector.
constexpr bool isPlainPartByte(unsigned char c, unsigned char next) {
  return isPlainUnitByte<true>(c, next) && isPlainSelectorByte(c) && !has(c, kComma);
}

// A place in a dropped value that may tell where the value ends: the pair's or the block's end,
// or the start of a comment, a "<!" (which may open a marker) or a "-->". Reads the third byte
// only after a "--", so a place before the text's terminating zero reads nothing past it.
constexpr bool mayEndDroppedValue(const unsigned char* p) {
  if (has(p[0], kEndsPair | kEndsBlock)) return true;
  if (!mayOpenSkipped(p[0], p[1])) return false;
  return p[0] != kMarkerClose[0] || p[2] == kMarkerClose[2];
}

// What a value does with a byte: drops it, keeps it, or keeps a blank for it (white space)
// unless the value is still empty.
inline constexpr std::uint8_t kDropByte = 0;
inline constexpr std::uint8_t kKeepByte = 1;
inline constexpr std::uint8_t kKeepAsBlank = 2;
constexpr std::uint8_t valueKeeps(unsigned char c) {
  return has(c, kValue) ? kKeepByte : has(c, kSpace) ? kKeepAsBlank : kDropByte;
}

}  // namespace kqcss::byteclass
