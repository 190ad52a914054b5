// The style sheet: rules in order, and the rules of each selector text.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Declarations.h"
#include "model/Selectors.h"
#include "model/Text.h"
#include "values/Arena.h"
#include "values/TextIndex.h"

namespace kqcss {

// Made like the model's other objects, though not derived from their base: the lists it holds
// derive from it, and a second base object at the rule's own address would cost the rule eight
// bytes of padding.
class Rule {
 public:
  static void* operator new(std::size_t bytes) { return ArenaAllocated::operator new(bytes); }
  static void* operator new(std::size_t bytes, Arena* arena) {
    return ArenaAllocated::operator new(bytes, arena);
  }
  static void operator delete(void* object, std::size_t bytes) noexcept {
    ArenaAllocated::operator delete(object, bytes);
  }
  static void operator delete(void* object, Arena* arena) noexcept {
    ArenaAllocated::operator delete(object, arena);
  }

  Rule(SelectorList selectors, DeclarationList declarations);
  // The same from lists the caller keeps, moved straight into the rule's own and left empty,
  // with no list of its own between: the factory's way.
  struct TakeFrom {};
  Rule(TakeFrom, SelectorList& selectors, DeclarationList& declarations)
      : selectors_(std::move(selectors)), declarations_(std::move(declarations)) {}
  ~Rule();  // declarations last to first, then selectors last to first
  Rule(const Rule&) = delete;
  Rule& operator=(const Rule&) = delete;

  const SelectorList& selectors() const { return selectors_; }
  const DeclarationList& declarations() const { return declarations_; }

 private:
  SelectorList selectors_;
  DeclarationList declarations_;
};

class Stylesheet {
 public:
  // Everything the sheet makes lives in the arena (null: on the heap), which must outlive it;
  // the reader makes the rules it adds there too.
  explicit Stylesheet(Arena* arena = nullptr);
  virtual ~Stylesheet();
  Stylesheet(const Stylesheet&) = delete;
  Stylesheet& operator=(const Stylesheet&) = delete;

  // Appends the rule and takes it over; null is ignored.
  void addRule(std::unique_ptr<Rule> rule);
  bool isEmpty() const { return rules_.empty(); }
  // The arena the sheet was made with; null for the heap.
  Arena* arena() const { return arena_; }
  // The rules in the order addRule received them, never null; the sheet's, borrowed.
  std::span<Rule* const> rules() const { return rules_; }
  // How many distinct texts the selectors of the rules have.
  std::size_t textCount() const { return index_.size(); }

  // A text's place in the sheet: the rules whose selectors have exactly this text, in the order
  // of the rules (compared byte for byte), which the import reads a record's declarations from,
  // later ones winning. Null for a text no rule holds. Borrowed; valid until the sheet changes.
  struct Entry;
  Entry* findText(std::string_view name) {
    settle();
    return index_.find(name);
  }
  // The entry of every selector of the rules, in the order of the rules and of their
  // selectors (a null selector has none), so that a caller walking the sheet in that order
  // looks nothing up.
  std::span<Entry* const> selectorEntries() const {
    settle();
    return selectorEntries_;
  }
  // A byte per text the caller may keep for itself, zero at first.
  static std::uint8_t& callerMark(Entry& entry);

 private:
  using Index = TextIndex<char, Entry>;

  // True when the rule and its lists are made in an arena, the lists in the sheet's, and the
  // rule's declarations are the model's own classes made in an arena (its selectors are
  // checked as they are entered).
  bool isArenaMadeApartFromSelectors(const Rule& rule) const;

  // While the sheet is filled in its arena and nothing has looked at an entry, an entry of
  // several rules only counts them and keeps the last one. The first call that shows an entry
  // (an entry given to a call was shown before) gives every such entry its exact room, all in
  // one block, and fills them from the rules in one walk; later rules are entered one by one.
  // kqcss_trick_timing entries: bootstrap x50 6 % less arena, 3 to 7 % less time; bootstrap 0.
  void settle() const {
    if (countOnly_) settleCounts();
  }
  void settleCounts() const;

  Arena* arena_;
  std::pmr::memory_resource* resource_;
  // True while everything the sheet holds lies in the arena it was made in, so that deleting
  // the sheet need not delete its objects one by one: the arena takes them all when it goes.
  bool ownsAll_;
  mutable bool countOnly_;
  // The rooms the counting entries take when the sheet settles them.
  std::size_t countedSlots_ = 0;
  // The rules the sheet owns. Plain pointers, since how the sheet lets them go depends on
  // where they lie: deleted one by one, newest first, or left to the arena with everything the
  // sheet holds (ownsAll_), which runs no destructor of theirs.
  std::pmr::vector<Rule*> rules_;
  // Keys are views of the selectors' texts.
  mutable Index index_;
  std::pmr::vector<Entry*> selectorEntries_;
};

// The rules that hold a selector of a text, in insertion order, so that resolving costs time
// in the matching rules rather than in the whole sheet.
struct Stylesheet::Entry {
  // Most texts belong to one rule: the first is kept in the list itself, and only a text of
  // several rules takes room for them, doubled as they come (so the room is the size rounded
  // up to a power of two, and needs no field of its own).
  class Holders {
   public:
    Holders() = default;
    Holders(const Holders&) = delete;
    Holders& operator=(const Holders&) = delete;

    const Rule* const* begin() const { return size_ <= 1 ? &first_ : many_; }
    const Rule* const* end() const { return begin() + size_; }
    auto rbegin() const { return std::reverse_iterator<const Rule* const*>(end()); }
    auto rend() const { return std::reverse_iterator<const Rule* const*>(begin()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Rule* back() const { return begin()[size_ - 1]; }
    const Rule* operator[](std::size_t at) const { return begin()[at]; }
    operator std::span<const Rule* const>() const { return {begin(), size_}; }  // NOLINT

    // Appends the rule; a larger room comes from the resource, and the one outgrown goes back.
    void push_back(const Rule* rule, std::pmr::memory_resource* resource);
    // Gives the room back to the resource.
    void release(std::pmr::memory_resource* resource) noexcept;

   private:
    friend class Stylesheet;
    // The room of two rules or more: the size rounded up to a power of two, or the size
    // itself while the room is the exact one the sheet gave when it settled its entries.
    std::size_t room() const { return exactRoom_ != 0 ? size_ : std::bit_ceil(size_); }

    union {
      const Rule* first_ = nullptr;  // the one rule, while there is at most one
      const Rule** many_;            // the room of two rules or more
    };
    std::uint32_t size_ = 0;
    std::uint8_t mark_ = 0;  // the caller's byte of the entry, here to fill the padding
    std::uint8_t exactRoom_ = 0;
  };

  // The room of the rules is the sheet's to give back, from its resource.
  Entry() = default;
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  Holders rules;
};

inline std::uint8_t& Stylesheet::callerMark(Entry& entry) { return entry.rules.mark_; }

}  // namespace kqcss
