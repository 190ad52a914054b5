// The one place where rules, selectors, declarations and their lists are made: the rarer ones
// here, the rest inline in the header.
#include "model/StyleFactory.h"

namespace kqcss {

std::unique_ptr<Rule> StyleFactory::createEmptyRule(Arena* arena) {
  return std::unique_ptr<Rule>(new (arena) Rule(SelectorList(arena), DeclarationList(arena)));
}

std::unique_ptr<SimpleSelector> StyleFactory::createSimpleSelector(std::string_view text,
                                                                   Arena* arena) const {
  return std::unique_ptr<SimpleSelector>(new (arena) SimpleSelector(text, arena));
}

std::unique_ptr<WildcardSelector> StyleFactory::createWildcardSelector(Arena* arena) const {
  return std::unique_ptr<WildcardSelector>(new (arena) WildcardSelector(arena));
}

}  // namespace kqcss
