// The one place where rules, selectors, declarations and their lists are made.
#include "model/StyleFactory.h"

#include <utility>

namespace kqcss {

std::unique_ptr<Rule> StyleFactory::createRule(
    std::unique_ptr<SelectorList> selectors, std::unique_ptr<DeclarationList> declarations) const {
  // With one list missing the other is dropped along with what it holds.
  if (!selectors || !declarations) return std::make_unique<Rule>(SelectorList(), DeclarationList());
  return std::make_unique<Rule>(Rule::TakeFrom{}, *selectors, *declarations);
}

std::unique_ptr<SelectorList> StyleFactory::createSelectorList() const {
  return std::make_unique<SelectorList>();
}

std::unique_ptr<DeclarationList> StyleFactory::createDeclarationList() const {
  return std::make_unique<DeclarationList>();
}

std::unique_ptr<SimpleSelector> StyleFactory::createSimpleSelector(std::string_view text) const {
  return std::make_unique<SimpleSelector>(text);
}

std::unique_ptr<WildcardSelector> StyleFactory::createWildcardSelector() const {
  return std::make_unique<WildcardSelector>();
}

std::unique_ptr<DotSelector> StyleFactory::createDotSelector(std::string_view element,
                                                             std::string_view className) const {
  return std::make_unique<DotSelector>(element, className);
}

std::unique_ptr<HashSelector> StyleFactory::createHashSelector(std::string_view element,
                                                               std::string_view id) const {
  return std::make_unique<HashSelector>(element, id);
}

}  // namespace kqcss
