// The tokenizer and driver: cuts style-sheet text into preludes and blocks and builds rules.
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
#include "reader/ByteRuns.h"
#include "reader/DeclarationParser.h"
#include "reader/SelectorParser.h"
#include "reader/Vocabulary.h"
#include "values/Chars.h"
#include "values/LeadBytes.h"

namespace kqcss {
namespace {

// What the last unit was, and so what the next one is.
enum class ReaderState : int {
  Prelude = 1,      // looking for the next rule or at-rule: text up to "{" or ";"
  RuleBlock = 2,    // a rule's selector text was read; its block comes next
  BlockDone = 4,    // a block's text was read and waits to be parsed
  AtRuleBlock = 6,  // an at-rule prelude was read, or an "@" seen in the prelude being read
};

// What the first byte of a rule's prelude tells the one walk of readPlainPrelude: the walk
// takes it, it refuses it ("@", ";", "{", a "}" that closes nothing, and the control bytes), or
// it refuses it when the byte after it opens a comment or a marker with it ("/*", "<!", "--").
constexpr std::uint8_t kTakenFirst = 0;
constexpr std::uint8_t kRefusedFirst = 1;
constexpr std::uint8_t kMayOpenFirst = 2;
constexpr auto kPreludeFirst = byteTable([](unsigned char byte) {
  if (byte == '@' || byte == ';' || byte == '{' || byte == '}' || isControl(byte)) {
    return kRefusedFirst;
  }
  if (byte == '/' || byte == '<' || byte == '-') return kMayOpenFirst;
  return kTakenFirst;
});

// A list made for what a list the reader keeps from rule to rule gathered, with room for exactly
// that many, so that a rule's list is never grown step by step; the kept list is left empty,
// with its room, for the next rule.
template <typename List>
std::unique_ptr<List> takeGathered(std::unique_ptr<List> made, List& kept) {
  made->reserve(kept.size());
  for (auto& element : kept) made->push_back(std::move(element));
  kept.clear();
  return made;
}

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
  StyleSheetReader(std::string_view input, const LeadBytes& leads, Diagnostics* diagnostics)
      : input_(input),
        leads_(leads),
        diagnostics_(diagnostics),
        filterBlocks_(diagnostics == nullptr && !leads.any()) {
    // The first bytes of the vocabulary's names, lowered as the look-up lowers a name.
    std::array<bool, 256> startsName{};
    for (std::int16_t id = 0; id < prop::kCount; ++id) {
      startsName[static_cast<unsigned char>(propertyName(id)[0])] = true;
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
      const auto c = static_cast<unsigned char>(byte);
      std::uint8_t classes = 0;
      if (blockbytes::kNameBytes[c] &&
          !startsName[static_cast<unsigned char>(toLowerAscii(static_cast<char>(c)))]) {
        classes |= kStartsNoName;
      }
      if (c == '{' || c == ';') classes |= kEndsPrelude;
      if (c == '}') classes |= kEndsBlock;
      if (c == '/' || c == '<' || c == '-') classes |= kMaySkip;
      if (isControl(c)) classes |= kControl;
      if (leads.isLead(c)) classes |= kLead;
      if (c == '@') classes |= kAt;
      classes_[byte] = classes;
    }
  }

  // The reader keeps the table by reference: a temporary one would be gone before the reading.
  StyleSheetReader(std::string_view, const LeadBytes&&, Diagnostics*) = delete;

  // True when the text opens an HTML document; no white space is skipped first.
  bool looksLikeHtml() const {
    if (input_.size() < 5) return false;
    if (equalsIgnoringAsciiCase(input_.substr(0, 5), "<html")) return true;
    if (input_.size() < 9) return false;
    return equalsIgnoringAsciiCase(input_.substr(0, 9), "<!doctype");
  }

  void run(Stylesheet& sheet);

 private:
  bool atEnd() const { return cursor_ >= input_.size(); }
  // Where the white space from cursor ends.
  std::size_t skipSpace(std::size_t cursor) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
    const std::size_t size = input_.size();
    while (cursor < size && kSpaceBytes[bytes[cursor]]) ++cursor;
    return cursor;
  }
  static constexpr auto kSpaceBytes = byteTable<bool>(isSpace);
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

  // The classes of a byte that make the reading look at it on its own; every other byte is
  // taken in with the run of its kind. A comment or a marker can only start at kMaySkip.
  enum ByteClass : std::uint8_t {
    kEndsPrelude = 1,  // "{" and ";"
    kEndsBlock = 2,    // "}"
    kMaySkip = 4,      // "/", "<" and "-"
    kControl = 8,
    kLead = 16,
    kAt = 32,
    kStartsNoName = 64,  // a name byte that no property's name starts with, in any case
  };
  // What walkPrelude or walkBlock with collect takes in from cursor, added to the unit a
  // run of ordinary bytes at a time; returns where the unit stops. In a prelude an "@" turns
  // the state to an at-rule's.
  std::size_t collectUnit(std::size_t cursor, bool prelude);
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
  void readNextUnit();
  std::unique_ptr<DeclarationList> readBlockDeclarations(bool wanted);
  bool filterDeclarations(DeclarationList& list);
  std::size_t skipDroppedValue(std::size_t cursor) const;
  std::size_t stepOverBlock(std::size_t cursor) const;
  std::size_t nextDroppedStop(std::size_t cursor) const;
  void readPrelude(bool& done);
  void stepOverStrayBraces();
  void readBlock();
  void skipCommentsAndMarkers(std::size_t& cursor) const;
  // The same, with the look at the first byte made here: only a "/", "<" or "-" can open a
  // comment or a marker, and most units start with none.
  void skipAnyCommentsAndMarkers(std::size_t& cursor) const {
    if ((classes_[static_cast<unsigned char>(input_.data()[cursor])] & kMaySkip) != 0) {
      skipCommentsAndMarkers(cursor);
    }
  }
  std::size_t findCommentEnd(std::size_t from) const;

  // The tokenizer's two loops. Each steps from the cursor over comments and markers as the
  // reading does and calls take with the position and length of every character the unit
  // takes in, control bytes included; it returns where the unit stops. Reading and the search for
  // lines share them, so a report's line is where the reader found the text.
  template <typename Take>
  std::size_t walkPrelude(std::size_t cursor, Take&& take) const;
  template <typename Take>
  std::size_t walkBlock(std::size_t cursor, Take&& take) const;

  // Only with a listener.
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
  std::array<std::uint8_t, 256> classes_{};
  Diagnostics* diagnostics_;  // null when no one listens
  // Without a listener and without lead bytes a block goes from the input straight to the
  // declaration filter, and is never collected.
  bool filterBlocks_;
  std::pmr::string names_{currentResource()};   // the name of the pair being filtered
  std::pmr::string values_{currentResource()};  // and its value
  std::pmr::string keptValue_{currentResource()};  // a value readPlainPair keeps without a byte
  DeclarationList pending_;  // the declarations of the block being filtered
  SelectorList pendingSelectors_;  // the selectors of the prelude being read
  std::size_t cursor_ = 0;
  ReaderState state_ = ReaderState::Prelude;
  // The unit read last: while its bytes lie together in the input it is only their place there,
  // and it is copied into collected_ once a byte is left out between two it takes in.
  std::size_t unitStart_ = 0;
  std::size_t unitLength_ = 0;
  bool copied_ = false;
  std::pmr::string collected_{currentResource()};

  // What a listener needs beyond the reading; untouched without one.
  std::pmr::string openPrelude_{currentResource()};  // the prelude whose block comes next
  std::uint32_t openLine_ = 0;                       // and the line it begins on
  bool openAtRule_ = false;
  bool blockOpen_ = false;  // a "{" was read and its block is not yet done
  std::pmr::vector<std::uint32_t> collectedLines_{currentResource()};  // the line of every byte
                                                                       // of a block's text
  std::size_t linePosition_ = 0;  // where lineAt last counted to
  std::uint32_t lineNumber_ = 1;  // the line there
};

// Each pass reads one unit; a rule is made only from a selector text followed by a block.
void StyleSheetReader::run(Stylesheet& sheet) {
  const StyleFactory& factory = StyleFactory::instance();
  std::unique_ptr<SelectorList> selectors;
  std::unique_ptr<DeclarationList> declarations;
  state_ = ReaderState::Prelude;
  do {
    if (filterBlocks_ && (state_ == ReaderState::RuleBlock || state_ == ReaderState::AtRuleBlock)) {
      declarations = readBlockDeclarations(selectors != nullptr);
    } else if (filterBlocks_ && state_ == ReaderState::Prelude && readPlainPrelude(selectors)) {
      // The selectors were made in the one walk that found the prelude's end.
    } else {
      readNextUnit();
      if (state_ == ReaderState::RuleBlock) {
        selectors = parseSelectorGroup(unit(), leads_);
      } else if (state_ == ReaderState::BlockDone) {
        if (diagnostics_ != nullptr && selectors && !selectors->empty()) {
          // Only a block that makes a style has its declarations told; a dropped block is told
          // whole.
          const BlockSite site{*diagnostics_, collectedLines_};
          declarations = parseDeclarationBlock(unit(), leads_, &site);
        } else {
          declarations = parseDeclarationBlock(unit(), leads_);
        }
      }
    }
    if (state_ == ReaderState::BlockDone) {
      // An at-rule's block, or a block with nothing before its "{", has no selector list and
      // is thrown away here.
      if (selectors && declarations) {
        if (diagnostics_ != nullptr) {
          if (selectors->empty()) {
            report(DiagnosticKind::BlockWithoutSelector, openLine_, trimmed(openPrelude_),
                   trimmed(unit()));
          }
          diagnostics_->ruleAdded(openLine_);
        }
        sheet.addRule(factory.createRule(std::move(selectors), std::move(declarations)));
      } else if (diagnostics_ != nullptr) {
        reportUnusedBlock(selectors.get());
      }
      selectors.reset();
      declarations.reset();
      blockOpen_ = false;
      state_ = ReaderState::Prelude;
    }
  } while (!atEnd());

  // A "{" as good as last: its block never began.
  if (diagnostics_ != nullptr && blockOpen_) {
    clearUnit();
    const auto parsed = openAtRule_ ? nullptr : parseSelectorGroup(openPrelude_, leads_);
    reportUnusedBlock(parsed.get());
  }
}

void StyleSheetReader::readNextUnit() {
  clearUnit();
  bool done = false;
  cursor_ = skipSpace(cursor_);
  while (!atEnd() && !done) {
    skipAnyCommentsAndMarkers(cursor_);
    if (state_ == ReaderState::Prelude) {
      readPrelude(done);
    } else if (state_ == ReaderState::RuleBlock || state_ == ReaderState::AtRuleBlock) {
      readBlock();
      done = true;
    } else {
      break;
    }
  }
}

// readNextUnit and parseSelectorGroup in one walk, for a rule's prelude where every character is
// one byte and no one listens: each part between commas is found and made into its selector where
// it lies, a plain part (blanks and control bytes at its ends alone, single blanks between its
// words) without another look at its bytes. A prelude with anything the tokenizer steps over or turns on ("@", ";", "/*", "<!",
// "--"), or one the text's end cuts off, is left to the long way, and false returned: what was
// made here is thrown away and nothing else has changed.
bool StyleSheetReader::readPlainPrelude(std::unique_ptr<SelectorList>& selectors) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  // White space and control bytes, which a part drops at its ends: all from 0x00 to 0x20, or 0x7F.
  const auto low = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
  const auto opens = [bytes](std::size_t at) {
    const unsigned char c = bytes[at];
    const unsigned char next = bytes[at + 1];  // at most the text's terminating zero
    return (c == '/' && next == '*') || (c == '<' && next == '!') || (c == '-' && next == '-');
  };
  const std::size_t start = skipSpace(cursor_);
  if (start >= size) return false;
  // A first byte the unit would not take in may leave it empty, which makes no selector list.
  if (const std::uint8_t first = kPreludeFirst[bytes[start]];
      first == kRefusedFirst || (first == kMayOpenFirst && opens(start))) {
    return false;
  }
  // The parts gather in the list the reader keeps from rule to rule; what a refused prelude
  // made is thrown away at once.
  SelectorList& list = pendingSelectors_;
  const auto refuse = [&list] {
    list.clear();
    return false;
  };
  std::size_t partStart = start;
  std::size_t at;
  for (;;) {
    at = partStart;
    while (at < size && low(bytes[at])) ++at;
    const std::size_t plainStart = at;
    for (;;) {
      at = runs::runEnd<1>(bytes, at, size, runs::plainPartPrefix, [bytes, size](std::size_t i) {
        return i < size && runs::isPlainPartByte(bytes[i], bytes[i + 1]);
      });
      // One blank between plain bytes, as in "ul li", is kept by the normalisation as it is.
      if (at == plainStart || bytes[at] != ' ' || at + 1 >= size ||
          !runs::isPlainPartByte(bytes[at + 1], bytes[at + 2])) {
        break;
      }
      at += 2;
    }
    const std::size_t plainEnd = at;
    while (at < size && low(bytes[at])) ++at;
    if (at >= size) return refuse();
    if ((bytes[at] == ',' || bytes[at] == '{') && plainEnd != plainStart) {
      list.push_back(parseSelector(input_.substr(plainStart, plainEnd - plainStart), leads_));
    } else {
      // A part the normalisation must look at, or an empty one: its end first, plain bytes
      // sixteen at a time.
      // The blanks and control bytes after the plain bytes are inside the part unless it ends.
      bool control = false;
      for (std::size_t i = plainEnd; i < at; ++i) control = control || isControl(bytes[i]);
      while (at < size && bytes[at] != ',' && bytes[at] != '{') {
        if (bytes[at] == ';' || bytes[at] == '@' || opens(at)) return refuse();
        control = control || isControl(bytes[at]);
        ++at;
        // The byte by byte steps are this loop's own.
        at = runs::runEnd<1>(bytes, at, size, runs::plainPartPrefix,
                             [](std::size_t) { return false; });
      }
      if (at >= size) return refuse();
      // Without the blanks and control bytes at its ends, which the normalisation trims and the
      // tokenizer leaves out, unless nothing else is left.
      std::size_t partEnd = at;
      while (partEnd > plainStart && low(bytes[partEnd - 1])) --partEnd;
      if (partEnd == plainStart) {
        addSingleByteSelector(list, input_.substr(partStart, at - partStart), leads_);
      } else if (!control) {
        // Nothing to leave out between its ends, which are neither blank nor control bytes.
        addCleanSingleBytePart(list, input_.substr(plainStart, partEnd - plainStart), leads_);
      } else {
        addSingleByteSelector(list, input_.substr(plainStart, partEnd - plainStart), leads_);
      }
    }
    if (bytes[at] == '{') break;
    partStart = at + 1;
  }
  selectors = takeGathered(StyleFactory::instance().createSelectorList(pending_.arena()), list);
  state_ = ReaderState::RuleBlock;
  cursor_ = at + 1;
  return true;
}

// What readNextUnit and parseDeclarationBlock make of the next block, in one pass over the input;
// a block whose declarations no rule would take (an at-rule's, or one without a selector text)
// is only stepped over.
std::unique_ptr<DeclarationList> StyleSheetReader::readBlockDeclarations(bool wanted) {
  cursor_ = skipSpace(cursor_);
  // Only white space left: the block never began and the driver's loop ends.
  if (atEnd()) return nullptr;
  skipAnyCommentsAndMarkers(cursor_);
  std::unique_ptr<DeclarationList> list;
  if (wanted) {
    // The declarations gather in the list the reader keeps from block to block. A block that
    // took no byte at all has no list, as parseDeclarationBlock gives none for an empty text.
    if (filterDeclarations(pending_)) {
      list =
          takeGathered(StyleFactory::instance().createDeclarationList(pending_.arena()), pending_);
    }
    pending_.clear();
  } else {
    cursor_ = stepOverBlock(cursor_);
  }
  state_ = ReaderState::BlockDone;
  if (!atEnd()) ++cursor_;
  return list;
}

// The first place from the cursor where a dropped value may end or a comment or a marker may
// open ("}", ";", "/*", "<!", "-->"), or the end of the text: sixteen places at a time while
// they and the two bytes after them lie before the text's end, the last ones one by one.
std::size_t StyleSheetReader::nextDroppedStop(std::size_t cursor) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  const auto inRun = [bytes, size](std::size_t i) {
    return i < size && !runs::mayEndDroppedValue(bytes + i);
  };
  return runs::runEnd<2>(bytes, cursor, size, runs::plainDroppedPrefix, inRun);
}

// The walk of collectUnit over a block where every character is one byte, taking in nothing;
// returns where the block stops. Only a "}" and what may open a comment or a marker matter, so
// the walk looks at the places a dropped value looks at and steps over every other byte, sixteen
// at a time.
std::size_t StyleSheetReader::stepOverBlock(std::size_t cursor) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  while (cursor < size) {
    cursor = nextDroppedStop(cursor);
    if (cursor >= size) break;
    const unsigned char c = bytes[cursor];
    if (c == '}') break;
    if (c != ';') {
      // The byte after a comment or a marker is taken as it is unless it ends the block.
      skipCommentsAndMarkers(cursor);
      if (cursor >= size || bytes[cursor] == '}') break;
    }
    ++cursor;
  }
  return cursor;
}

namespace {

// How a byte of a block moves on a run of a name or a value without a look at the bytes
// around it: 0 for a byte the walk or the pair must look at ("}", "/", "<", ":", ";" and the
// text's terminating zero), 2 for a "-" (ordinary unless a "-" follows), 3 for a control byte
// (left out, inside a run only), 1 for every other byte.
constexpr std::uint8_t kSlowByte = 0;
constexpr std::uint8_t kRunByte = 1;
constexpr std::uint8_t kDashByte = 2;
constexpr std::uint8_t kControlByte = 3;
constexpr auto kBlockRun = byteTable([](unsigned char byte) {
  if (byte == '-') return kDashByte;
  if (isControl(byte) && byte != 0) return kControlByte;
  if (byte == 0 || byte == '}' || byte == '/' || byte == '<' || byte == ':' || byte == ';') {
    return kSlowByte;
  }
  return kRunByte;
});

// What a byte adds to the length of a value: a kept byte or a blank one, a lost byte nothing.
constexpr auto kValueAdvance = byteTable([](unsigned char byte) -> std::uint8_t {
  return blockbytes::kValueKeep[byte] != blockbytes::kDropByte;
});

// What a byte adds to the length of a name: a name byte one, any other nothing.
constexpr auto kNameAdvance = byteTable([](unsigned char byte) -> std::uint8_t {
  return blockbytes::kNameBytes[byte] ? 1 : 0;
});

// True for a byte of a block that starts a run: taken in as it is, with no look at what follows
// beyond the next byte. A control byte starts none (a block of control bytes alone takes
// nothing in), and the text's terminating zero ends every run, so no run reads past it.
inline bool isOrdinaryInBlock(const unsigned char* bytes, std::size_t at) {
  const std::uint8_t run = kBlockRun[bytes[at]];
  return run == kRunByte || (run == kDashByte && bytes[at + 1] != '-');
}

// What a byte is to a pair read as it lies in the input (readPlainPair): a name byte, a byte a
// value keeps as it is (a "/" apart, which opens a comment before a "*"), the blank, which a
// value keeps as it is, and a control byte, which a name and a value both leave out.
constexpr std::uint8_t kPlainName = 1;
constexpr std::uint8_t kPlainValue = 2;
constexpr std::uint8_t kPlainBlank = 4;
constexpr std::uint8_t kPlainControl = 8;
constexpr auto kPlainPairBytes = byteTable([](unsigned char byte) {
  std::uint8_t kinds = 0;
  if (blockbytes::kNameBytes[byte]) kinds |= kPlainName;
  if (byte != '/' && blockbytes::kValueKeep[byte] == blockbytes::kKeepByte) kinds |= kPlainValue;
  if (byte == ' ') kinds |= kPlainBlank;
  if (isControl(byte) && byte != 0) kinds |= kPlainControl;
  return kinds;
});
// The sixteen-byte scans take exactly the bytes the table takes.
static_assert([] {
  for (unsigned c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (runs::isNameRunByte(byte) != ((kPlainPairBytes[c] & kPlainName) != 0)) return false;
    if (runs::isValueRunByte(byte) != ((kPlainPairBytes[c] & (kPlainValue | kPlainBlank)) != 0)) {
      return false;
    }
  }
  return true;
}());

struct TakenRun {
  std::size_t cursor;  // after the run
  std::size_t length;  // of the name or value with the run
};

// How a run treats a byte, for a name and for a value: stored without counting it (a byte the
// pair loses, and a control byte, which the tokenizer collects for no one), stored and counted,
// a "-" (stored and counted unless a "-" follows), or the end of the run (a byte the walk or the
// pair must look at: "}", "/", "<", ":", ";" and the text's terminating zero).
constexpr std::uint8_t kStoreOnly = 0;
constexpr std::uint8_t kStoreAndCount = 1;
constexpr std::uint8_t kStepDash = 2;
constexpr std::uint8_t kStepStop = 4;
constexpr std::array<std::uint8_t, 256> runSteps(const std::array<std::uint8_t, 256>& advance) {
  return byteTable([&advance](unsigned char byte) {
    switch (kBlockRun[byte]) {
      case kRunByte:
        return advance[byte] != 0 ? kStoreAndCount : kStoreOnly;
      case kDashByte:
        return kStepDash;
      case kControlByte:
        return kStoreOnly;
      default:
        return kStepStop;
    }
  });
}
constexpr auto kNameSteps = runSteps(kNameAdvance);
constexpr auto kValueSteps = runSteps(kValueAdvance);

// A run of ordinary bytes from cursor into out at length, each byte stored where the next kept
// byte goes and counted by its step, until the run ends. Unless kWithin, out has room for every
// byte up to the next "}" (which ends every run); with it, the run also stops when out is full
// at room. Kept out of line so that its few values stay in registers.
template <const std::array<std::uint8_t, 256>& kSteps, bool kWithin>
[[gnu::noinline]] TakenRun takeRun(const unsigned char* bytes, std::size_t cursor, char* out,
                                   std::size_t length, std::size_t room) {
  for (;;) {
    if constexpr (kWithin) {
      if (length == room) break;
    }
    const unsigned char c = bytes[cursor];
    std::uint8_t step = kSteps[c];
    if (step > kStoreAndCount) {
      if (step == kStepStop || bytes[cursor + 1] == '-') break;
      step = kStoreAndCount;
    }
    out[length] = static_cast<char>(c);
    length += step;
    ++cursor;
  }
  return {cursor, length};
}

}  // namespace

// Where a run of bytes a value keeps as they lie ends from at: sixteen at a time while they lie
// before the text's end, then one by one. A "/" goes on the run unless a "*" follows it.
std::size_t StyleSheetReader::valueRunEnd(std::size_t at) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  for (;;) {
    // The bytes the scan takes are the table's.
    at = runs::runEnd<0>(bytes, at, size, runs::valueRunPrefix, [bytes](std::size_t i) {
      return (kPlainPairBytes[bytes[i]] & (kPlainValue | kPlainBlank)) != 0;
    });
    if (bytes[at] != '/' || bytes[at + 1] == '*') return at;
    ++at;
  }
}

// The pair from at, when the filter would read it without a comment, a marker or the text's
// end: blanks and control bytes, a name of name bytes alone, blanks and control bytes, its ":",
// blanks and control bytes, and a value up to a ";" or a "}". A value that lies in the input as
// the filter keeps it (kept bytes and blanks, control bytes only at its end) is taken where it
// lies; one with a byte the filter leaves out (the "!" of !important, a ":" in a URL) is built in
// keptValue_. False when some byte makes the filter look further, with refused there: the
// filter then reads the pair from at. readPlainPair reads the name, and leaves the place after
// its ":" in pair.end; readPlainValue the value from there. A name whose first byte starts no
// property's name is not read at all: the pair is Dropped, with its first byte in pair.end, where
// the filter steps over it to its end as it would from after its ":" (no byte between can end a
// dropped value), unless that byte opens a "-->".
StyleSheetReader::PairStart StyleSheetReader::readPlainPair(std::size_t at, PlainPair& pair,
                                                            std::size_t& refused) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  const auto& kinds = kPlainPairBytes;
  std::size_t i = at;
  while ((kinds[bytes[i]] & (kPlainBlank | kPlainControl)) != 0) ++i;
  if (const std::uint8_t first = classes_[bytes[i]]; (first & (kStartsNoName | kEndsBlock)) != 0) {
    // The block's "}" after the last pair: no name, and nothing to scan for one.
    if ((first & kEndsBlock) != 0) {
      refused = i;
      return PairStart::Refused;
    }
    if (!(bytes[i] == '-' && bytes[i + 1] == '-' && bytes[i + 2] == '>')) {
      pair.end = i;
      return PairStart::Dropped;
    }
  }
  const std::size_t nameStart = i;
  const auto inName = [bytes](std::size_t at) {
    return (kPlainPairBytes[bytes[at]] & kPlainName) != 0;
  };
  i = runs::runEnd<0>(bytes, i, size, runs::nameRunPrefix, inName);
  const std::size_t nameEnd = i;
  while ((kinds[bytes[i]] & (kPlainBlank | kPlainControl)) != 0) ++i;
  if (bytes[i] != ':' || nameEnd == nameStart) {
    refused = i;
    return PairStart::Refused;
  }
  pair.name = input_.substr(nameStart, nameEnd - nameStart);
  pair.end = i + 1;
  return PairStart::Named;
}

// The value of a plain pair from after its ":", as readPlainPair describes it.
bool StyleSheetReader::readPlainValue(std::size_t i, PlainPair& pair, std::size_t& refused) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const auto& kinds = kPlainPairBytes;
  while ((kinds[bytes[i]] & (kPlainBlank | kPlainControl)) != 0) ++i;
  const std::size_t valueStart = i;
  i = valueRunEnd(i);
  std::size_t end = i;
  while ((kinds[bytes[end]] & kPlainControl) != 0) ++end;
  if (bytes[end] == ';' || bytes[end] == '}') {
    pair.value = input_.substr(valueStart, i - valueStart);
    pair.end = bytes[end] == ';' ? end + 1 : end;
    return true;
  }
  // A byte the value leaves out: what it keeps is gathered run by run.
  std::size_t length = i - valueStart;
  if (keptValue_.size() < length + 64) keptValue_.resize(2 * length + 64);
  std::memcpy(keptValue_.data(), bytes + valueStart, length);
  for (;;) {
    const unsigned char c = bytes[i];
    if (c == ';' || c == '}') {
      pair.end = c == ';' ? i + 1 : i;
      break;
    }
    // The text's end, a comment (the run stops at a "/" only before a "*"), and what may open
    // or close a marker are the filter's to read.
    if (c == 0 || c == '/' || c == '<' || (c == '>' && bytes[i - 1] == '-' && bytes[i - 2] == '-')) {
      refused = i;
      return false;
    }
    // A control byte, or a byte the value leaves out.
    const std::size_t runStart = i + 1;
    i = valueRunEnd(runStart);
    const std::size_t run = i - runStart;
    if (keptValue_.size() < length + run) keptValue_.resize(2 * (length + run));
    std::memcpy(keptValue_.data() + length, bytes + runStart, run);
    length += run;
  }
  // Blanks after a left-out byte that starts the value are no part of it.
  std::size_t first = 0;
  while (first < length && keptValue_[first] == ' ') ++first;
  pair.value = std::string_view(keptValue_.data() + first, length - first);
  return true;
}

// The block from the cursor through the declaration filter, straight from the input: the bytes
// collectUnit would collect go to the name and value filter of parseDeclarationBlock as they
// are met, and every pair with a name and a value goes to addDeclaration. Runs of ordinary
// bytes are taken in a tight loop. True when the block took any byte at all.
bool StyleSheetReader::filterDeclarations(DeclarationList& list) {
  using blockbytes::kKeepAsBlank;
  using blockbytes::kNameBytes;
  using blockbytes::kValueKeep;
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  if (names_.empty()) {
    names_.resize(64);
    values_.resize(256);
  }
  char* names = names_.data();
  std::size_t nameRoom = names_.size();
  char* values = values_.data();
  std::size_t valueRoom = values_.size();
  std::size_t nameLength = 0;
  std::size_t valueLength = 0;
  bool inValue = false;
  bool took = false;
  std::size_t cursor = cursor_;
  bool braceLooked = false;
  std::size_t braceAt = 0;  // the next "}" from where it was last looked for, or the end
  std::int16_t id = kUnknownProperty;  // the property of the name, once its ":" is read
  // The value is filtered with every blank kept, and its leading blanks are dropped here: the
  // same as keeping a blank only once the value holds something.
  const auto endPair = [&] {
    std::size_t valueStart = 0;
    while (valueStart < valueLength && values[valueStart] == ' ') ++valueStart;
    if (nameLength != 0 && valueStart != valueLength) {
      addDeclaration(list, id, std::string_view(names, nameLength),
                     std::string_view(values + valueStart, valueLength - valueStart), leads_);
    }
    inValue = false;
    nameLength = 0;
    valueLength = 0;
  };
  // At a name's ":": the name is whole, so its property is looked up here. The value of a name
  // the vocabulary does not know would make nothing, so it is only stepped over to its end.
  // False when the value was stepped over and a new name begins.
  const auto enterValue = [&] {
    id = propertyId(std::string_view(names, nameLength));
    if (id == kUnknownProperty) {
      cursor = skipDroppedValue(cursor);
      nameLength = 0;
      return false;
    }
    inValue = true;
    return true;
  };
  const auto isRunByte = [bytes](std::size_t at) { return isOrdinaryInBlock(bytes, at); };
  // A pair that lies in the input as the filter would keep it is taken where it lies, in one
  // scan, and so is the next, until a scan gives up. Where that scan gives up the filter reads
  // the pair, and the scan is tried again only at a pair that starts past the byte that
  // stopped it.
  std::size_t plainFrom = cursor;
  while (cursor < size) {
    if (!inValue && nameLength == 0 && cursor >= plainFrom) {
      std::size_t refused = 0;
      bool gaveUp = false;
      while (cursor < size) {
        PlainPair pair;
        const PairStart start = readPlainPair(cursor, pair, refused);
        if (start == PairStart::Dropped) {
          took = true;
          cursor = skipDroppedValue(pair.end);
          continue;
        }
        if (start == PairStart::Named) {
          // The value of an unknown name is stepped over as the filter steps over it after
          // the ":".
          const std::int16_t plainId = propertyId(pair.name);
          if (plainId == kUnknownProperty) {
            took = true;
            cursor = skipDroppedValue(pair.end);
            continue;
          }
          if (readPlainValue(pair.end, pair, refused)) {
            took = true;
            if (!pair.value.empty()) addDeclaration(list, plainId, pair.name, pair.value, leads_);
            cursor = pair.end;
            continue;
          }
        }
        gaveUp = true;
        break;
      }
      // The text ended after the last pair read where it lies.
      if (!gaveUp) break;
      // Blanks, control bytes or a name without its ":" before the block's "}": once the block
      // has taken a byte, the filter would take these in and keep nothing.
      if (took && bytes[refused] == '}') {
        cursor = refused;
        break;
      }
      plainFrom = refused + 1;
    }
    if (isRunByte(cursor)) {
      took = true;
      // A run never passes a "}", so the bytes up to the next one are all it can store.
      if (!braceLooked || braceAt < cursor) {
        const auto* brace =
            static_cast<const unsigned char*>(std::memchr(bytes + cursor, '}', size - cursor));
        braceAt = brace != nullptr ? static_cast<std::size_t>(brace - bytes) : size;
        braceLooked = true;
      }
      const std::size_t most = braceAt - cursor;
      // Room for the whole run is made when it takes at most a doubling; a longer run (a block
      // that runs far or never closes) is taken up to the room there is, and the next pass
      // makes more.
      const auto take = [&](std::pmr::string& buffer, char*& out, std::size_t& room,
                            std::size_t& length, auto unchecked, auto within) {
        if (room - length < most) {
          buffer.resize(room * 2);
          out = buffer.data();
          room = buffer.size();
        }
        const TakenRun run = room - length >= most ? unchecked(bytes, cursor, out, length, room)
                                                   : within(bytes, cursor, out, length, room);
        cursor = run.cursor;
        length = run.length;
      };
      if (!inValue) {
        // A name whose first kept byte starts no property's name is unknown whatever follows,
        // so its pair makes nothing: it is stepped over, name and value, to its end.
        if (nameLength == 0 && (classes_[bytes[cursor]] & kStartsNoName) != 0) {
          cursor = skipDroppedValue(cursor);
          continue;
        }
        take(names_, names, nameRoom, nameLength, takeRun<kNameSteps, false>,
             takeRun<kNameSteps, true>);
        // The usual end of a name: its ":", and the value's run straight after.
        if (bytes[cursor] != ':') continue;
        ++cursor;
        if (!enterValue()) continue;
      }
      take(values_, values, valueRoom, valueLength, takeRun<kValueSteps, false>,
           takeRun<kValueSteps, true>);
      if (bytes[cursor] == ';') {
        ++cursor;
        endPair();
      }
      continue;
    }
    unsigned char c = bytes[cursor];
    if (const std::uint8_t classes = classes_[c] & (kEndsBlock | kMaySkip | kControl);
        classes != 0) {
      if ((classes & kEndsBlock) != 0) break;
      if ((classes & kControl) != 0) {
        ++cursor;
        continue;
      }
      if (!startsNothing(bytes, size, cursor)) {
        // After a comment or a marker the next byte is taken in unless it ends the block.
        std::size_t at = cursor;
        skipCommentsAndMarkers(at);
        cursor = at;
        if (cursor >= size || bytes[cursor] == '}') break;
        c = bytes[cursor];
        if (isControl(c)) {
          ++cursor;
          continue;
        }
      }
    }
    ++cursor;
    took = true;
    if (c == ';') {
      endPair();
    } else if (!inValue) {
      if (c == ':') {
        enterValue();
      } else if (nameLength == 0 && (classes_[c] & kStartsNoName) != 0) {
        cursor = skipDroppedValue(cursor);
      } else {
        if (nameLength == nameRoom) {
          names_.resize(nameRoom * 2);
          names = names_.data();
          nameRoom = names_.size();
        }
        names[nameLength] = static_cast<char>(c);
        nameLength += kNameBytes[c] ? 1 : 0;
      }
    } else {
      if (valueLength == valueRoom) {
        values_.resize(valueRoom * 2);
        values = values_.data();
        valueRoom = values_.size();
      }
      const std::uint8_t keep = kValueKeep[c];
      values[valueLength] = keep == kKeepAsBlank ? ' ' : static_cast<char>(c);
      valueLength += kValueAdvance[c];
    }
  }
  if (took) endPair();
  cursor_ = cursor;
  return took;
}

// The rest of a pair whose name the vocabulary does not know, from the cursor in its name or
// after its ":": where the filter would end the pair, with nothing kept (a ":" in a name only
// turns it to the value, and so changes nothing here). Returns the place after the ";" that
// ends it, or that of the "}" or the end of the text that ends the block. Comments and markers are
// stepped over as the filter steps over them, and the byte after them is taken as it takes it,
// so that a ";" or "}" in a comment ends nothing here either.
std::size_t StyleSheetReader::skipDroppedValue(std::size_t cursor) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  while (cursor < size) {
    cursor = nextDroppedStop(cursor);
    if (cursor >= size) break;
    unsigned char c = bytes[cursor];
    if (c == '}') break;
    if (c != ';') {
      // A "/*", "<!" or "-->": what the filter steps over, if anything; the byte after a comment
      // or a marker is taken as it is unless it ends the block.
      const std::size_t at = cursor;
      skipCommentsAndMarkers(cursor);
      if (cursor >= size || bytes[cursor] == '}') break;
      if (cursor == at) {
        ++cursor;
        continue;
      }
      c = bytes[cursor];
      if (isControl(c)) {
        ++cursor;
        continue;
      }
    }
    ++cursor;
    if (c == ';') break;
  }
  return cursor;
}

template <typename Take>
std::size_t StyleSheetReader::walkPrelude(std::size_t cursor, Take&& take) const {
  const auto ends = [this](std::size_t at) { return input_[at] == '{' || input_[at] == ';'; };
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
void StyleSheetReader::readPrelude(bool& done) {
  stepOverStrayBraces();
  const std::size_t start = cursor_;
  clearUnit();
  cursor_ = collectUnit(cursor_, true);
  // A prelude cut off by the end of the text stays unfinished, and the driver drops it.
  if (atEnd()) {
    if (diagnostics_ != nullptr && !trimmed(unit()).empty()) {
      report(DiagnosticKind::CutOffPrelude, preludeLine(start), trimmed(unit()));
    }
    return;
  }

  if (state_ == ReaderState::AtRuleBlock && current() == ';') {
    // An at-rule statement such as @import; a "}" right after it is stepped over too.
    if (diagnostics_ != nullptr) {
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
    if (diagnostics_ != nullptr) {
      openPrelude_.assign(unit());
      openLine_ = preludeLine(start);
      openAtRule_ = state_ == ReaderState::AtRuleBlock;
      blockOpen_ = true;
    }
    done = true;
    ++cursor_;
  } else {
    // A ";" without "@": the text so far is dropped and the next prelude read in its place.
    if (diagnostics_ != nullptr && !trimmed(unit()).empty()) {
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

template <typename Take>
std::size_t StyleSheetReader::walkBlock(std::size_t cursor, Take&& take) const {
  while (cursor < input_.size() && input_[cursor] != '}') {
    skipCommentsAndMarkers(cursor);
    if (cursor >= input_.size() || input_[cursor] == '}') break;
    const std::size_t length = charLength(cursor);
    take(cursor, length);
    cursor += length;
  }
  return cursor;
}

// A block runs to the first "}", so an at-rule's block swallows the first rule nested in it;
// a block cut off by the end of the text counts as ended.
void StyleSheetReader::readBlock() {
  const std::size_t start = cursor_;
  clearUnit();
  cursor_ = collectUnit(cursor_, false);
  if (diagnostics_ != nullptr) {
    collectedLines_.clear();
    walkBlock(start, [this](std::size_t at, std::size_t length) {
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
  if (classes_[bytes[at]] != kMaySkip) return false;
  if (at + 1 >= size) return false;
  const unsigned char next = bytes[at + 1];
  switch (bytes[at]) {
    case '/':
      return next != '*';
    case '<':
      return next != '!';
    default:  // "-"
      return next != '-';
  }
}

std::size_t StyleSheetReader::collectUnit(std::size_t cursor, bool prelude) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t size = input_.size();
  const std::uint8_t ends = prelude ? kEndsPrelude : kEndsBlock;
  const std::uint8_t special = ends | kMaySkip | kControl | kLead | (prelude ? kAt : 0);
  // One character on its own, as the walk takes it in.
  const auto takeOne = [&](std::size_t at) {
    const std::size_t length = charLength(at);
    if (prelude && length == 1 && bytes[at] == '@') state_ = ReaderState::AtRuleBlock;
    collect(at, length);
    return at + length;
  };
  while (cursor < size) {
    const std::uint8_t classes = classes_[bytes[cursor]];
    if ((classes & special) == 0 || startsNothing(bytes, size, cursor)) {
      const std::size_t start = cursor;
      ++cursor;
      // Where every character is one byte the run goes on sixteen bytes at a time while they and
      // the byte after them lie before the text's end; the last bytes, and the one that ends the
      // run, are looked at one by one.
      if (!leads_.any()) {
        while (cursor + runs::kChunk < size) {
          const unsigned plain = prelude ? runs::plainUnitPrefix<true>(bytes + cursor)
                                         : runs::plainUnitPrefix<false>(bytes + cursor);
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
    if ((classes & kMaySkip) != 0) {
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
  // Compared byte by byte: this runs at every "--" of a custom property or a variable.
  const char* const text = input_.data();
  const std::size_t size = input_.size();
  while (size - cursor >= 2 && text[cursor] == '/' && text[cursor + 1] == '*') {
    // The closing "*/" must start after the "/*", so "/*/" opens a comment without closing it;
    // an unterminated comment runs to the end of the text.
    const std::size_t close = findCommentEnd(cursor + 2);
    cursor = close == std::string_view::npos ? size : close + 2;
  }
  // One marker test a call: a comment after a marker is skipped by the next call. A marker
  // with fewer than five bytes left from its start stays in the text.
  if (size - cursor >= 5) {
    if (text[cursor] == '<' && text[cursor + 1] == '!' && text[cursor + 2] == '-' &&
        text[cursor + 3] == '-') {
      cursor += 4;
    }
    if (size - cursor >= 3 && text[cursor] == '-' && text[cursor + 1] == '-' &&
        text[cursor + 2] == '>') {
      cursor += 3;
    }
  }
}

// The position of the first "*/" from position from on (a character's start), npos when there
// is none; a "*" or "/" that is a trail byte does not count.
std::size_t StyleSheetReader::findCommentEnd(std::size_t from) const {
  if (!leads_.any()) return input_.find("*/", from);
  for (std::size_t i = from; i + 1 < input_.size(); i += charLength(i)) {
    if (input_[i] == '*' && input_[i + 1] == '/') return i;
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
  const std::size_t end = walkPrelude(start, [this, &first](std::size_t at, std::size_t) {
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
  StyleSheetReader reader{text, leads, diagnostics};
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
