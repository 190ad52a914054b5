// The one place where rules, selectors, declarations and their lists are made: the rarer ones
// here, the rest inline in the header.
#include "model/StyleFactory.h"

namespace kqcss {

std::unique_ptr<Rule> StyleFactory::createEmptyRule() {
  return std::make_unique<Rule>(SelectorList(), DeclarationList());
}

std::unique_ptr<SimpleSelector> StyleFactory::createSimpleSelector(std::string_view text) const {
  return std::make_unique<SimpleSelector>(text);
}

std::unique_ptr<WildcardSelector> StyleFactory::createWildcardSelector() const {
  return std::make_unique<WildcardSelector>();
}

}  // namespace kqcss
