// The lead bytes of a code page, and the byte helpers that take a lead byte and its trail as one
// character.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kqcss {

// Which bytes start a character of two bytes. In a double-byte code page such as 932 a lead
// byte and the byte after it are one character: it is never a special character or a blank,
// belongs to no class, is never split and its trail byte is never case-folded, even when that
// byte alone would be "{", "@", "\" or a letter. A lead byte with no byte after it, at the end
// of a text, is a byte of its own. Without lead bytes (a single-byte code page) every helper
// answers as its one-byte form in values/Chars.h does.
//
// The table is built once per conversion and only read afterwards.
class LeadBytes {
 public:
  // No lead byte at all, as in code page 1252.
  constexpr LeadBytes() = default;

  // The lead bytes of the ANSI code page, as the platform reports them.
  static LeadBytes ofAnsiCodePage();
  // The bytes from 0x80 up for which isLead holds; bytes below are ASCII in every code page.
  static LeadBytes where(bool (*isLead)(unsigned char byte));

  constexpr bool isLead(unsigned char c) const { return lead_[c]; }
  // True when the code page has any lead byte.
  constexpr bool any() const { return any_; }

  // The bytes of the character that starts at position at: 2 for a lead byte with a byte after
  // it, else 1.
  constexpr std::size_t charLength(std::string_view text, std::size_t at) const {
    return lead_[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
  }

  // The position of the first character at or after from (a character's start) that is the
  // single byte c; npos when there is none. A trail byte equal to c is not found.
  std::size_t find(std::string_view text, char c, std::size_t from = 0) const;

  // A copy with A to Z folded to a to z, except in trail bytes.
  std::string toLowerAscii(std::string_view text) const;

  // The text without trailing white space; a trail byte is never taken for white space.
  std::string_view trimTrailingSpace(std::string_view text) const;

 private:
  std::array<bool, 256> lead_{};
  bool any_ = false;
};

}  // namespace kqcss
