// What the reader and the importer leave unused, told to a listener that asks for it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kqcss {

class Declaration;

// Each kind of unused input, with the texts it comes with. The numbers are the kind codes of
// KQ_Check and never change.
enum class DiagnosticKind : std::int32_t {
  DroppedPrelude = 1,         // text: a prelude ended by ";" without "@"
  CutOffPrelude = 2,          // text: a prelude cut off by the end of the text
  AtRuleStatement = 3,        // text: the at-rule, ended by ";"
  AtRuleBlock = 4,            // text: the at-rule's prelude; detail: its block, to the first "}"
  BlockWithoutSelector = 5,   // text: the prelude, empty or commas only; detail: the block
  EmptyBlock = 6,             // text: the selectors of a rule whose block holds nothing
  UnknownProperty = 7,        // text: the name; detail: the value
  RefusedValue = 8,           // text: the longhand; detail: the value the check refused
  IncompleteDeclaration = 9,  // text: the name; detail: the value; one of the two is empty
  ShorthandWord = 10,         // text: the property; detail: a word it takes nothing from
  TooManyValues = 11,         // text: the property; detail: the values, five or more
  DuplicateSelector = 12,     // text: a selector whose name an earlier record has
  SelectorTooLong = 13,       // text: a selector whose name does not fit a record
  UnreadColor = 14,           // text: the property; detail: a value the value check let through
                              // in which the import finds no colour
};

// One report. The texts are the reader's, after its character filters, and stay valid only
// during the call that receives them.
struct Diagnostic {
  DiagnosticKind kind;
  std::uint32_t line;  // of the input, from 1: where the prelude, block or declaration begins
  std::string_view text;
  std::string_view detail;  // empty for the kinds that have one text
};

// The listener. Every method does nothing unless overridden; the reader and the importer call
// it only when one is given, and do the same work with or without it.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;

  virtual void report(const Diagnostic& diagnostic) { static_cast<void>(diagnostic); }

  // A rule was appended to the sheet; its prelude begins on the line. One call a rule, in the
  // order of the sheet's rules.
  virtual void ruleAdded(std::uint32_t line) { static_cast<void>(line); }

  // The reader kept a declaration for the rule it is reading; the declaration begins on the
  // line and stays the sheet's. Told before the rule's ruleAdded.
  virtual void declarationKept(const Declaration& declaration, std::uint32_t line) {
    static_cast<void>(declaration);
    static_cast<void>(line);
  }

  // The import mapping found no colour in a property's merged value for the record it is
  // filling, although the value check let the value through.
  virtual void colorUnread(std::int16_t property, std::string_view value) {
    static_cast<void>(property);
    static_cast<void>(value);
  }
};

// Where a declaration stands while it is read, for the declaration parser and the shorthand
// handlers; they take it as a pointer that is null when no one listens.
struct DeclarationSite {
  Diagnostics& diagnostics;
  std::uint32_t line;

  void report(DiagnosticKind kind, std::string_view text, std::string_view detail = {}) const {
    diagnostics.report(Diagnostic{kind, line, text, detail});
  }
};

}  // namespace kqcss
