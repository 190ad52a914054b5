// The style sheet: rules in order, and the merged values per selector text.
#include "model/Stylesheet.h"

#include <utility>

namespace kqcss {

Rule::Rule(SelectorList selectors, DeclarationList declarations)
    : selectors_(std::move(selectors)), declarations_(std::move(declarations)) {}

Rule::~Rule() {
  while (!declarations_.empty()) declarations_.pop_back();
  while (!selectors_.empty()) selectors_.pop_back();
}

bool Rule::hasSelector(const Selector* query) const {
  if (query == nullptr) return false;
  for (const auto& selector : selectors_) {
    if (selector && selector->matches(query)) return true;
  }
  return false;
}

ResolvedStyle::ResolvedStyle(std::string name) : name_(std::move(name)) {}

void ResolvedStyle::set(std::int16_t property, std::string value) {
  properties_[property] = std::move(value);
}

std::string ResolvedStyle::valueOf(std::int16_t property) const {
  const auto found = properties_.find(property);
  return found == properties_.end() ? std::string() : found->second;
}

Stylesheet::Stylesheet() = default;

Stylesheet::~Stylesheet() {
  // The index and the cache only point into the rules; drop the rules newest first.
  index_.clear();
  while (!rules_.empty()) rules_.pop_back();
  cache_.clear();
}

void Stylesheet::addRule(std::unique_ptr<Rule> rule) {
  if (!rule) return;
  // Matching compares whole texts, so the rules that match a text are exactly those holding a
  // selector with that text. A rule listing a text twice is entered once for it; its entries
  // for one text are made together, so the newest entry is the only one to check.
  const Rule* added = rule.get();
  for (const auto& selector : added->selectors()) {
    if (!selector) continue;
    auto& holders = index_[selector->text()];
    if (holders.empty() || holders.back() != added) holders.push_back(added);
  }
  rules_.push_back(std::move(rule));
}

const std::vector<const Rule*>* Stylesheet::rulesFor(std::string_view name) const {
  const auto found = index_.find(name);
  return found == index_.end() ? nullptr : &found->second;
}

const ResolvedStyle* Stylesheet::resolve(std::string_view name) {
  if (const auto cached = cache_.find(name); cached != cache_.end()) return cached->second.get();

  auto style = std::make_unique<ResolvedStyle>(std::string(name));
  if (const auto* holders = rulesFor(name)) {
    // Later declarations win, so keep source order and let the last one stand.
    for (const Rule* rule : *holders) {
      for (const auto& declaration : rule->declarations()) {
        if (declaration) style->set(declaration->property(), declaration->value());
      }
    }
  }
  const ResolvedStyle* result = style.get();
  cache_.emplace(std::string(name), std::move(style));
  return result;
}

std::unique_ptr<BorrowedDeclarations> Stylesheet::collectDeclarations(std::string_view name) const {
  auto list = std::make_unique<BorrowedDeclarations>();
  if (const auto* holders = rulesFor(name)) {
    for (const Rule* rule : *holders) {
      for (const auto& declaration : rule->declarations()) {
        if (declaration) list->push_back(declaration.get());
      }
    }
  }
  return list;
}

}  // namespace kqcss
