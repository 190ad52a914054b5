// Small builders for the model tests: selectors chosen by text as the reader chooses them, and
// rules from a list of selector texts and (property, value) pairs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "model/StyleFactory.h"

namespace kqcss::modeltest {

// "*" a wildcard, a text with "." a class selector split at the first ".", else one with "#"
// an id selector split at the first "#", else a plain selector. Made in the arena (null: on
// the heap), as everything below.
inline std::unique_ptr<Selector> selectorFor(std::string_view text, Arena* arena = nullptr) {
  const StyleFactory& factory = StyleFactory::instance();
  if (text == "*") return factory.createWildcardSelector(arena);
  if (const auto dot = text.find('.'); dot != std::string_view::npos) {
    return factory.createDotSelector(text.substr(0, dot), text.substr(dot + 1), arena);
  }
  if (const auto hash = text.find('#'); hash != std::string_view::npos) {
    return factory.createHashSelector(text.substr(0, hash), text.substr(hash + 1), arena);
  }
  return factory.createSimpleSelector(text, arena);
}

using DeclarationSpec = std::pair<std::int16_t, std::string_view>;

inline std::unique_ptr<Rule> makeRule(std::initializer_list<std::string_view> selectors,
                                      std::initializer_list<DeclarationSpec> declarations,
                                      Arena* arena = nullptr) {
  const StyleFactory& factory = StyleFactory::instance();
  auto selectorList = factory.createSelectorList(arena);
  for (const auto text : selectors) selectorList->push_back(selectorFor(text, arena));
  auto declarationList = factory.createDeclarationList(arena);
  for (const auto& [property, value] : declarations) {
    declarationList->push_back(factory.createDeclaration(property, value, arena));
  }
  return factory.createRule(std::move(selectorList), std::move(declarationList));
}

}  // namespace kqcss::modeltest
