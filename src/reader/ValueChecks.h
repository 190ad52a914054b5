// The per-property value check of the reader, and the length and number tests it is made of.
#pragma once

#include <array>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>

#include "reader/AsciiWords.h"
#include "reader/Vocabulary.h"
#include "values/LeadBytes.h"

namespace kqcss {

// True when the value is accepted for the property. The tests run on a lower-cased copy, so
// keywords and units are matched in any case; the caller keeps the value as written. Trail
// bytes stay as they are; a lead byte is in no class, so a value holding one passes only the
// checks that stop before it. Unknown ids, and the shorthands, accept nothing.
bool isValidValue(std::int16_t property, std::string_view value, const LeadBytes& leads);

// True for the properties whose check accepts every value, so that a caller need not lower
// one: font-family, font-size, quotes and text-decoration.
constexpr bool acceptsEveryValue(std::int16_t property) {
  return property == prop::kFontFamily || property == prop::kFontSize ||
         property == prop::kQuotes || property == prop::kTextDecoration;
}

// Given for a keyword id that has not been looked up yet.
inline constexpr int kKeywordNotLooked = -1;

// The same check for a caller that has lowered the value already: lower is the value as
// LoweredText folds it with the code page's lead bytes, and keyword is valueKeywordId(lower), or
// kKeywordNotLooked to have it looked up when the property's check needs one. The answer is
// isValidValue's for the value.
bool isKnownValueValid(std::int16_t property, std::string_view lower, int keyword);

// The text with A to Z folded to a to z, but not in the trail bytes of the code page's
// characters of two bytes (every byte without leads); made in room (the heap when none is
// named), which LoweredText asks only for a value too long for its own.
std::pmr::string lowerCaseOf(std::string_view text, const LeadBytes& leads,
                             std::pmr::memory_resource* room = std::pmr::new_delete_resource());
std::pmr::string lowerCaseOf(std::string_view text,
                             std::pmr::memory_resource* room = std::pmr::new_delete_resource());

// The text as lowerCaseOf folds it, for a check that only reads it: the text itself when it
// holds no capital, a copy on the stack when it is short, in room otherwise. The reader names
// its declaration list's arena as the room, so a sheet of long values costs no allocation a
// value. Valid while the text, the room and this object are.
class LoweredText {
 public:
  // A text without A to Z is its own lowered text, whatever the code page: only those bytes are
  // folded, in a trail byte or not.
  LoweredText(std::string_view text, const LeadBytes& leads,
              std::pmr::memory_resource* room = std::pmr::new_delete_resource()) {
    if (!holdsCapital(text)) {
      view_ = text;
      return;
    }
    lowerCopy(text, leads, room);
  }
  LoweredText(const LoweredText&) = delete;
  LoweredText& operator=(const LoweredText&) = delete;

  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }

 private:
  void lowerCopy(std::string_view text, const LeadBytes& leads, std::pmr::memory_resource* room);

  static constexpr std::size_t kLocalBytes = 96;
  std::string_view view_;
  std::optional<std::pmr::string> long_;
  std::array<char, kLocalBytes> local_;
};

// A number (digits and dots, one leading "-" allowed) followed by "%" or a two-letter unit
// in lower case (cm em in mm pt px pc); whatever follows the unit is not examined.
bool isLength(std::string_view text);

// Every byte is a digit (so the empty text is one too).
bool isDigitString(std::string_view text);

// An optional "-" and then one digit or more, nothing else.
bool isInteger(std::string_view text);

// An optional "-", any number of blanks, then one byte or more, all digits or dots, with at
// most one dot.
bool isNumber(std::string_view text);

}  // namespace kqcss
