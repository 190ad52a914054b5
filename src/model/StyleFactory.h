// The one place where rules, selectors, declarations and their lists are made.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "model/Stylesheet.h"

namespace kqcss {

// Holds no state; every result belongs to the caller.
class StyleFactory {
 public:
  static StyleFactory& instance();

  // Takes over the elements of both lists; with either list missing, an empty rule.
  std::unique_ptr<Rule> createRule(std::unique_ptr<SelectorList> selectors,
                                   std::unique_ptr<DeclarationList> declarations) const;
  std::unique_ptr<SelectorList> createSelectorList() const;
  std::unique_ptr<DeclarationList> createDeclarationList() const;

  std::unique_ptr<SimpleSelector> createSimpleSelector(std::string_view text) const;
  std::unique_ptr<WildcardSelector> createWildcardSelector() const;
  std::unique_ptr<DotSelector> createDotSelector(std::string_view element,
                                                 std::string_view className) const;
  std::unique_ptr<HashSelector> createHashSelector(std::string_view element,
                                                   std::string_view id) const;

  // A ColorDecl for background-color and color, a DisplayDecl for display, a Declaration
  // otherwise; one pair of enclosing quotes is removed from the value. None for a missing value.
  std::unique_ptr<Declaration> createDeclaration(std::int16_t property,
                                                 std::optional<std::string_view> value) const;

 private:
  StyleFactory() = default;
};

}  // namespace kqcss
