// Colour texts and the host's colour values: parseColor, isColorText, formatColor, the name table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kqcss {

// A COLORREF: red in the low byte. kNoColor means the text was not a colour.
inline constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// The colour of a CSS colour text ("#rgb", "#rrggbb", a name, rgb(...), rgba(...)), or kNoColor.
// alpha receives the fourth component of an rgba form as written; it is cleared otherwise.
std::uint32_t parseColor(std::string_view text, std::string& alpha);

// True when the reader is to accept the text as a colour value.
bool isColorText(std::string_view text);
// isColorText of a text whose ASCII capitals are already lowered (its bytes from 0x80 up, and
// the trail bytes of a double-byte code page, as they come): the names are all ASCII, so no
// text with such a byte is one, lowered or not.
bool isLoweredColorText(std::string_view lowered);

// "#RRGGBB" in upper-case hexadecimal, red first; only bits 0 to 23 are read.
std::string formatColor(std::uint32_t color);

// The 173 colour names (147 CSS names and 26 system colours) with their "#rrggbb" texts.
// Built once when the library is loaded, only read afterwards.
class ColorTable {
 public:
  static const ColorTable& instance();

  // The value text of a lower-case name, or nullptr; exact, case-sensitive.
  const std::string* find(std::string_view lowerName) const;
  // The same for a name in any case of its ASCII letters, lowered on the stack.
  const std::string* findAnyCase(std::string_view name) const;
  std::size_t size() const { return entries_.size(); }
  const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

 private:
  using Entry = std::map<std::string, std::string, std::less<>>::value_type;
  // Where a name's search in slots_ begins.
  static std::size_t slotOf(std::string_view name);

  ColorTable();
  static const ColorTable kLoaded;  // the one table, built when the library is loaded
  std::map<std::string, std::string, std::less<>> entries_;
  // Every entry by the hash of its name, found by stepping on from its slot to the next empty
  // one; a table three times as large as the names keeps the steps few.
  static constexpr std::size_t kSlots = 512;
  std::array<const Entry*, kSlots> slots_{};
  std::size_t longest_ = 0;  // the longest name's bytes
  static constexpr std::size_t kLongestNameBytes = 32;  // the room findAnyCase lowers a name in
};

}  // namespace kqcss
