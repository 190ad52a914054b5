// A style sheet read the way the filter reads it, with the place of every unit in the text: the
// rules and their declarations, the at-rules and the preludes it drops. The account maps what
// the round trip did back to these places.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kqcss/account/SheetAccount.h"

namespace kqcss::tool {

// One name/value pair of a block, as the filter cuts it: up to a ";" or the block's end.
struct SourceDeclaration {
  SourcePosition at;           // the pair's first character that is not white space
  SourceSpan property;         // as written, up to the ":" (trimmed); empty without a name
  SourceSpan value;            // as written after the ":", trimmed; empty without a value
  std::string_view name;       // the name as the filter keeps it (letters, digits, "-", "*"),
                               // lower-cased: what the vocabulary looks up; in SheetSource::names
  bool filteredValue = false;  // the filter keeps some byte of the value
  std::string_view kept;       // the ASCII bytes of the value the filter keeps, each run of
                               // blanks as one: what a finding's value is matched with; in
                               // SheetSource::keptText
};

// Texts kept in blocks that never move, for views that stay valid as more are added.
class TextBlocks {
 public:
  std::string_view keep(std::string_view text);

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t blockSize_ = 0;
};

enum class UnitKind : std::uint8_t {
  Rule,                  // a selector text and its block: the filter makes a rule of it
  EmptyBlock,            // a selector text whose block holds nothing: no rule
  BlockWithoutSelector,  // a block with nothing but blanks or commas before it
  AtRuleBlock,           // an at-rule and its block, to the first "}"
  AtRuleStatement,       // an at-rule ended by ";"
  DroppedPrelude,        // text ended by ";" without "@"
  CutOffPrelude,         // text cut off by the end of the sheet
};

struct SourceUnit {
  UnitKind kind = UnitKind::Rule;
  SourcePosition at;                       // the prelude's first character that is not white space
  SourceSpan prelude;                      // as written, trimmed
  std::uint32_t firstSelector = 0;  // Rule, EmptyBlock: into SheetSource::selectors, each as
  std::uint32_t selectorCount = 0;  // the filter names its style
  SourceSpan nestedSelectors;          // AtRuleBlock: the selector text of the rule nested in it
  std::uint32_t firstDeclaration = 0;  // into SheetSource::declarations
  std::uint32_t declarationCount = 0;
  SourceSpan atRule;  // Rule: the at-rule whose block a browser reads it in, when
                      // the filter has ended that block already
};

struct SheetSource {
  std::vector<SourceUnit> units;
  std::vector<SourceDeclaration> declarations;
  std::vector<std::string_view> selectors;  // the units' selectors in order, in selectorText
  std::vector<SourcePosition> selectorAt;   // where each selector begins
  TextBlocks selectorText;
  std::unordered_set<std::string> names;  // each declaration name once; the views point here
  TextBlocks keptText;                    // the declarations' kept bytes; free to let go once
                                          // the findings are matched
};

// Reads the sheet (UTF-8, or bytes of the ANSI code page codePage, where 932 has characters of
// two bytes) as the filter's tokenizer and declaration filter cut it. Never fails.
SheetSource readSheetSource(std::string_view source, bool utf8, unsigned codePage = 1252);

// The selector text as the filter names its style: blanks at the ends removed, runs of white
// space cut to their first character, none next to ">" or "+". A text of one byte stays.
std::string normaliseSelectorText(std::string_view text);

}  // namespace kqcss::tool
