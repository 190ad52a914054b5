// The account of a style sheet: what the host has of each declaration after the round trip that
// convert makes (KQ_Import, the placing into a document, KQ_Export), mapped back to where the
// sheet writes it. check, check --summary, check --json and preview all read this one account.
//
// Plain data: every text of the sheet is a span of SheetAccount::source, so the account holds
// one entry per declaration of the sheet (a rule of many selectors still has one entry per
// declaration) and a few per style, and stays within a few times the sheet.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kqcss/Bytes.h"
#include "kqcss/CheckFinding.h"

namespace kqcss::tool {

inline constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

// Bytes of SheetAccount::source.
struct SourceSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// Bytes of SheetAccount::written.
struct WrittenSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool empty() const { return length == 0; }
};

// Where a text of the sheet begins: line and column from 1, the column counted in characters
// (code points of a sheet read as UTF-8 or UTF-16, bytes of an ANSI one), and the byte offset
// into SheetAccount::source. Lines end where the filter ends them: LF, CR LF or a lone CR.
struct SourcePosition {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t offset = 0;
};

// What the host has of a declaration (or of a style, or of a block) after the round trip.
enum class Fate : std::uint8_t {
  Kept,             // written back as the sheet writes it
  KeptDifferently,  // written back in another form with the same meaning (1cm as 28.35pt)
  Changed,          // the host has something else (1.5em written back as 0pt, an alpha lost)
  Lost,             // the host has nothing of it
  NameRefused,      // imported, but the style's name makes every export of the document fail
  Replaced,         // a later declaration of the same style wins, as it does in a browser
  FromAtRule,       // read out of an at-rule's block as an ordinary rule: it applies everywhere
};

enum class Severity : std::uint8_t { Note, Warning, Error };

// Why, one step finer than the fate; its name is the [kind] of a report line.
enum class Cause : std::uint8_t {
  // Kept, KeptDifferently
  AsWritten,    // the same text
  OtherForm,    // another text of the same meaning
  HostDefault,  // the reader refuses the value, but the host writes the same anyway
                // (margin: 0 written back as 0pt)
  // Changed
  RelativeLength,  // em, rem, %, vw and the like written back as another size, or as 0pt
  AlphaLost,       // an rgba colour written back opaque
  FamilyCodePage,  // a family the ANSI code page cannot hold
  OtherValue,      // any other value written back as something else
  ParagraphStyle,  // a style the sheet means as text (strong, em, a, code) becomes a
                   // paragraph style
  // Lost
  UnknownProperty,   // the reader knows no such property
  RefusedValue,      // the reader refuses the value for the property
  Incomplete,        // a name without a value, or a value without a name
  TooManyValues,     // a box shorthand with more than four values
  ShorthandWord,     // a word of a shorthand that no longhand takes
  LaterFamily,       // a family after the first, which the filter does not keep
  UnreadColor,       // a colour the reader lets through and the import cannot read
  NotWrittenBack,    // the reader keeps it, but the export writes nothing for it
  NoSettings,        // the style is made with no settings, so nothing of it is written back
  NoRecord,          // the selector makes no style (a name too long for a record)
  StyleNotExported,  // the style is made, but is not a paragraph or character style
                     // (display: none and the like)
  AtRuleBlock,       // inside an at-rule's block, which the import drops to its first "}"
  AtRuleStatement,   // an at-rule ended by ";"
  BlockWithoutSelector,
  DroppedPrelude,  // a prelude ended by ";"
  CutOffPrelude,   // a prelude cut off by the end of the text
  EmptyBlock,      // a rule whose block holds nothing
  // NameRefused
  RefusedName,  // an id selector, or a name holding one of # { } / @ backslash
  // Replaced
  LaterDeclaration,
  // FromAtRule
  ReadOutOfAtRule,
};

// What an entry is about.
enum class Subject : std::uint8_t {
  Declaration,  // one declaration as the sheet writes it (a shorthand is one entry)
  Style,        // a style a rule names: its name, its kind
  Block,        // an at-rule, a prelude or a block that makes no rule
};

struct AccountEntry {
  Subject subject = Subject::Declaration;
  Fate fate = Fate::Kept;
  Severity severity = Severity::Note;
  Cause cause = Cause::AsWritten;
  SourcePosition at;               // the property's first character; a style's selector; a
                                   // block's prelude
  std::uint32_t rule = kNoIndex;   // SheetAccount::rules, for declarations and styles
  std::uint32_t style = kNoIndex;  // SheetAccount::styles: the style the fate was judged by
  std::uint32_t by = kNoIndex;     // Replaced: the entry of the declaration that wins
  SourceSpan property;             // as written; empty for styles and blocks
  SourceSpan value;                // as written, trimmed, with its !important; a block: its
                                   // prelude; empty for a style (its name is the style's)
  WrittenSpan writtenBack;         // what the export writes for it ("0pt", "#000000"), empty
                                   // for nothing; for a shorthand its longhands' values
  WrittenSpan detail;              // the filter's text where the cause has one: the refused
                                   // longhand and value, the word dropped
};

struct AccountRule {
  SourcePosition at;                   // where the prelude begins
  SourceSpan selectors;                // the selector text as written, trimmed
  std::uint32_t firstDeclaration = 0;  // its declarations' entries lie together in entries
  std::uint32_t declarationCount = 0;
  std::uint32_t firstStyle = 0;       // the distinct styles it names, in selector order, lie
  std::uint32_t styleCount = 0;       // together in SheetAccount::ruleStyles
  SourceSpan atRule;                  // an at-rule's prelude when the rule was read out of
                                      // its block (FromAtRule), else empty
  bool droppedWithAtRule = false;     // the first rule of an at-rule's block, dropped with it
                                      // (atRule is its prelude), or a block without a selector
};

enum class StyleKind : std::uint8_t { None = 0, Paragraph = 1, Character = 2 };

// One declaration of the rule the export writes for a style, in the export's order; its texts
// are in SheetAccount::written (most repeat from style to style: "text-align", "0pt").
struct WrittenDeclaration {
  WrittenSpan property;
  WrittenSpan value;
  std::uint32_t from = kNoIndex;  // the entry of the sheet's declaration it comes from (the
                                  // first, where several give parts of a shorthand); kNoIndex
                                  // for what the export adds (text-align: left, margin: 0pt)
};

struct AccountStyle {
  std::string name;          // the record's name as UTF-8, or the selector as the
                             // filter names it when there is no record
  std::uint32_t record = 0;  // position in the import block from 1; 0 for none
  StyleKind kind = StyleKind::None;
  bool tableCell = false;                       // a paragraph style the import made a table cell
  bool exported = false;                        // the export wrote a rule for it
  std::uint32_t entry = kNoIndex;               // the style's own entry, when it has one
  std::vector<std::uint32_t> rules;             // the rules that name it, in text order
  std::vector<WrittenDeclaration> writtenBack;  // the rule the export writes, empty for none
};

// How many declarations of the sheet end in each fate. The summary's three figures go by
// severity instead: survive (notes), change (warnings), are lost (errors).
struct AccountCounts {
  std::size_t declarations = 0;
  std::size_t kept = 0;             // Kept
  std::size_t keptDifferently = 0;  // KeptDifferently
  std::size_t changed = 0;          // Changed, FromAtRule
  std::size_t lost = 0;             // Lost, NameRefused
  std::size_t replaced = 0;         // Replaced, also by a rule read out of an at-rule
  // The summary's three figures, by the entries' severity, as check --summary gives them: a
  // declaration replaced by a later one of the same meaning survives, one replaced by a rule
  // read out of an at-rule changes.
  std::size_t survive = 0;  // notes
  std::size_t change = 0;   // warnings
  std::size_t lose = 0;     // errors
};

struct SheetAccount {
  std::string file;                   // the name given, "-" for standard input
  std::string source;                 // the sheet as the tool read it: UTF-8, or the ANSI bytes
  bool utf8 = true;                   // false: source is in the ANSI code page
  std::uint16_t result = 0;           // the result code KQ_Check gives for the text
  std::uint16_t importResult = 0;     // KQ_Import's, when the check passed
  std::uint16_t exportResult = 0;     // KQ_Export's, with the refused names left out
  std::vector<AccountRule> rules;     // every rule of the sheet as the filter reads it, in text
                                      // order, also those it drops
  std::vector<AccountStyle> styles;   // in the order the import makes them
  std::vector<AccountEntry> entries;  // unit by unit in text order: a block's entry, a rule's
                                      // styles met first, then its declarations, together
  std::vector<std::uint32_t> ruleStyles;  // each rule's styles, rule by rule: a few bytes a rule,
                                          // not a vector of its own
  std::vector<std::string> leftOut;   // the styles left out of the export, whose names it refuses
  std::string exported;               // the CSS the export writes (convert's output)
  std::string written;     // the entries' written-back texts and details, each distinct one once
  ByteVector importBlock;  // the import's block, kept only for a caller that asks for it (the
                           // preview draws its cards from it); empty otherwise
  AccountCounts counts;
  // The reader's findings about declarations that found no declaration of the account's
  // reading; 0 where the account reads the sheet as the filter does.
  std::size_t unplacedFindings = 0;

  std::span<const std::uint32_t> stylesOf(const AccountRule& rule) const {
    return std::span<const std::uint32_t>(ruleStyles).subspan(rule.firstStyle, rule.styleCount);
  }
  std::string_view text(SourceSpan span) const {
    return std::string_view(source).substr(span.offset, span.length);
  }
  std::string_view text(WrittenSpan span) const {
    return std::string_view(written).substr(span.offset, span.length);
  }
};

// What the round trip gave, for accountOf: the findings of KQ_Check about declarations in line
// order (the account reads the rest of the sheet itself), the import block (empty when the
// import failed) and the export's text with the names it leaves out.
struct RoundTrip {
  std::uint16_t result = 0;
  CheckFindings findings;
  std::uint16_t importResult = 0;
  ByteVector importBlock;
  bool keepImportBlock = false;  // hand the block to the account instead of freeing it
  std::vector<std::u16string> leftOut;
  std::uint16_t exportResult = 0;
  std::string exported;
  unsigned codePage = 1252;  // the ANSI code page the filter converted with
  // The sheet read as the filter cuts it, where the caller read it already (buildAccount does,
  // beside the round trip); accountOf reads it when null.
  std::shared_ptr<struct SheetSource> sheetSource;
};

// The kinds of finding the account places: those about a declaration (an unknown property, a
// refused value, a word of a shorthand, a colour the import cannot read, ...).
bool isDeclarationFinding(int kind);

// The account of the sheet from what the round trip gave. source is the sheet as the filter was
// handed it, brought to UTF-8 (utf8) or left in the ANSI code page. Needs no filter; linear in
// the sheet and in the table.
SheetAccount accountOf(std::string file, std::string source, bool utf8, RoundTrip roundTrip);

// Runs the round trip through the library on the text in one of the filter's two forms (ANSI
// with its zero byte, or UTF-16 with a byte-order mark and a zero unit) and makes its account.
// The text is let go (filterText left empty) once the filter has read it: the account's source
// holds the sheet from then on. Only a text the check refuses comes back as it was, for the
// caller to tell why. keepImportBlock leaves the import's block in the account, for a caller
// that would otherwise import the text again.
SheetAccount buildAccount(std::string file, ByteVector& filterText, bool keepImportBlock = false);

// What an entry says, with what to write instead where the sheet can do better, in the sheet's
// own terms ("margin-top: 0 is written back as 0pt; write 0pt"). Texts of the sheet are quoted
// as written; bytes that are not UTF-8 show as \xHH.
std::string describe(const SheetAccount& account, const AccountEntry& entry);

// Stable names for the JSON form and the [kind] of a report line.
const char* fateName(Fate fate);              // "kept", "keptDifferently", "changed", "lost", ...
const char* severityName(Severity severity);  // "note", "warning", "error"
const char* causeName(Cause cause);           // "refused-value", "relative-length", ...

}  // namespace kqcss::tool
