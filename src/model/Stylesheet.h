// The style sheet: rules in order, and the merged values per selector text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Declarations.h"
#include "model/Selectors.h"

namespace kqcss {

class Rule {
 public:
  Rule(SelectorList selectors, DeclarationList declarations);
  ~Rule();  // declarations last to first, then selectors last to first
  Rule(const Rule&) = delete;
  Rule& operator=(const Rule&) = delete;

  const SelectorList& selectors() const { return selectors_; }
  const DeclarationList& declarations() const { return declarations_; }
  // True when one of the rule's selectors matches the query; false for null.
  bool hasSelector(const Selector* query) const;

 private:
  SelectorList selectors_;
  DeclarationList declarations_;
};

// The merged values of one selector text: at most one value per property, later ones won.
class ResolvedStyle {
 public:
  explicit ResolvedStyle(std::string name);
  const std::string& name() const { return name_; }
  void set(std::int16_t property, std::string value);
  // The stored value, or the empty text.
  std::string valueOf(std::int16_t property) const;
  std::size_t count() const { return properties_.size(); }
  const std::map<std::int16_t, std::string>& properties() const { return properties_; }

 private:
  std::string name_;
  std::map<std::int16_t, std::string> properties_;
};

// Borrowed declarations, valid until the sheet is deleted.
using BorrowedDeclarations = std::vector<const Declaration*>;

class Stylesheet {
 public:
  Stylesheet();
  virtual ~Stylesheet();
  Stylesheet(const Stylesheet&) = delete;
  Stylesheet& operator=(const Stylesheet&) = delete;

  // Appends the rule and takes it over; null is ignored.
  void addRule(std::unique_ptr<Rule> rule);
  bool isEmpty() const { return rules_.empty(); }
  const std::vector<std::unique_ptr<Rule>>& rules() const { return rules_; }

  // The merged values of the rules whose selectors have exactly this text, later winning.
  // Cached: a text resolved once keeps its result. Never null; borrowed.
  const ResolvedStyle* resolve(std::string_view name);

  // Every declaration of the rules whose selectors have exactly this text, in order; the
  // list is the caller's, the declarations stay the sheet's.
  std::unique_ptr<BorrowedDeclarations> collectDeclarations(std::string_view name) const;

 private:
  // The rules that hold a selector of each text, in insertion order, so that resolving costs
  // time in the matching rules rather than in the whole sheet.
  const std::vector<const Rule*>* rulesFor(std::string_view name) const;

  std::vector<std::unique_ptr<Rule>> rules_;
  std::map<std::string, std::unique_ptr<ResolvedStyle>, std::less<>> cache_;
  // Hashes std::string and std::string_view alike, so a lookup by view copies no text.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::vector<const Rule*>, TextHash, std::equal_to<>> index_;
};

}  // namespace kqcss
