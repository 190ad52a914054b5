// A style sheet read the way the filter reads it, with the place of every unit in the text: the
// rules and their declarations, the at-rules and the preludes it drops. The account maps what
// the round trip did back to these places.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kqcss/TextBlocks.h"
#include "kqcss/account/SheetAccount.h"

namespace kqcss::tool {

// One name/value pair of a block, as the filter cuts it: up to a ";" or the block's end.
struct SourceDeclaration {
  SourcePosition at;           // the pair's first character that is not white space
  SourceSpan property;         // as written, up to the ":" (trimmed); empty without a name
  SourceSpan value;            // as written after the ":", trimmed; empty without a value
  bool filteredValue = false;  // the filter keeps some byte of the value
  std::string_view name;       // the name as the filter keeps it (letters, digits, "-", "*"),
                               // lower-cased: what the vocabulary looks up; in SheetSource::names
};
// A sheet has millions: the flag fills the gap before the view.
static_assert(sizeof(SourceDeclaration) <= 48);


enum class UnitKind : std::uint8_t {
  Rule,                  // a selector text and its block: the filter makes a rule of it
  EmptyBlock,            // a selector text whose block holds nothing: no rule
  BlockWithoutSelector,  // a block with nothing but blanks or commas before it
  AtRuleBlock,           // an at-rule and its block, to the first "}"
  AtRuleStatement,       // an at-rule ended by ";"
  DroppedPrelude,        // text ended by ";" without "@"
  CutOffPrelude,         // text cut off by the end of the sheet
};

struct SourceUnit {
  UnitKind kind = UnitKind::Rule;
  SourcePosition at;                       // the prelude's first character that is not white space
  SourceSpan prelude;                      // as written, trimmed
  std::uint32_t firstSelector = 0;  // Rule, EmptyBlock: into SheetSource::selectors, each as
  std::uint32_t selectorCount = 0;  // the filter names its style
  SourceSpan nestedSelectors;          // AtRuleBlock: the selector text of the rule nested in it
  std::uint32_t firstDeclaration = 0;  // into SheetSource::declarations
  std::uint32_t declarationCount = 0;
  SourceSpan atRule;  // Rule: the at-rule whose block a browser reads it in, when
                      // the filter has ended that block already
};

// The longhands of every declaration, held flat: their names once, each longhand 12 bytes (the
// number of its name, where its value lies in the sheet or in the table's own text), so that a
// declaration costs a few bytes, not two strings a longhand and a vector.
class LonghandTable {
 public:
  using Longhand = std::pair<std::string_view, std::string_view>;

 private:
  struct Packed {
    std::uint32_t name = 0;    // in names_
    std::uint32_t offset = 0;  // into the sheet, or into own_ where own
    std::uint32_t length = 0;  // the top bit: in own_
  };
  static constexpr std::uint32_t kOwn = 0x80000000u;

 public:
  // One declaration's longhands, each read as its name and value.
  class Longhands {
   public:
    class Iterator {
     public:
      Iterator(const LonghandTable* table, const Packed* at) : table_(table), at_(at) {}
      Longhand operator*() const { return table_->unpack(*at_); }
      Iterator& operator++() {
        ++at_;
        return *this;
      }
      bool operator!=(const Iterator& other) const { return at_ != other.at_; }

     private:
      const LonghandTable* table_;
      const Packed* at_;
    };
    Longhands(const LonghandTable* table, const Packed* first, std::uint32_t count)
        : table_(table), first_(first), count_(count) {}
    Iterator begin() const { return {table_, first_}; }
    Iterator end() const { return {table_, first_ + count_}; }
    bool empty() const { return count_ == 0; }
    Longhand front() const { return table_->unpack(*first_); }

   private:
    const LonghandTable* table_;
    const Packed* first_;
    std::uint32_t count_;
  };

  // The table of a sheet's text, which every value view added lies in.
  void startOn(std::string_view source) { source_ = source; }
  std::string_view source() const { return source_; }
  // The longhands of the next declaration, whose value as written is value (a view of the
  // sheet): a longhand's value found in it is held as its place in the sheet, any other is
  // copied into the table's own text.
  void add(const std::vector<std::pair<std::string, std::string>>& longhands,
           std::string_view value);
  std::size_t declarations() const { return at_.size(); }
  void reserve(std::size_t declarations) {
    at_.reserve(declarations);
    count_.reserve(declarations);
  }
  Longhands operator[](std::size_t declaration) const {
    return Longhands(this, at_[declaration], count_[declaration]);
  }

 private:
  Longhand unpack(const Packed& packed) const {
    const std::string_view text = (packed.length & kOwn) != 0 ? std::string_view(own_) : source_;
    return {names_[packed.name], text.substr(packed.offset, packed.length & ~kOwn)};
  }
  std::uint32_t nameOf(const std::string& name);

  // The pairs lie in chunks that never move, a declaration's together in one: no copying as
  // the table grows, and no room left over but the end of a chunk.
  static constexpr std::size_t kFirstChunkPairs = 1024;
  static constexpr std::size_t kChunkPairs = std::size_t{1} << 16;
  std::vector<std::unique_ptr<Packed[]>> chunks_;
  std::size_t chunkUsed_ = 0;
  std::size_t chunkSize_ = 0;
  std::vector<const Packed*> at_;  // each declaration's first longhand
  std::vector<std::uint32_t> count_;
  std::unordered_map<std::string, std::uint32_t> nameNumbers_;
  std::vector<std::string> names_;  // each name once, in the order first met
  std::string_view source_;
  std::string own_;  // the values not found in the declaration's text
};

struct SheetSource {
  std::vector<SourceUnit> units;
  std::vector<SourceDeclaration> declarations;
  // The units' selectors in order, each the number of its text in selectorNames: a selector
  // said again lately has the number it had, so that a large sheet's thousands of the same
  // selector cost four bytes each.
  std::vector<std::uint32_t> selectors;
  std::vector<std::string_view> selectorNames;  // in selectorText
  std::vector<SourcePosition> selectorAt;   // where each selector begins
  TextBlocks selectorText;
  std::unordered_set<std::string> names;  // each declaration name once; the views point here
  // Each declaration's ASCII bytes of the value that the filter keeps, each run of blanks as
  // one: what a finding's value is matched with. A view of the sheet where the value as written
  // is those bytes already, else in keptText. Apart from the declarations, so that both go once
  // the findings are matched.
  std::vector<std::string_view> kept;
  TextBlocks keptText;                    // the declarations' kept bytes; free to let go once
                                          // the findings are matched
  LonghandTable longhands;                // readLonghands: each declaration's longhands
};

// Reads the sheet (UTF-8, or bytes of the ANSI code page codePage, where 932 has characters of
// two bytes) as the filter's tokenizer and declaration filter cut it. Never fails.
SheetSource readSheetSource(std::string_view source, bool utf8, unsigned codePage = 1252);

// Splits each declaration of the sheet into the longhands it sets (a shorthand into its parts),
// source being the text readSheetSource read.
void readLonghands(SheetSource& sheet, std::string_view source);

// The selector text as the filter names its style: blanks at the ends removed, runs of white
// space cut to their first character, none next to ">" or "+". A text of one byte stays.
std::string normaliseSelectorText(std::string_view text);

}  // namespace kqcss::tool
