// Selectors: element, universal, class and id selectors, compared by their full text.
#include "model/Selectors.h"

#include <cstring>

namespace kqcss {

Selector::~Selector() = default;

SelectorType Selector::type() const { return SelectorType::Base; }

SimpleSelector::SimpleSelector(std::string_view name) : fullText_(name), name_(fullText_.view()) {}

SimpleSelector::SimpleSelector(std::string_view element, char separator, std::string_view tail)
    : fullText_(KeptText::withRoom(element.size() + 1 + tail.size())) {
  char* out = fullText_.data();
  if (!element.empty()) std::memcpy(out, element.data(), element.size());
  out[element.size()] = separator;
  if (!tail.empty()) std::memcpy(out + element.size() + 1, tail.data(), tail.size());
  name_ = fullText_.view().substr(0, element.size());
}

SimpleSelector::~SimpleSelector() = default;

TextView SimpleSelector::text() const { return fullText_.view(); }

// Kinds do not take part: a class selector read from CSS must match the plain selector built
// from a style name with the same text.
bool SimpleSelector::matches(const Selector* other) const {
  return other != nullptr && other->text() == text();
}

SelectorType SimpleSelector::type() const { return SelectorType::Simple; }

WildcardSelector::WildcardSelector() : SimpleSelector("*") {}

WildcardSelector::~WildcardSelector() = default;

SelectorType WildcardSelector::type() const { return SelectorType::Wildcard; }

DotSelector::DotSelector(std::string_view element, std::string_view className)
    : SimpleSelector(element, '.', className) {}

DotSelector::~DotSelector() = default;

SelectorType DotSelector::type() const { return SelectorType::Dot; }

HashSelector::HashSelector(std::string_view element, std::string_view id)
    : SimpleSelector(element, '#', id) {}

HashSelector::~HashSelector() = default;

SelectorType HashSelector::type() const { return SelectorType::Hash; }

}  // namespace kqcss
