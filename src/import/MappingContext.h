// One record being mapped: what the style sheet says about its selector text, and its sink.
#pragma once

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

// Lives for one call of mapRecord; borrows everything it refers to.
class MappingContext {
 public:
  MappingContext(const ResolvedStyle& style, const BorrowedDeclarations& declarations,
                 RecordSink& sink, bool table, Diagnostics* listener = nullptr)
      : style_(style),
        declarations_(declarations),
        sink_(sink),
        table_(table),
        listener_(listener) {}

  // The merged value of a property; empty when no rule sets it.
  std::string_view valueOf(std::int16_t property) const { return style_.valueOf(property); }

  // The value keyword id of a property's value, compared exactly; 0 when it is none.
  int keywordOf(std::int16_t property) const { return valueKeywordId(style_.valueOf(property)); }

  // Every matching declaration in rule order, for the properties combined side by side.
  const BorrowedDeclarations& declarations() const { return declarations_; }

  RecordSink& sink() const { return sink_; }
  StyleRecordHead& head() const { return sink_.head(); }

  // Set for tables, table rows and table cells: the display block carries a table part.
  bool isTable() const { return table_; }

  // Hears of values the mapping cannot use; null when no one listens.
  Diagnostics* listener() const { return listener_; }

  // One keyword of a property and the code the host stores for it.
  struct KeywordCode {
    int keyword;
    std::uint32_t code;
  };

  // The code that the table gives the property's keyword; none for a keyword it lacks.
  std::optional<std::uint32_t> codeOf(std::int16_t property,
                                      std::span<const KeywordCode> codes) const {
    const int keyword = keywordOf(property);
    for (const KeywordCode& entry : codes) {
      if (entry.keyword == keyword) return entry.code;
    }
    return std::nullopt;
  }

 private:
  const ResolvedStyle& style_;
  const BorrowedDeclarations& declarations_;
  RecordSink& sink_;
  bool table_;
  Diagnostics* listener_;
};

}  // namespace kqcss
