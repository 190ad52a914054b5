// The tokenizer and driver: cuts style-sheet text into preludes and blocks and builds rules.
#include "reader/StyleSheetParser.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "model/StyleFactory.h"
#include "reader/DeclarationParser.h"
#include "reader/SelectorParser.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

// What the last unit was, and so what the next one is.
enum class ReaderState : int {
  Prelude = 1,      // looking for the next rule or at-rule: text up to "{" or ";"
  RuleBlock = 2,    // a rule's selector text was read; its block comes next
  BlockDone = 4,    // a block's text was read and waits to be parsed
  AtRuleBlock = 6,  // an at-rule prelude was read, or an "@" seen in the prelude being read
};

// The state of one parse; each call builds its own, so parses on several threads share nothing.
class StyleSheetReader {
 public:
  explicit StyleSheetReader(std::string_view input) : input_(input) {}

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
  std::size_t remaining() const { return input_.size() - cursor_; }
  char current() const { return input_[cursor_]; }
  bool startsAtCursor(std::string_view text) const {
    return input_.substr(cursor_, text.size()) == text;
  }
  void collect(char c) {
    // Control characters vanish, so a line break inside a selector or a value leaves no gap.
    if (!isControl(static_cast<unsigned char>(c))) collected_.push_back(c);
  }

  void readNextUnit();
  void readPrelude(bool& done);
  void readBlock();
  void skipCommentsAndMarkers();

  std::string_view input_;
  std::size_t cursor_ = 0;
  ReaderState state_ = ReaderState::Prelude;
  std::string collected_;
};

// Each pass reads one unit; a rule is made only from a selector text followed by a block.
void StyleSheetReader::run(Stylesheet& sheet) {
  const StyleFactory& factory = StyleFactory::instance();
  std::unique_ptr<SelectorList> selectors;
  std::unique_ptr<DeclarationList> declarations;
  state_ = ReaderState::Prelude;
  do {
    readNextUnit();
    if (state_ == ReaderState::RuleBlock) {
      selectors = parseSelectorGroup(collected_);
    } else if (state_ == ReaderState::BlockDone) {
      declarations = parseDeclarationBlock(collected_);
    }
    if (state_ == ReaderState::BlockDone) {
      // An at-rule's block, or a block with nothing before its "{", has no selector list and
      // is thrown away here.
      if (selectors && declarations) {
        sheet.addRule(factory.createRule(std::move(selectors), std::move(declarations)));
      }
      selectors.reset();
      declarations.reset();
      state_ = ReaderState::Prelude;
    }
  } while (!atEnd());
}

void StyleSheetReader::readNextUnit() {
  collected_.clear();
  bool done = false;
  while (!atEnd() && isSpace(static_cast<unsigned char>(current()))) ++cursor_;
  while (!atEnd() && !done) {
    skipCommentsAndMarkers();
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

// A prelude ended by "{" ends the unit: the block is read by the next call, so the driver sees
// the selector text first.
void StyleSheetReader::readPrelude(bool& done) {
  collected_.clear();
  while (!atEnd()) {
    if (current() == '{' || current() == ';') break;
    skipCommentsAndMarkers();
    if (atEnd() || current() == '{' || current() == ';') break;
    if (current() == '@') state_ = ReaderState::AtRuleBlock;
    collect(current());
    ++cursor_;
  }
  // A prelude cut off by the end of the text stays unfinished, and the driver drops it.
  if (atEnd()) return;

  if (state_ == ReaderState::AtRuleBlock && current() == ';') {
    // An at-rule statement such as @import; a "}" right after it is stepped over too.
    done = true;
    ++cursor_;
    state_ = ReaderState::Prelude;
    if (!atEnd() && current() == '}') ++cursor_;
  } else if (current() == '{') {
    state_ = collected_.find('@') != std::string::npos ? ReaderState::AtRuleBlock
                                                       : ReaderState::RuleBlock;
    done = true;
    ++cursor_;
  } else {
    // A ";" without "@": the text so far is dropped and the next prelude read in its place.
    ++cursor_;
  }
}

// A block runs to the first "}", so an at-rule's block swallows the first rule nested in it;
// a block cut off by the end of the text counts as ended.
void StyleSheetReader::readBlock() {
  collected_.clear();
  while (!atEnd() && current() != '}') {
    skipCommentsAndMarkers();
    if (atEnd() || current() == '}') break;
    collect(current());
    ++cursor_;
  }
  state_ = ReaderState::BlockDone;
  if (!atEnd()) ++cursor_;
}

void StyleSheetReader::skipCommentsAndMarkers() {
  while (remaining() >= 2 && startsAtCursor("/*")) {
    // The closing "*/" must start after the "/*", so "/*/" opens a comment without closing it;
    // an unterminated comment runs to the end of the text.
    const std::size_t close = input_.find("*/", cursor_ + 2);
    cursor_ = close == std::string_view::npos ? input_.size() : close + 2;
  }
  // One marker test a call: a comment after a marker is skipped by the next call. A marker
  // with fewer than five bytes left from its start stays in the text.
  if (remaining() >= 5) {
    if (startsAtCursor("<!--")) cursor_ += 4;
    if (remaining() >= 3 && startsAtCursor("-->")) cursor_ += 3;
  }
}

}  // namespace

int parseStyleSheet(const char* text, Stylesheet& sheet) {
  if (text == nullptr || *text == '\0') return -1;
  StyleSheetReader reader{std::string_view(text)};
  if (reader.looksLikeHtml()) return -1;
  reader.run(sheet);
  return 0;
}

}  // namespace kqcss
