// Kind names and the line order of the findings of a check.
#include "kqcss/CheckFinding.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

namespace kqcss::tool {

// Keeps the findings of a check and puts them in line order, and gives each kind its JSON name and
// its label. In CheckFindings, add turns each text into a number through viewOf, and operator[]
// turns the numbers back into views. Sorting moves only the small items, so the numbers stay valid
// whatever the order. The views last no longer than the list that made them.
void sortByLine(std::vector<CheckFinding>& findings) {
  std::stable_sort(findings.begin(), findings.end(),
                   [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
}

std::uint32_t CheckFindings::viewOf(std::string_view text) {
  // The table is made at the first text, so a list without findings pays nothing for it. Filling
  // it with kNoText marks each slot as unused, since 0 is a valid number.
  if (!recent_) {
    recent_ = std::make_unique<std::uint32_t[]>(kRecentTexts);
    std::fill_n(recent_.get(), kRecentTexts, kNoText);
  }
  // The mask works as a remainder only because kRecentTexts is a power of two. Different texts can
  // share a slot, so the next line compares the text itself. A newcomer takes the slot over, and
  // the text it displaced is stored again if it returns: equal numbers mean equal texts, but equal
  // texts may have different numbers.
  std::uint32_t& recent = recent_[std::hash<std::string_view>()(text) & (kRecentTexts - 1)];
  if (recent != kNoText && views_[recent] == text) return recent;
  // kNoText itself must never become the number of a view, or a finding with that detail would
  // read as having none.
  if (views_.size() >= kNoText) throw std::bad_alloc();
  recent = static_cast<std::uint32_t>(views_.size());
  views_.push_back(texts_.keep(text));
  return recent;
}

void CheckFindings::add(int kind, std::uint32_t line, std::string_view text,
                        std::optional<std::string_view> detail) {
  Item item;
  item.kind = kind;
  item.line = line;
  item.text = viewOf(text);
  // A detail that is present but empty gets a view of its own, so it stays distinct from no
  // detail.
  if (detail) item.detail = viewOf(*detail);
  items_.push_back(item);
}

// The index is not checked: at must be below size().
CheckFindingView CheckFindings::operator[](std::size_t at) const {
  const Item& item = items_[at];
  CheckFindingView view;
  view.kind = item.kind;
  view.line = item.line;
  view.text = views_[item.text];
  if (item.detail != kNoText) view.detail = views_[item.detail];
  return view;
}

void CheckFindings::sortByLine() {
  const auto byLine = [](const Item& a, const Item& b) { return a.line < b.line; };
  // The reader's findings come in line order; only the importer's, told after them, move.
  if (std::is_sorted(items_.begin(), items_.end(), byLine)) return;
  std::stable_sort(items_.begin(), items_.end(), byLine);
}

const char* checkKindName(int kind) {
  // clang-format off
  switch (kind) {
    case KQ_CHECK_DROPPED_PRELUDE: return "droppedPrelude";
    case KQ_CHECK_CUT_OFF_PRELUDE: return "cutOffPrelude";
    case KQ_CHECK_AT_RULE_STATEMENT: return "atRuleStatement";
    case KQ_CHECK_AT_RULE_BLOCK: return "atRuleBlock";
    case KQ_CHECK_BLOCK_WITHOUT_SELECTOR: return "blockWithoutSelector";
    case KQ_CHECK_EMPTY_BLOCK: return "emptyBlock";
    case KQ_CHECK_UNKNOWN_PROPERTY: return "unknownProperty";
    case KQ_CHECK_REFUSED_VALUE: return "refusedValue";
    case KQ_CHECK_INCOMPLETE_DECLARATION: return "incompleteDeclaration";
    case KQ_CHECK_SHORTHAND_WORD: return "shorthandWord";
    case KQ_CHECK_TOO_MANY_VALUES: return "tooManyValues";
    case KQ_CHECK_DUPLICATE_SELECTOR: return "duplicateSelector";
    case KQ_CHECK_SELECTOR_TOO_LONG: return "selectorTooLong";
    case KQ_CHECK_UNREAD_COLOR: return "unreadColor";
    default: return "unknown";
  }
  // clang-format on
}

const char* checkKindLabel(int kind) {
  // clang-format off
  switch (kind) {
    case KQ_CHECK_DROPPED_PRELUDE: return "prelude ended by \";\" dropped";
    case KQ_CHECK_CUT_OFF_PRELUDE: return "prelude cut off by the end of the text";
    case KQ_CHECK_AT_RULE_STATEMENT: return "at-rule dropped";
    case KQ_CHECK_AT_RULE_BLOCK: return "at-rule dropped with its block";
    case KQ_CHECK_BLOCK_WITHOUT_SELECTOR: return "block without a selector dropped";
    case KQ_CHECK_EMPTY_BLOCK: return "rule with an empty block";
    case KQ_CHECK_UNKNOWN_PROPERTY: return "unknown property dropped";
    case KQ_CHECK_REFUSED_VALUE: return "value refused";
    case KQ_CHECK_INCOMPLETE_DECLARATION: return "declaration without a name or a value";
    case KQ_CHECK_SHORTHAND_WORD: return "word dropped from a shorthand";
    case KQ_CHECK_TOO_MANY_VALUES: return "box shorthand with more than 4 values";
    case KQ_CHECK_DUPLICATE_SELECTOR: return "selector joining an earlier style";
    case KQ_CHECK_SELECTOR_TOO_LONG: return "selector too long for a style";
    case KQ_CHECK_UNREAD_COLOR: return "colour the import cannot read";
    default: return "unknown kind";
  }
  // clang-format on
}

}  // namespace kqcss::tool
