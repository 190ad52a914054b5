// Placing the account's entries in the sheet's rules.
#include "kqcss/preview/FindingPlaces.h"

#include <algorithm>
#include <string>


namespace kqcss::tool {

FindingPlaces::FindingPlaces(const std::vector<SheetRule>& rules) : rules_(rules) {
  std::uint32_t position = 0;
  for (const SheetRule& rule : rules) {
    ruleStarts_.push_back(position);
    for (const SheetDeclaration& declaration : rule.declarations) {
      lines_.push_back(declaration.line);
      byProperty_[declaration.property].push_back(position++);
    }
  }
}

std::uint32_t FindingPlaces::ruleOfPosition(std::uint32_t position) const {
  // The last rule that starts at or before the position (rules without declarations share
  // their start with the next one, which is the one holding it).
  auto after = std::upper_bound(ruleStarts_.begin(), ruleStarts_.end(), position);
  return static_cast<std::uint32_t>(after - ruleStarts_.begin()) - 1;
}

std::optional<std::uint32_t> FindingPlaces::declarationOf(const Cursor& cursor, std::uint32_t line,
                                                          std::string_view property) const {
  auto found = byProperty_.find(property);
  if (found == byProperty_.end()) return std::nullopt;
  const std::vector<std::uint32_t>& positions = found->second;
  auto at = std::lower_bound(positions.begin(), positions.end(), cursor.position);
  if (at == positions.end() || lines_[*at] != line) {
    // The cursor may stand on an earlier line than the finding: the first of the property on
    // the finding's line, if any.
    at = std::lower_bound(at, positions.end(), line,
                          [this](std::uint32_t position, std::uint32_t wanted) {
                            return lines_[position] < wanted;
                          });
    if (at == positions.end() || lines_[*at] != line) return std::nullopt;
  }
  return *at;
}

std::optional<std::uint32_t> FindingPlaces::ruleOf(std::uint32_t line, std::string_view named,
                                                   bool withoutValue) {
  Cursor& cursor = cursor_;
  // The declaration's property is the finding's, or the shorthand of the longhand it names
  // (margin for margin-top, border-top and border for border-top-width): the nearest of them.
  std::optional<std::uint32_t> best;
  bool exact = false;
  for (std::size_t end = named.size(); end != 0 && end != std::string_view::npos;
       end = named.rfind('-', end - 1)) {
    std::optional<std::uint32_t> position = declarationOf(cursor, line, named.substr(0, end));
    if (position && (!best || *position < *best)) {
      best = position;
      exact = end == named.size();
    }
  }
  if (best) {
    // An entry about a longhand of a shorthand may be followed by one about another longhand
    // of it; an entry about the declaration itself is its only one.
    const bool more = !exact;
    cursor.position = more ? *best : *best + 1;
    cursor.rule = ruleOfPosition(*best);
    return cursor.rule;
  }
  // A declaration the browser's reading drops too (a name without a value): the first rule from
  // the cursor on that holds the line.
  if (!withoutValue) return std::nullopt;
  lineRule_ = std::max(lineRule_, cursor_.rule);
  while (lineRule_ < rules_.size() && rules_[lineRule_].lastLine < line) ++lineRule_;
  if (lineRule_ < rules_.size() && rules_[lineRule_].firstLine <= line) return lineRule_;
  return std::nullopt;
}

}  // namespace kqcss::tool
