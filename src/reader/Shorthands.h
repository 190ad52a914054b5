// Shorthand expansion: the handlers that turn one shorthand value into checked longhands.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Declarations.h"
#include "reader/Diagnostics.h"
#include "values/Arena.h"
#include "values/LeadBytes.h"

namespace kqcss {

// The words of one shorthand value: the usual few held in the object itself, so cutting a value
// takes no memory; past them (a value of more words than any shorthand takes), all of them in
// the room named, the declaration list's arena.
class ShorthandWords {
 public:
  static constexpr std::size_t kLocalWords = 8;

  explicit ShorthandWords(std::pmr::memory_resource* room) : room_(room) {}
  ShorthandWords(const ShorthandWords&) = delete;
  ShorthandWords& operator=(const ShorthandWords&) = delete;

  void push_back(std::string_view word) {
    if (!more_ && size_ < kLocalWords) {
      local_[size_++] = word;
      return;
    }
    if (!more_) more_.emplace(local_.begin(), local_.end(), room_);
    more_->push_back(word);
    ++size_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::string_view* begin() const { return more_ ? more_->data() : local_.data(); }
  const std::string_view* end() const { return begin() + size_; }
  const std::string_view& operator[](std::size_t i) const { return begin()[i]; }

 private:
  std::pmr::memory_resource* room_;
  std::array<std::string_view, kLocalWords> local_;
  std::size_t size_ = 0;
  std::optional<std::pmr::vector<std::string_view>> more_;
};

// Text a shorthand builds from its value, up to a size known before it starts: short texts in the
// object itself, longer ones (a value of hundreds of bytes) in the room named, the declaration
// list's arena.
class ShorthandText {
 public:
  static constexpr std::size_t kLocalBytes = 256;

  ShorthandText(std::size_t capacity, std::pmr::memory_resource* room) {
    if (capacity > kLocalBytes) {
      long_.emplace(capacity, '\0', room);
      data_ = long_->data();
    } else {
      data_ = local_;
    }
  }
  ShorthandText(const ShorthandText&) = delete;
  ShorthandText& operator=(const ShorthandText&) = delete;

  // The text must stay within the capacity.
  void append(std::string_view text) {
    if (!text.empty()) std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void push_back(char c) { data_[size_++] = c; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_, size_}; }

 private:
  char local_[kLocalBytes];
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::optional<std::pmr::string> long_;
};

// leads.find for the short texts of the shorthands: without lead bytes eight bytes are looked
// at in one step, with no call to a search made for long texts.
inline std::size_t findInShortText(std::string_view text, char c, std::size_t from,
                                   const LeadBytes& leads) {
  if (leads.any()) return leads.find(text, c, from);
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    // A byte equal to c is zero after the exclusive or; the lowest byte marked is the first
    // such byte (a mark above it may come from a borrow, never one below).
    const std::uint64_t zeros = word ^ pattern;
    const std::uint64_t marks = (zeros - kOnes) & ~zeros & kHighBits;
    if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks) / 8);
  }
  for (; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

// The words of a shorthand value, into a word list that is empty on entry: one pair of enclosing
// quotes removed (the two need not match), then cut at every blank, white space after a blank
// skipped. Only a value that starts with a blank (or is empty) gives an empty word, its first.
// The views point into the value.
void splitWords(std::string_view value, const LeadBytes& leads, ShorthandWords& words);

// 2, 4 and 6 for "thin", "medium" and "thick" in any case; 0 for every other word.
int borderWidthPixels(std::string_view word);

// Tells the site, when there is one, that the property takes nothing from the word; an empty
// word loses nothing and goes untold.
void reportWord(const DeclarationSite* site, std::string_view property, std::string_view word);

// The five property families that spread one to four values over the sides of a box.
enum class BoxFamily { Margin, Padding, BorderWidth, BorderStyle, BorderColor };

// A side of a box, for the side border shorthands.
enum class BoxSide { Top, Right, Bottom, Left };

// Every handler appends, through addLonghand, zero or more declarations to the list, in the
// fixed order of its shorthand; it receives the value as the block filter built it and cuts it
// into words by characters of the code page's lead bytes. With a site,
// each word it takes nothing from is reported there, and addLonghand reports refused values.

// margin, padding, border-width, border-style and border-color: the words spread over the four
// longhands of the family.
void expandBox(DeclarationList& list, std::string_view value, BoxFamily family,
               const LeadBytes& leads, const DeclarationSite* site = nullptr);

// border: the words sorted into widths, styles and colours, each list spread over the sides.
void expandBorder(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                  const DeclarationSite* site = nullptr);

// border-top, border-right, border-bottom and border-left: each word added at once as the
// side's width, style or colour.
void expandBorderSide(DeclarationList& list, BoxSide side, std::string_view value,
                      const LeadBytes& leads, const DeclarationSite* site = nullptr);

// font: style, variant, weight, size with line height, and the first family.
void expandFont(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                const DeclarationSite* site = nullptr);

// font-family, and the family found by font: the first family of a list, unquoted. The
// families after it are reported as words of font-family.
void addFontFamily(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                   const DeclarationSite* site = nullptr);

// list-style: position, type and image by case-sensitive keyword.
void expandListStyle(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                     const DeclarationSite* site = nullptr);

// text-decoration: only "line-through", "underline" and "none" are kept, in their order.
void addTextDecoration(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                       const DeclarationSite* site = nullptr);

// background: the first colour word becomes background-color; the rest is ignored.
void expandBackground(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                      const DeclarationSite* site = nullptr);

}  // namespace kqcss
