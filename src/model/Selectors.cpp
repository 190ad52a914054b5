// Selectors: element, universal, class and id selectors, compared by their full text.
#include "model/Selectors.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace kqcss {

Selector::~Selector() = default;

SelectorType Selector::type() const { return SelectorType::Base; }

SimpleSelector::SimpleSelector(std::string_view name, Arena* arena) {
  text_.assign(name, arena);
  size_ = static_cast<std::uint32_t>(name.size());
  // With the element part as long as the text, name() returns all of it.
  nameSize_ = size_;
}

// The constructor sets size_ and nameSize_ before calling this. Parts "p" and "note" with '.' make
// size 6: the separator lands at 1, the tail at 2.
void SimpleSelector::makeApart(std::string_view element, char separator, std::string_view tail,
                               Arena* arena) {
  const std::size_t size = size_;
  text_.make(size, arena);
  char* out = text_.data(size);
  // An empty part, such as the element of ".note", may have a null pointer, which memcpy must not
  // get even for zero bytes.
  if (!element.empty()) std::memcpy(out, element.data(), element.size());
  out[element.size()] = separator;
  if (!tail.empty()) std::memcpy(out + element.size() + 1, tail.data(), tail.size());
}

// The room is told its length on each call, so size_ must still be the length it was filled with.
SimpleSelector::~SimpleSelector() { text_.release(size_); }

SelectorType SimpleSelector::type() const { return SelectorType::Simple; }

WildcardSelector::WildcardSelector(Arena* arena) : SimpleSelector("*", arena) {}

WildcardSelector::~WildcardSelector() = default;

SelectorType WildcardSelector::type() const { return SelectorType::Wildcard; }

DotSelector::~DotSelector() = default;

SelectorType DotSelector::type() const { return SelectorType::Dot; }

// Nothing to free here: the id is a view into the base's text, which the base destructor releases
// afterwards.
HashSelector::~HashSelector() = default;

SelectorType HashSelector::type() const { return SelectorType::Hash; }

}  // namespace kqcss
