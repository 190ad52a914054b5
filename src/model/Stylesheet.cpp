// The style sheet: rules in order, and the rules of each selector text.
#include "model/Stylesheet.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <typeinfo>
#include <utility>

namespace kqcss {

// The sheet keeps one entry for every distinct selector text: the list of its rules with the
// caller's byte in its padding.
static_assert(sizeof(void*) != 8 || sizeof(Stylesheet::Entry) == 16);

Rule::Rule(SelectorList selectors, DeclarationList declarations)
    : selectors_(std::move(selectors)), declarations_(std::move(declarations)) {}

Rule::~Rule() {
  while (!declarations_.empty()) declarations_.pop_back();
  while (!selectors_.empty()) selectors_.pop_back();
}

void Stylesheet::Entry::Holders::push_back(const Rule* rule, std::pmr::memory_resource* resource) {
  if (size_ == 0) {
    first_ = rule;
    size_ = 1;
    return;
  }
  if (size_ == 1 || size_ == room()) {
    // Full: the one rule in place, an exact room, or a room of a power of two. The next room
    // is the power of two above the size.
    if (size_ > UINT32_MAX / 2) throw std::bad_alloc();
    const std::size_t capacity = std::bit_ceil(static_cast<std::size_t>(size_) + 1);
    auto* grown = static_cast<const Rule**>(
        resource->allocate(capacity * sizeof(const Rule*), alignof(const Rule*)));
    std::copy(begin(), end(), grown);
    if (size_ > 1) {
      resource->deallocate(many_, size_ * sizeof(const Rule*), alignof(const Rule*));
    }
    many_ = grown;
    exactRoom_ = 0;
  }
  many_[size_++] = rule;
}

void Stylesheet::Entry::Holders::release(std::pmr::memory_resource* resource) noexcept {
  if (size_ > 1) {
    resource->deallocate(many_, room() * sizeof(const Rule*), alignof(const Rule*));
  }
  first_ = nullptr;
  size_ = 0;
  exactRoom_ = 0;
}

Stylesheet::Stylesheet(Arena* arena)
    : arena_(arena),
      resource_(resourceOf(arena)),
      ownsAll_(arena != nullptr),
      // The rooms of the entries are made in one block, which only an arena may take back
      // piece by piece.
      countOnly_(ownsAll_),
      rules_(resource_),
      index_(resource_),
      selectorEntries_(resource_) {}

Stylesheet::~Stylesheet() {
  selectorEntries_.clear();
  if (ownsAll_) {
    // Everything the sheet holds lies in its arena and owns nothing on the heap, and the arena
    // goes whole after the sheet: nothing is walked but the list of rules.
    index_.abandon();
    return;
  }
  // The index only points into the rules; drop the rules newest first.
  // Counting entries have no room of their own.
  if (!countOnly_) index_.forEach([this](Entry& entry) { entry.rules.release(resource_); });
  index_.clear();
  while (!rules_.empty()) {
    delete rules_.back();
    rules_.pop_back();
  }
}

namespace {

// True when the object's class is exactly one of the known ones. The class descriptions are
// compared by address, which costs no comparison of their names when the first one tried is
// not the class: the model's classes have their one description in this library, and a class
// of another module that shares a name only fails the test, which costs the sheet a walk when
// it goes and nothing else.
template <typename... Known, typename Object>
bool isExactlyOneOf(const Object& object) {
  const std::type_info* type = &typeid(object);
  return ((type == &typeid(Known)) || ...);
}

}  // namespace

bool Stylesheet::isArenaMadeApartFromSelectors(const Rule& rule) const {
  if (ArenaAllocated::isOnHeap(&rule) || rule.selectors().get_allocator().resource() != resource_ ||
      rule.declarations().get_allocator().resource() != resource_) {
    return false;
  }
  // Only the model's own classes: another one's destructor may do more than free memory.
  for (const auto& declaration : rule.declarations()) {
    if (!declaration) continue;
    if (ArenaAllocated::isOnHeap(declaration.get()) ||
        !isExactlyOneOf<Declaration, ColorDecl, DisplayDecl>(*declaration)) {
      return false;
    }
  }
  return true;
}

void Stylesheet::settleCounts() const {
  if (countedSlots_ == 0) {
    countOnly_ = false;
    return;
  }
  // Every entry of several rules holds their count and the last of them. Their rooms are parts
  // of one block, taken before any entry changes, so that a failure leaves them counting.
  auto* block = static_cast<const Rule**>(
      resource_->allocate(countedSlots_ * sizeof(const Rule*), alignof(const Rule*)));
  countOnly_ = false;
  // The rules from the last, each entered once for each text it holds: an entry met for the
  // first time takes the next part of the block and is filled from its end, so that its rules
  // lie in their order; a rule that lists the text again meets itself just written.
  std::size_t next = selectorEntries_.size();
  for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
    const Rule* holder = *rule;
    const SelectorList& selectors = holder->selectors();
    for (auto selector = selectors.rbegin(); selector != selectors.rend(); ++selector) {
      if (!*selector) continue;
      Entry::Holders& holders = selectorEntries_[--next]->rules;
      if (holders.exactRoom_ != 0) {
        if (*holders.many_ != holder) *--holders.many_ = holder;
      } else if (holders.size_ > 1) {
        holders.exactRoom_ = 1;
        block += holders.size_;
        holders.many_ = block - 1;
        *holders.many_ = holder;
      }
    }
  }
}

void Stylesheet::addRule(std::unique_ptr<Rule> rule) {
  if (!rule) return;
  // Matching compares whole texts, so the rules that match a text are exactly those holding a
  // selector with that text. A rule listing a text twice is entered once for it; its entries
  // for one text are made together, so the newest entry is the only one to check.
  const Rule* added = rule.get();
  bool arenaMade = ownsAll_ && isArenaMadeApartFromSelectors(*added);
  for (const auto& selector : added->selectors()) {
    if (!selector) continue;
    // A selector of the model's own classes has its text read without the virtual call.
    TextView text;
    if (isExactlyOneOf<DotSelector, SimpleSelector, HashSelector, WildcardSelector>(*selector)) {
      text = static_cast<const SimpleSelector&>(*selector).SimpleSelector::text();
      if (ArenaAllocated::isOnHeap(selector.get())) arenaMade = false;
    } else {
      text = selector->text();
      arenaMade = false;
    }
    Entry* entry = index_.insert(text).first;
    auto& holders = entry->rules;
    if (countOnly_) {
      // Counted, with the last rule kept where the one rule lies.
      if (holders.size_ == 0 || holders.first_ != added) {
        holders.first_ = added;
        countedSlots_ += holders.size_ == 1 ? 2 : holders.size_ > 1 ? 1 : 0;
        ++holders.size_;
      }
    } else if (holders.empty() || holders.back() != added) {
      holders.push_back(added, resource_);
    }
    selectorEntries_.push_back(entry);
  }
  if (!arenaMade) ownsAll_ = false;
  // Room first, so the rule stays the caller's unique_ptr's until the sheet holds it.
  rules_.push_back(nullptr);
  rules_.back() = rule.release();
}

}  // namespace kqcss
