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
  static StyleFactory& instance() {
    static StyleFactory factory;
    return factory;
  }

  // The reader asks for a rule, its two lists and most of its selectors and declarations once
  // for each it reads, so those are made inline where it asks.

  // Everything is made in the arena the caller names (null: on the heap); a list takes its
  // room there too, and its selectors or declarations belong there as well.

  // Takes over the elements of both lists; with either list missing, an empty rule. The rule
  // is made where its declarations' list keeps its room, and the emptied lists go back there.
  std::unique_ptr<Rule> createRule(std::unique_ptr<SelectorList> selectors,
                                   std::unique_ptr<DeclarationList> declarations) const {
    // With one list missing the other is dropped along with what it holds, and the empty rule
    // is made where it was.
    if (!declarations) {
      return createEmptyRule(selectors ? arenaOfResource(selectors->get_allocator().resource())
                                       : nullptr);
    }
    if (!selectors) return createEmptyRule(declarations->arena());
    Arena* const arena = declarations->arena();
    Arena* const selectorArena = arenaOfResource(selectors->get_allocator().resource());
    std::unique_ptr<Rule> rule(new (arena) Rule(Rule::TakeFrom{}, *selectors, *declarations));
    deleteEmptied(std::move(selectors), selectorArena);
    deleteEmptied(std::move(declarations), arena);
    return rule;
  }
  std::unique_ptr<SelectorList> createSelectorList(Arena* arena) const {
    return std::unique_ptr<SelectorList>(new (arena) SelectorList(arena));
  }
  std::unique_ptr<DeclarationList> createDeclarationList(Arena* arena) const {
    return std::unique_ptr<DeclarationList>(new (arena) DeclarationList(arena));
  }

  std::unique_ptr<SimpleSelector> createSimpleSelector(std::string_view text, Arena* arena) const;
  std::unique_ptr<WildcardSelector> createWildcardSelector(Arena* arena) const;
  std::unique_ptr<DotSelector> createDotSelector(std::string_view element,
                                                 std::string_view className, Arena* arena) const {
    return std::unique_ptr<DotSelector>(new (arena) DotSelector(element, className, arena));
  }
  std::unique_ptr<HashSelector> createHashSelector(std::string_view element, std::string_view id,
                                                   Arena* arena) const {
    return std::unique_ptr<HashSelector>(new (arena) HashSelector(element, id, arena));
  }

  // A ColorDecl for background-color and color, a DisplayDecl for display, a Declaration
  // otherwise; one pair of enclosing quotes is removed from the value. None for a missing value.
  // Inline, as the reader makes one for every declaration it keeps.
  std::unique_ptr<Declaration> createDeclaration(std::int16_t property,
                                                 std::optional<std::string_view> value,
                                                 Arena* arena) const {
    if (!value) return nullptr;
    const std::string_view stored = withoutEnclosingQuotes(*value);
    switch (property) {
      case kBackgroundColorId:
      case kColorId:
        return std::unique_ptr<Declaration>(new (arena) ColorDecl(property, stored, arena));
      case kDisplayId:
        return std::unique_ptr<Declaration>(new (arena) DisplayDecl(property, stored, arena));
      default:
        return std::unique_ptr<Declaration>(new (arena) Declaration(property, stored, arena));
    }
  }

 private:
  StyleFactory() = default;

  // Deletes a list whose elements moved on, given back to the arena it keeps its room in, where
  // the list itself was made (one of the heap goes to the heap whatever the arena).
  template <typename List>
  static void deleteEmptied(std::unique_ptr<List> list, Arena* arena) {
    List* const object = list.release();
    object->~List();
    List::operator delete(object, sizeof(List), arena);
  }

  static std::unique_ptr<Rule> createEmptyRule(Arena* arena);

  // Property ids of the declarations that get their own class (positions in the property
  // table).
  static constexpr std::int16_t kBackgroundColorId = 2;
  static constexpr std::int16_t kColorId = 32;
  static constexpr std::int16_t kDisplayId = 38;

  static constexpr bool isQuote(char c) { return c == '"' || c == '\''; }

  // The reader keeps quoted values as written; the model stores them without one enclosing
  // pair (of either kind, not necessarily matching), and the writer puts apostrophes back for
  // font-family alone.
  static std::string_view withoutEnclosingQuotes(std::string_view value) {
    if (!value.empty() && isQuote(value.front()) && isQuote(value.back())) {
      if (value.size() == 1) return {};
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
};

}  // namespace kqcss
