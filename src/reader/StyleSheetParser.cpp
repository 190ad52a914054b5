// The tokenizer and driver: cuts style-sheet text into preludes and blocks and builds rules. The
// quick path for single-byte text that no one listens to is in QuickReading.inc, included below.
#include "reader/StyleSheetParser.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "model/StyleFactory.h"
#include "reader/ByteClasses.h"
#include "reader/ByteRuns.h"
#include "reader/DeclarationParser.h"
#include "reader/SelectorParser.h"
#include "reader/Vocabulary.h"
#include "values/Chars.h"
#include "values/LeadBytes.h"

namespace kqcss {
namespace {

// What the last unit was, and so what the next one is. The states are only compared, never
// combined, stored or shown: their numbers tell them apart and mean nothing more.
enum class ReaderState : int {
  Prelude = 1,      // looking for the next rule or at-rule: text up to "{" or ";"
  RuleBlock = 2,    // a rule's selector text was read; its block comes next
  BlockDone = 4,    // a block's text was read and waits to be parsed
  AtRuleBlock = 6,  // an at-rule prelude was read, or an "@" seen in the prelude being read
};

// A pair read in one scan: its name as it lies in the input, its value as the filter keeps it,
// and where the filter goes on after it.
struct PlainPair {
  std::string_view name;
  std::string_view value;  // empty when the filter would keep nothing of it
  std::size_t end;         // after its ";", or at its "}"
};

// The state of one parse; each call builds its own, so parses on several threads share nothing.
class StyleSheetReader {
 public:
  // Everything the reader makes, for the sheet or for itself, lives in the arena (null: on the
  // heap): the sheet's.
  StyleSheetReader(std::string_view input, const LeadBytes& leads, Diagnostics* diagnostics,
                   Arena* arena)
      : input_(input), leads_(leads), diagnostics_(diagnostics), arena_(arena) {
    // The classes of every byte, with this text's lead bytes and the name bytes that start no
    // property's name (the first bytes of the vocabulary's names, lowered as the look-up lowers a
    // name).
    std::array<bool, 256> startsName{};
    for (std::int16_t id = 0; id < prop::kCount; ++id) {
      startsName[static_cast<unsigned char>(propertyName(id)[0])] = true;
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
      const auto c = static_cast<unsigned char>(byte);
      Classes classes = byteclass::kByteClasses[c];
      if ((classes & kName) != 0 &&
          !startsName[static_cast<unsigned char>(toLowerAscii(static_cast<char>(c)))]) {
        classes |= kStartsNoName;
      }
      if (leads.isLead(c)) classes |= kLead;
      classes_[byte] = classes;
    }
  }

  // The reader keeps the table by reference: a temporary one would be gone before the reading.
  StyleSheetReader(std::string_view, const LeadBytes&&, Diagnostics*, Arena*) = delete;

  // True when the text opens an HTML document; no white space is skipped first.
  bool looksLikeHtml() const {
    if (input_.size() < 5) return false;
    if (equalsIgnoringAsciiCase(input_.substr(0, 5), "<html")) return true;
    if (input_.size() < 9) return false;
    return equalsIgnoringAsciiCase(input_.substr(0, 9), "<!doctype");
  }

  // Reads the whole text into the sheet, by the one reading loop made for whether anyone
  // listens and whether the code page has lead bytes: the only place either is asked.
  void run(Stylesheet& sheet) {
    if (diagnostics_ != nullptr) {
      leads_.any() ? read<true, true>(sheet) : read<true, false>(sheet);
    } else {
      leads_.any() ? read<false, true>(sheet) : read<false, false>(sheet);
    }
  }

 private:
  bool atEnd() const { return cursor_ >= input_.size(); }
  // Where the white space from cursor ends.
  std::size_t skipSpace(std::size_t cursor) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
    const std::size_t size = input_.size();
    while (cursor < size && byteclass::has(bytes[cursor], kSpace)) ++cursor;
    return cursor;
  }
  char current() const { return input_[cursor_]; }
  // A collected text without the blanks around it, as a report shows it.
  std::string_view trimmed(std::string_view text) const {
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.front()))) {
      text.remove_prefix(1);
    }
    return leads_.trimTrailingSpace(text);
  }
  // The bytes of the character at position at: one, or a lead byte and its trail.
  std::size_t charLength(std::size_t at) const { return leads_.charLength(input_, at); }
  void collect(std::size_t at, std::size_t length) {
    // Control characters vanish, so a line break inside a selector or a value leaves no gap. A
    // character of two bytes is never a control character, whatever its trail byte.
    if (length == 2 || !isControl(static_cast<unsigned char>(input_[at]))) collectRun(at, length);
  }

  std::string_view unit() const {
    return copied_ ? std::string_view(collected_) : input_.substr(unitStart_, unitLength_);
  }
  void clearUnit() {
    collected_.clear();
    unitLength_ = 0;
    copied_ = false;
  }
  void collectRun(std::size_t at, std::size_t length) {
    if (!copied_) {
      if (unitLength_ == 0) {
        unitStart_ = at;
        unitLength_ = length;
        return;
      }
      if (unitStart_ + unitLength_ == at) {
        unitLength_ += length;
        return;
      }
      collected_.assign(input_.data() + unitStart_, unitLength_);
      copied_ = true;
    }
    collected_.append(input_.data() + at, length);
  }

  // The classes of reader/ByteClasses.h that make the reading look at a byte on its own; every
  // other byte is taken in with the run of its kind. A comment or a marker can only start at
  // kMayOpen.
  using Classes = byteclass::Classes;
  static constexpr Classes kEndsPrelude = byteclass::kEndsPrelude;
  static constexpr Classes kEndsBlock = byteclass::kEndsBlock;
  static constexpr Classes kMayOpen = byteclass::kMayOpen;
  static constexpr Classes kControl = byteclass::kControl;
  static constexpr Classes kLead = byteclass::kLead;
  static constexpr Classes kAt = byteclass::kAt;
  static constexpr Classes kName = byteclass::kName;
  static constexpr Classes kSpace = byteclass::kSpace;
  static constexpr Classes kStartsNoName = byteclass::kStartsNoName;
  // What walkUnit<kPrelude> with collect takes in from cursor, added to the unit a run of
  // ordinary bytes at a time; returns where the unit stops. In a prelude an "@" turns the state
  // to an at-rule's. One body for the four readings: a prelude or a block, with the code page's
  // lead bytes or without any (where runs go on sixteen bytes at a time).
  template <bool kPrelude, bool kLeads>
  std::size_t collectUnit(std::size_t cursor);
  bool startsNothing(const unsigned char* bytes, std::size_t size, std::size_t at) const;
  // What readPlainPair found at the start of a pair.
  enum class PairStart : std::uint8_t {
    Refused,  // some byte makes the filter look further
    Named,    // a plain name and its ":"
    Dropped,  // a name whose first byte starts no property's name: nothing of the pair is kept
  };
  PairStart readPlainPair(std::size_t at, PlainPair& pair, std::size_t& refused) const;
  bool readPlainValue(std::size_t at, PlainPair& pair, std::size_t& refused);
  std::size_t valueRunEnd(std::size_t at) const;

  bool readPlainPrelude(std::unique_ptr<SelectorList>& selectors);
  std::size_t plainPartEnd(std::size_t at) const;
  bool addLookedAtPart(SelectorList& list, std::size_t partStart, std::size_t plainStart,
                       std::size_t plainEnd, std::size_t& at) const;
  // The reading loop and its steps. With kListening every finding is told to the listener and
  // every collected byte's line kept for it; with kLeads a character may be two bytes. Where
  // neither holds, a rule's prelude and a block are read the quick way (QuickReading.inc).
  template <bool kListening, bool kLeads>
  void read(Stylesheet& sheet);
  template <bool kListening, bool kLeads>
  void readNextUnit();
  // Reads the next unit: a block's declarations, or a prelude's selectors.
  template <bool kListening, bool kLeads>
  void readStep(std::unique_ptr<SelectorList>& selectors,
                std::unique_ptr<DeclarationList>& declarations);
  // Makes the rule of a block just done, or tells why it was thrown away.
  template <bool kListening>
  void finishBlock(Stylesheet& sheet, std::unique_ptr<SelectorList>& selectors,
                   std::unique_ptr<DeclarationList>& declarations);
  // Tells of a "{" as good as last, whose block never began.
  void reportBlockNeverBegun();
  std::unique_ptr<DeclarationList> readBlockDeclarations(bool wanted);
  bool filterDeclarations(DeclarationList& list);
  struct FilteredPair;
  void endFilteredPair(FilteredPair& pair, DeclarationList& list) const;
  bool enterFilteredValue(FilteredPair& pair, std::size_t& cursor) const;
  void takeOrdinaryRun(FilteredPair& pair, DeclarationList& list, std::size_t& cursor,
                       std::size_t most) const;
  void takeOneByte(FilteredPair& pair, DeclarationList& list, unsigned char c,
                   std::size_t& cursor) const;
  static constexpr std::size_t kPairsRanToTheEnd = std::string_view::npos;
  std::size_t takePlainPairs(std::size_t& cursor, DeclarationList& list, bool& took);
  std::size_t skipDroppedValue(std::size_t cursor) const;
  std::size_t stepOverBlock(std::size_t cursor) const;
  std::size_t nextDroppedStop(std::size_t cursor) const;
  template <bool kListening, bool kLeads>
  void readPrelude(bool& done);
  void stepOverStrayBraces();
  template <bool kListening, bool kLeads>
  void readBlock();
  void skipCommentsAndMarkers(std::size_t& cursor) const;
  // The same, with the look at the first byte made here: only a "/", "<" or "-" can open a
  // comment or a marker, and most units start with none.
  void skipAnyCommentsAndMarkers(std::size_t& cursor) const {
    if ((classes_[static_cast<unsigned char>(input_.data()[cursor])] & kMayOpen) != 0) {
      skipCommentsAndMarkers(cursor);
    }
  }
  std::size_t findCommentEnd(std::size_t from) const;

  // The tokenizer's walk over a prelude (to its "{" or ";") or a block (to its "}"). It steps
  // from the cursor over comments and markers as the reading does and calls take with the
  // position and length of every character the unit takes in, control bytes included; it
  // returns where the unit stops. Reading and the search for lines share it, so a report's line
  // is where the reader found the text.
  template <bool kPrelude, typename Take>
  std::size_t walkUnit(std::size_t cursor, Take&& take) const;

  // Only while listening.
  std::uint32_t lineAt(std::size_t position);
  std::uint32_t preludeLine(std::size_t start);
  void report(DiagnosticKind kind, std::uint32_t line, std::string_view text,
              std::string_view detail = {}) {
    diagnostics_->report(Diagnostic{kind, line, text, detail});
  }
  void reportUnusedBlock(const SelectorList* selectors);

  std::string_view input_;  // up to the text's terminating zero, which the block filter reads as
                            // the end of every run
  const LeadBytes& leads_;
  std::array<Classes, 256> classes_{};  // kByteClasses with this text's run-time flags
  Diagnostics* diagnostics_;            // null when no one listens
  Arena* arena_;
  std::pmr::string names_{resourceOf(arena_)};      // the name of the pair being filtered
  std::pmr::string values_{resourceOf(arena_)};     // and its value
  std::pmr::string keptValue_{resourceOf(arena_)};  // a value readPlainPair keeps without a byte
  DeclarationList pending_{arena_};                 // the declarations of the block being filtered
  SelectorList pendingSelectors_{arena_};           // the selectors of the prelude being read
  std::size_t cursor_ = 0;
  ReaderState state_ = ReaderState::Prelude;
  // The unit read last: while its bytes lie together in the input it is only their place there,
  // and it is copied into collected_ once a byte is left out between two it takes in.
  std::size_t unitStart_ = 0;
  std::size_t unitLength_ = 0;
  bool copied_ = false;
  std::pmr::string collected_{resourceOf(arena_)};

  // What a listener needs beyond the reading; untouched without one.
  std::pmr::string openPrelude_{resourceOf(arena_)};  // the prelude whose block comes next
  std::uint32_t openLine_ = 0;                       // and the line it begins on
  bool openAtRule_ = false;
  bool blockOpen_ = false;  // a "{" was read and its block is not yet done
  std::pmr::vector<std::uint32_t> collectedLines_{resourceOf(arena_)};  // the line of every byte
                                                                        // of a block's text
  std::size_t linePosition_ = 0;  // where lineAt last counted to
  std::uint32_t lineNumber_ = 1;  // the line there
};

// Each pass reads one unit; a rule is made only from a selector text followed by a block.
template <bool kListening, bool kLeads>
void StyleSheetReader::read(Stylesheet& sheet) {
  std::unique_ptr<SelectorList> selectors;
  std::unique_ptr<DeclarationList> declarations;
  state_ = ReaderState::Prelude;
  do {
    readStep<kListening, kLeads>(selectors, declarations);
    if (state_ == ReaderState::BlockDone) finishBlock<kListening>(sheet, selectors, declarations);
  } while (!atEnd());
  if constexpr (kListening) reportBlockNeverBegun();
}

template <bool kListening, bool kLeads>
inline void StyleSheetReader::readStep(std::unique_ptr<SelectorList>& selectors,
                                       std::unique_ptr<DeclarationList>& declarations) {
  // Without a listener and without lead bytes a block goes from the input straight to the
  // declaration filter, and is never collected, and a rule's prelude is made into its selectors
  // in the walk that finds its end.
  constexpr bool kQuick = !kListening && !kLeads;
  if (kQuick && (state_ == ReaderState::RuleBlock || state_ == ReaderState::AtRuleBlock)) {
    declarations = readBlockDeclarations(selectors != nullptr);
  } else if (kQuick && state_ == ReaderState::Prelude && readPlainPrelude(selectors)) {
    // The selectors were made in the one walk that found the prelude's end.
  } else {
    readNextUnit<kListening, kLeads>();
    if (state_ == ReaderState::RuleBlock) {
      selectors = parseSelectorGroup(unit(), leads_, arena_);
    } else if (state_ == ReaderState::BlockDone) {
      if (kListening && selectors && !selectors->empty()) {
        // Only a block that makes a style has its declarations told; a dropped block is told
        // whole.
        const BlockSite site{*diagnostics_, collectedLines_};
        declarations = parseDeclarationBlock(unit(), leads_, arena_, &site);
      } else {
        declarations = parseDeclarationBlock(unit(), leads_, arena_);
      }
    }
  }
}

template <bool kListening>
inline void StyleSheetReader::finishBlock(Stylesheet& sheet,
                                          std::unique_ptr<SelectorList>& selectors,
                                          std::unique_ptr<DeclarationList>& declarations) {
  // An at-rule's block, or a block with nothing before its "{", has no selector list and
  // is thrown away here.
  if (selectors && declarations) {
    if constexpr (kListening) {
      if (selectors->empty()) {
        report(DiagnosticKind::BlockWithoutSelector, openLine_, trimmed(openPrelude_),
               trimmed(unit()));
      }
      diagnostics_->ruleAdded(openLine_);
    }
    const StyleFactory& factory = StyleFactory::instance();
    sheet.addRule(factory.createRule(std::move(selectors), std::move(declarations)));
  } else if constexpr (kListening) {
    reportUnusedBlock(selectors.get());
  }
  selectors.reset();
  declarations.reset();
  blockOpen_ = false;
  state_ = ReaderState::Prelude;
}

void StyleSheetReader::reportBlockNeverBegun() {
  if (!blockOpen_) return;
  clearUnit();
  const auto parsed = openAtRule_ ? nullptr : parseSelectorGroup(openPrelude_, leads_, arena_);
  reportUnusedBlock(parsed.get());
}

template <bool kListening, bool kLeads>
void StyleSheetReader::readNextUnit() {
  clearUnit();
  bool done = false;
  cursor_ = skipSpace(cursor_);
  while (!atEnd() && !done) {
    skipAnyCommentsAndMarkers(cursor_);
    if (state_ == ReaderState::Prelude) {
      readPrelude<kListening, kLeads>(done);
    } else if (state_ == ReaderState::RuleBlock || state_ == ReaderState::AtRuleBlock) {
      readBlock<kListening, kLeads>();
      done = true;
    } else {
      break;
    }
  }
}

#include "reader/QuickReading.inc"

template <bool kPrelude, typename Take>
std::size_t StyleSheetReader::walkUnit(std::size_t cursor, Take&& take) const {
  const auto ends = [this](std::size_t at) {
    return kPrelude ? input_[at] == '{' || input_[at] == ';' : input_[at] == '}';
  };
  while (cursor < input_.size()) {
    if (ends(cursor)) break;
    skipCommentsAndMarkers(cursor);
    if (cursor >= input_.size() || ends(cursor)) break;
    const std::size_t length = charLength(cursor);
    take(cursor, length);
    cursor += length;
  }
  return cursor;
}

// A prelude ended by "{" ends the unit: the block is read by the next call, so the driver sees
// the selector text first.
template <bool kListening, bool kLeads>
void StyleSheetReader::readPrelude(bool& done) {
  stepOverStrayBraces();
  const std::size_t start = cursor_;
  clearUnit();
  cursor_ = collectUnit<true, kLeads>(cursor_);
  // A prelude cut off by the end of the text stays unfinished, and the driver drops it.
  if (atEnd()) {
    if (kListening && !trimmed(unit()).empty()) {
      report(DiagnosticKind::CutOffPrelude, preludeLine(start), trimmed(unit()));
    }
    return;
  }

  if (state_ == ReaderState::AtRuleBlock && current() == ';') {
    // An at-rule statement such as @import; a "}" right after it is stepped over too.
    if constexpr (kListening) {
      report(DiagnosticKind::AtRuleStatement, preludeLine(start), trimmed(unit()));
    }
    done = true;
    ++cursor_;
    state_ = ReaderState::Prelude;
    if (!atEnd() && current() == '}') ++cursor_;
  } else if (current() == '{') {
    // collectUnit turned the state to an at-rule's at any "@" it took into the unit (never a
    // trail byte); a prelude without one opens a rule's block.
    if (state_ != ReaderState::AtRuleBlock) state_ = ReaderState::RuleBlock;
    if constexpr (kListening) {
      openPrelude_.assign(unit());
      openLine_ = preludeLine(start);
      openAtRule_ = state_ == ReaderState::AtRuleBlock;
      blockOpen_ = true;
    }
    done = true;
    ++cursor_;
  } else {
    // A ";" without "@": the text so far is dropped and the next prelude read in its place.
    if (kListening && !trimmed(unit()).empty()) {
      report(DiagnosticKind::DroppedPrelude, preludeLine(start), trimmed(unit()));
    }
    ++cursor_;
  }
}

// A "}" where a prelude begins closes nothing: the one left over after an at-rule's block,
// which ends at its first "}", or a stray one between rules. It is stepped over with the white
// space and comments after it, so that it never starts the next style's name. Where no "}"
// follows, the cursor stays where it was.
void StyleSheetReader::stepOverStrayBraces() {
  std::size_t at = cursor_;
  for (;;) {
    std::size_t before;
    do {
      before = at;
      at = skipSpace(at);
      if (at < input_.size()) skipAnyCommentsAndMarkers(at);
    } while (at != before);
    // Only white space and comments lie before at, so a "}" there is never a trail byte.
    if (at >= input_.size() || input_[at] != '}') return;
    cursor_ = skipSpace(at + 1);
    at = cursor_;
  }
}

// A block runs to the first "}", so an at-rule's block swallows the first rule nested in it;
// a block cut off by the end of the text counts as ended.
template <bool kListening, bool kLeads>
void StyleSheetReader::readBlock() {
  const std::size_t start = cursor_;
  clearUnit();
  cursor_ = collectUnit<false, kLeads>(cursor_);
  if constexpr (kListening) {
    collectedLines_.clear();
    walkUnit<false>(start, [this](std::size_t at, std::size_t length) {
      if (length == 2 || !isControl(static_cast<unsigned char>(input_[at]))) {
        collectedLines_.insert(collectedLines_.end(), length, lineAt(at));
      }
    });
  }
  state_ = ReaderState::BlockDone;
  if (!atEnd()) ++cursor_;
}

// True for a "/", "<" or "-" whose next byte cannot go on to a comment or a marker: it is an
// ordinary byte of the run. Such bytes are common ("-" in every property name), and the
// comment and marker test would find nothing there.
bool StyleSheetReader::startsNothing(const unsigned char* bytes, std::size_t size,
                                     std::size_t at) const {
  if (classes_[bytes[at]] != kMayOpen) return false;
  if (at + 1 >= size) return false;
  return !byteclass::mayOpenSkipped(bytes[at], bytes[at + 1]);
}

template <bool kPrelude, bool kLeads>
std::size_t StyleSheetReader::collectUnit(std::size_t cursor) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  constexpr Classes ends = kPrelude ? kEndsPrelude : kEndsBlock;
  // Without lead bytes no byte is of kLead.
  constexpr Classes special =
      ends | kMayOpen | kControl | (kLeads ? kLead : 0) | (kPrelude ? kAt : 0);
  // One character on its own, as the walk takes it in.
  const auto takeOne = [&](std::size_t at) {
    const std::size_t length = kLeads ? charLength(at) : 1;
    if (kPrelude && length == 1 && bytes[at] == '@') state_ = ReaderState::AtRuleBlock;
    collect(at, length);
    return at + length;
  };
  while (cursor < size) {
    const Classes classes = classes_[bytes[cursor]];
    if ((classes & special) == 0 || startsNothing(bytes, size, cursor)) {
      const std::size_t start = cursor;
      ++cursor;
      // Where every character is one byte the run goes on sixteen bytes at a time while they and
      // the byte after them lie before the text's end; the last bytes, and the one that ends the
      // run, are looked at one by one.
      if constexpr (!kLeads) {
        while (cursor + runs::kChunk < size) {
          const unsigned plain = runs::plainUnitPrefix<kPrelude>(bytes + cursor);
          cursor += plain;
          if (plain != runs::kChunk) break;
        }
      }
      while (cursor < size &&
             ((classes_[bytes[cursor]] & special) == 0 || startsNothing(bytes, size, cursor))) {
        ++cursor;
      }
      collectRun(start, cursor - start);
      continue;
    }
    if ((classes & ends) != 0) break;
    if ((classes & kMayOpen) != 0) {
      // After a comment or a marker the next character is taken in unless it ends the unit,
      // as the walk does.
      skipCommentsAndMarkers(cursor);
      if (cursor >= size || (classes_[bytes[cursor]] & ends) != 0) break;
    }
    cursor = takeOne(cursor);
  }
  return cursor;
}

void StyleSheetReader::skipCommentsAndMarkers(std::size_t& cursor) const {
  // Compared in place, a few bytes each: this runs at every "--" of a custom property or a
  // variable.
  const std::size_t size = input_.size();
  const auto opens = [this, &cursor](std::string_view what) {
    return byteclass::standsAt(input_, cursor, what);
  };
  while (opens(byteclass::kCommentOpen)) {
    // The closing "*/" must start after the "/*", so "/*/" opens a comment without closing it;
    // an unterminated comment runs to the end of the text.
    const std::size_t close = findCommentEnd(cursor + byteclass::kCommentOpen.size());
    cursor = close == std::string_view::npos ? size : close + byteclass::kCommentClose.size();
  }
  // One marker test a call: a comment after a marker is skipped by the next call. A marker
  // with fewer than five bytes left from its start stays in the text.
  if (size - cursor >= 5) {
    if (opens(byteclass::kMarkerOpen)) cursor += byteclass::kMarkerOpen.size();
    if (opens(byteclass::kMarkerClose)) cursor += byteclass::kMarkerClose.size();
  }
}

// The position of the first "*/" from position from on (a character's start), npos when there
// is none; a "*" or "/" that is a trail byte does not count.
std::size_t StyleSheetReader::findCommentEnd(std::size_t from) const {
  if (!leads_.any()) return input_.find(byteclass::kCommentClose, from);
  for (std::size_t i = from; i + 1 < input_.size(); i += charLength(i)) {
    if (byteclass::standsAt(input_, i, byteclass::kCommentClose)) return i;
  }
  return std::string_view::npos;
}

// Lines end at a line feed, a carriage return with a line feed, or a carriage return alone.
// Reports come in the order of the text, so counting goes on from the last answer.
std::uint32_t StyleSheetReader::lineAt(std::size_t position) {
  if (position < linePosition_) {
    linePosition_ = 0;
    lineNumber_ = 1;
  }
  for (; linePosition_ < position; ++linePosition_) {
    // A trail byte ends no line.
    if (charLength(linePosition_) == 2) {
      ++linePosition_;
      continue;
    }
    const char c = input_[linePosition_];
    const bool lineFeedFollows =
        linePosition_ + 1 < input_.size() && input_[linePosition_ + 1] == '\n';
    if ((c == '\n' || (c == '\r' && !lineFeedFollows)) && lineNumber_ != UINT32_MAX) {
      ++lineNumber_;
    }
  }
  return lineNumber_;
}

// The line of a prelude's first byte that is not white space, or of its end when it has none.
std::uint32_t StyleSheetReader::preludeLine(std::size_t start) {
  std::size_t first = std::string_view::npos;
  const std::size_t end = walkUnit<true>(start, [this, &first](std::size_t at, std::size_t) {
    const auto c = static_cast<unsigned char>(input_[at]);
    if (first == std::string_view::npos && !isSpace(c) && !isControl(c)) first = at;
  });
  return lineAt(first == std::string_view::npos ? end : first);
}

// A block that made no rule: an at-rule's, one without a selector, or an empty one.
void StyleSheetReader::reportUnusedBlock(const SelectorList* selectors) {
  if (openAtRule_) {
    report(DiagnosticKind::AtRuleBlock, openLine_, trimmed(openPrelude_), trimmed(unit()));
  } else if (selectors == nullptr || selectors->empty()) {
    report(DiagnosticKind::BlockWithoutSelector, openLine_, trimmed(openPrelude_), trimmed(unit()));
  } else {
    report(DiagnosticKind::EmptyBlock, openLine_, trimmed(openPrelude_));
  }
}

// The text (not empty) read with the lead bytes, which outlive the reader that keeps them.
int readSheet(std::string_view text, Stylesheet& sheet, const LeadBytes& leads,
              Diagnostics* diagnostics) {
  StyleSheetReader reader{text, leads, diagnostics, sheet.arena()};
  if (reader.looksLikeHtml()) return -1;
  reader.run(sheet);
  return 0;
}

}  // namespace

int parseStyleSheet(const char* text, Stylesheet& sheet, Diagnostics* diagnostics) {
  // Built once for the whole text: the reader asks it for every byte it classifies.
  return parseStyleSheet(text, sheet, LeadBytes::ofAnsiCodePage(), diagnostics);
}

int parseStyleSheet(const char* text, std::size_t length, Stylesheet& sheet,
                    Diagnostics* diagnostics) {
  if (text == nullptr || length == 0) return -1;
  return readSheet(std::string_view(text, length), sheet, LeadBytes::ofAnsiCodePage(), diagnostics);
}

int parseStyleSheet(const char* text, Stylesheet& sheet, const LeadBytes& leads,
                    Diagnostics* diagnostics) {
  if (text == nullptr || *text == '\0') return -1;
  return readSheet(std::string_view(text), sheet, leads, diagnostics);
}

}  // namespace kqcss
