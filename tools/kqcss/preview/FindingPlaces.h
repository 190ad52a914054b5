// Which rule of the sheet, as a browser reads it, each entry of the account about a declaration
// belongs to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kqcss/preview/SheetReader.h"

namespace kqcss::tool {

// The entries come in text order and name their line and property, so a cursor walks the
// sheet's declarations forward: a minified sheet has all its rules on one line, where the line
// alone tells nothing.
//
// Each entry costs a look-up, whatever the sheet: the declarations are indexed by property, and
// an entry that names no declaration of its line (a name without a value, which the browser's
// reading drops too) moves on without walking the rest of the line.
class FindingPlaces {
 public:
  // The rules must outlive the object and stay as they are.
  explicit FindingPlaces(const std::vector<SheetRule>& rules);

  // The index of the rule that holds the declaration an entry names on the line, by its
  // property in lower case (or the shorthand of it); nothing when none does (the entry is then
  // the sheet's, not a style's). An entry about a name without a value goes to the first rule
  // from the cursor on that holds the line. Entries must come in text order.
  std::optional<std::uint32_t> ruleOf(std::uint32_t line, std::string_view property,
                                      bool withoutValue);

 private:
  struct Cursor {
    std::uint32_t position = 0;  // the first declaration a finding may still name
    std::uint32_t rule = 0;      // the rule of the declaration last named
  };

  std::optional<std::uint32_t> declarationOf(const Cursor& cursor, std::uint32_t line,
                                             std::string_view property) const;
  std::uint32_t ruleOfPosition(std::uint32_t position) const;

  const std::vector<SheetRule>& rules_;
  std::vector<std::uint32_t> ruleStarts_;  // the position of each rule's first declaration
  std::vector<std::uint32_t> lines_;       // of each declaration, by position
  // The positions of the declarations of each property, ascending.
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> byProperty_;
  Cursor cursor_;
  std::uint32_t lineRule_ = 0;
  std::string named_;  // the finding's property in lower case  // no rule before it holds a line a later finding names
};

}  // namespace kqcss::tool
