// The one place where rules, selectors, declarations and their lists are made.
#include "model/StyleFactory.h"

#include <utility>

namespace kqcss {

namespace {

// Property ids of the declarations that get their own class (positions in the property table).
constexpr std::int16_t kBackgroundColorId = 2;
constexpr std::int16_t kColorId = 32;
constexpr std::int16_t kDisplayId = 38;

constexpr bool isQuote(char c) { return c == '"' || c == '\''; }

// The reader keeps quoted values as written; the model stores them without one enclosing pair
// (of either kind, not necessarily matching), and the writer puts apostrophes back for
// font-family alone.
std::string_view withoutEnclosingQuotes(std::string_view value) {
  if (!value.empty() && isQuote(value.front()) && isQuote(value.back())) {
    if (value.size() == 1) return {};
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

StyleFactory& StyleFactory::instance() {
  static StyleFactory factory;
  return factory;
}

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

std::unique_ptr<Declaration> StyleFactory::createDeclaration(
    std::int16_t property, std::optional<std::string_view> value) const {
  if (!value) return nullptr;
  const std::string_view stored = withoutEnclosingQuotes(*value);
  switch (property) {
    case kBackgroundColorId:
    case kColorId:
      return std::make_unique<ColorDecl>(property, stored);
    case kDisplayId:
      return std::make_unique<DisplayDecl>(property, stored);
    default:
      return std::make_unique<Declaration>(property, stored);
  }
}

}  // namespace kqcss
