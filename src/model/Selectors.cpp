// Selectors: element, universal, class and id selectors, compared by their full text.
#include "model/Selectors.h"

#include <utility>

namespace kqcss {

Selector::~Selector() = default;

SelectorType Selector::type() const { return SelectorType::Base; }

SimpleSelector::SimpleSelector(std::string name) : name_(std::move(name)) {}

SimpleSelector::~SimpleSelector() = default;

const std::string& SimpleSelector::text() const { return name_; }

// Kinds do not take part: a class selector read from CSS must match the plain selector built
// from a style name with the same text.
bool SimpleSelector::matches(const Selector* other) const {
  return other != nullptr && other->text() == text();
}

SelectorType SimpleSelector::type() const { return SelectorType::Simple; }

WildcardSelector::WildcardSelector() : SimpleSelector("*") {}

WildcardSelector::~WildcardSelector() = default;

SelectorType WildcardSelector::type() const { return SelectorType::Wildcard; }

DotSelector::DotSelector(std::string element, std::string className)
    : SimpleSelector(std::move(element)), className_(std::move(className)) {
  fullText_.reserve(name_.size() + 1 + className_.size());
  fullText_ += name_;
  fullText_ += '.';
  fullText_ += className_;
}

DotSelector::~DotSelector() = default;

const std::string& DotSelector::text() const { return fullText_; }

SelectorType DotSelector::type() const { return SelectorType::Dot; }

HashSelector::HashSelector(std::string element, std::string id)
    : SimpleSelector(std::move(element)), id_(std::move(id)) {
  fullText_.reserve(name_.size() + 1 + id_.size());
  fullText_ += name_;
  fullText_ += '#';
  fullText_ += id_;
}

HashSelector::~HashSelector() = default;

const std::string& HashSelector::text() const { return fullText_; }

SelectorType HashSelector::type() const { return SelectorType::Hash; }

}  // namespace kqcss
