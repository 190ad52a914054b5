// One record being mapped: what the style sheet says about its selector text, and its sink.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "host/Layouts.h"
#include "import/RecordSink.h"
#include "model/Stylesheet.h"
#include "reader/Diagnostics.h"
#include "reader/Vocabulary.h"

namespace kqcss {

// The merged values of one style by property id, laid out once for the record, so that each
// of the mapping's many look-ups is an index. Borrows the style and its texts.
class PropertyValues {
 public:
  // Laid out straight from the rules of a text, in order, later declarations winning: the merged
  // value of every property of the vocabulary.
  explicit PropertyValues(std::span<const Rule* const> rules) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (const Rule* rule : rules) {
      for (const auto& declaration : rule->declarations()) {
        if (!declaration) continue;
        declared_ = true;
        const std::int16_t property = declaration->property();
        if (property < 0 || property >= prop::kCount) continue;
        const auto index = static_cast<std::size_t>(property);
        const std::string_view value = declaration->value();
        values_[index] = Slot{value.data(), value.size()};
        const std::uint64_t bit = std::uint64_t{1} << (index & 63);
        low |= index < 64 ? bit : 0;
        high |= index < 64 ? 0 : bit;
      }
    }
    present_ = Ids{low, high};
  }
  PropertyValues(const PropertyValues&) = delete;
  PropertyValues& operator=(const PropertyValues&) = delete;

  // Whether the rules declare anything at all, of any property.
  bool declaresAnything() const { return declared_; }

  // The merged value of a property; empty when no rule sets it.
  std::string_view valueOf(std::int16_t property) const {
    if (property >= 0 && property < prop::kCount) {
      const auto index = static_cast<std::size_t>(property);
      if ((present_[index >> 6] & (std::uint64_t{1} << (index & 63))) == 0) return {};
      return values_[index].view();
    }
    // No field of a record comes from a property outside the vocabulary.
    return {};
  }

  // A set of property ids, for asking whether the style has any of them.
  using Ids = std::array<std::uint64_t, (prop::kCount + 63) / 64>;
  template <std::size_t N>
  static constexpr Ids idsOf(const std::int16_t (&properties)[N]) {
    Ids ids{};
    for (const std::int16_t property : properties) {
      ids[static_cast<std::size_t>(property) >> 6] |= std::uint64_t{1} << (property & 63);
    }
    return ids;
  }
  // Whether any of the properties is declared, even with an empty value.
  bool declaresAnyOf(const Ids& ids) const {
    std::uint64_t any = 0;
    for (std::size_t word = 0; word < ids.size(); ++word) any |= present_[word] & ids[word];
    return any != 0;
  }
  // Whether any of the properties has a value that is not empty.
  bool hasAnyOf(const Ids& ids) const {
    for (std::size_t word = 0; word < ids.size(); ++word) {
      std::uint64_t candidates = present_[word] & ids[word];
      while (candidates != 0) {
        const int bit = std::countr_zero(candidates);
        if (values_[word * 64 + static_cast<std::size_t>(bit)].size != 0) return true;
        candidates &= candidates - 1;
      }
    }
    return false;
  }

 private:
  // A slot is read only when its bit in present_ is set, so the table is left as it is until
  // then: a record touches the slots of its own properties, not all of them.
  struct Slot {
    const char* data;
    std::size_t size;
    std::string_view view() const { return {data, size}; }
  };
  Slot values_[prop::kCount];  // not initialized
  Ids present_{};
  bool declared_ = false;
};

// Lives for one call of mapRecord; borrows everything it refers to.
class MappingContext {
 public:
  // The record of the sheet's entry of its text (null: a text no rule holds), whose
  // declarations are read straight from its rules.
  MappingContext(const PropertyValues& style, const Stylesheet::Entry* entry, RecordSink& sink,
                 bool table, Diagnostics* listener = nullptr, bool asciiWidensItself = false)
      : style_(style),
        entry_(entry),
        sink_(sink),
        table_(table),
        listener_(listener),
        asciiWidensItself_(asciiWidensItself) {}

  // The merged value of a property; empty when no rule sets it.
  std::string_view valueOf(std::int16_t property) const { return style_.valueOf(property); }

  // The value keyword id of a property's value, compared exactly; 0 when it is none.
  int keywordOf(std::int16_t property) const {
    // Most properties a record asks for are not declared: their empty value is no keyword.
    const std::string_view value = style_.valueOf(property);
    return value.empty() ? 0 : valueKeywordId(value);
  }

  // Whether a declaration of any of the properties reaches the record, even one with an empty
  // value: a property no rule declares has no declaration for forEachDeclaration either.
  bool declaresAnyOf(const PropertyValues::Ids& ids) const { return style_.declaresAnyOf(ids); }

  // Calls visit with every matching declaration in rule order, for the properties combined
  // side by side (null ones too, where the list holds them).
  template <typename Visit>
  void forEachDeclaration(Visit visit) const {
    if (entry_ == nullptr) return;
    for (const Rule* rule : entry_->rules) {
      for (const auto& declaration : rule->declarations()) {
        if (declaration) visit(declaration.get());
      }
    }
  }

  RecordSink& sink() const { return sink_; }
  StyleRecordHead& head() const { return sink_.head(); }

  // Set for tables, table rows and table cells: the display block carries a table part.
  bool isTable() const { return table_; }

  // Hears of values the mapping cannot use; null when no one listens.
  Diagnostics* listener() const { return listener_; }

  // Whether the code page is known to widen the bytes 1 to 127 to the units of the same values.
  bool asciiWidensItself() const { return asciiWidensItself_; }

  // One keyword of a property and the code the host stores for it.
  struct KeywordCode {
    int keyword;
    std::uint32_t code;
  };

  // The code that the table gives the property's keyword; none for a keyword it lacks.
  std::optional<std::uint32_t> codeOf(std::int16_t property,
                                      std::span<const KeywordCode> codes) const {
    const int keyword = keywordOf(property);
    // Keyword ids start at 1, so no table lists "not a keyword".
    if (keyword == 0) return std::nullopt;
    for (const KeywordCode& entry : codes) {
      if (entry.keyword == keyword) return entry.code;
    }
    return std::nullopt;
  }

 private:
  const PropertyValues& style_;
  const Stylesheet::Entry* entry_;  // whose rules hold the declarations
  RecordSink& sink_;
  bool table_;
  Diagnostics* listener_;
  bool asciiWidensItself_;
};

}  // namespace kqcss
