// Reading a style sheet into rules the way a browser does, for the preview's "as written" side:
// comments and strings are respected, at-rules are skipped with their whole nested block, and a
// block ends at its matching brace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kqcss::tool {

struct SheetDeclaration {
  std::string property;  // lower-cased, as a browser compares property names
  std::string value;     // trimmed, comments removed, without its !important
  bool important = false;
  std::uint32_t line = 0;  // of the text, from 1, where the declaration begins
};

struct SheetRule {
  // Each selector of the group as the filter names its style: split at every comma, control
  // characters removed, runs of blanks cut to one, no blanks at the ends or around > and +.
  std::vector<std::string> selectors;
  std::vector<SheetDeclaration> declarations;  // in source order
  std::uint32_t firstLine = 0;                 // where the prelude begins
  std::uint32_t lastLine = 0;                  // where the block ends
};

// The top-level rules of the UTF-8 text, in text order. Rules inside at-rules (@media and the
// like) are skipped with the at-rule; a rule whose selector text holds no selector is dropped.
// Never fails: what it cannot read it drops, as a browser does.
// The custom properties (--name) that rules inside at-rule blocks define go to nestedCustom,
// in text order, lines counted in the whole text; the blocks' other rules are dropped.
std::vector<SheetRule> readSheetRules(std::string_view text,
                                      std::vector<SheetDeclaration>* nestedCustom = nullptr);

// The rules of the export's text, which has a form of its own: the selector, " {", a line for each
// declaration (a tab, the name, ": ", the value, ";") and "}", lines ended by CR LF. Selectors
// and values are taken byte for byte, whatever brackets or quotes they hold.
std::vector<SheetRule> readExportedRules(std::string_view text);

// The selector as the filter normalises it (see SheetRule::selectors).
std::string normaliseSelector(std::string_view selector);

// The declarations of every rule with the selector, in text order: what a browser applies, in
// that order, to an element that only this selector text matches.
std::vector<SheetDeclaration> declarationsFor(const std::vector<SheetRule>& rules,
                                              std::string_view selector);

}  // namespace kqcss::tool
