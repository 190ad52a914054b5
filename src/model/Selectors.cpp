// Selectors: element, universal, class and id selectors, compared by their full text.
#include "model/Selectors.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace kqcss {

Selector::~Selector() = default;

SelectorType Selector::type() const { return SelectorType::Base; }

SimpleSelector::SimpleSelector(std::string_view name) {
  text_.assign(name);
  size_ = static_cast<std::uint32_t>(name.size());
  nameSize_ = size_;
}

SimpleSelector::SimpleSelector(std::string_view element, char separator, std::string_view tail) {
  if (element.size() >= UINT32_MAX || tail.size() >= UINT32_MAX) throw std::bad_alloc();
  const std::size_t size = element.size() + 1 + tail.size();
  nameSize_ = static_cast<std::uint32_t>(element.size());
  size_ = static_cast<std::uint32_t>(size);
  // The reader cuts both parts out of one text, so they mostly lie around their separator
  // already: that text is copied whole, in the few loads and stores of a short one.
  if (element.data() != nullptr && tail.data() == element.data() + element.size() + 1 &&
      element.data()[element.size()] == separator) {
    text_.assign(std::string_view(element.data(), size));
    return;
  }
  text_.make(size);
  char* out = text_.data(size);
  if (!element.empty()) std::memcpy(out, element.data(), element.size());
  out[element.size()] = separator;
  if (!tail.empty()) std::memcpy(out + element.size() + 1, tail.data(), tail.size());
}

SimpleSelector::~SimpleSelector() { text_.release(size_); }

TextView SimpleSelector::text() const { return text_.view(size_); }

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
