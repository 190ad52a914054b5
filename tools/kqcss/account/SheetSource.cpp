// Reading a style sheet as the filter's tokenizer cuts it, keeping where each unit stands.
#include "kqcss/account/SheetSource.h"

#include <algorithm>
#include <functional>

#include "kqcss/Utf.h"
#include "kqcss/account/Values.h"
#include "reader/ByteClasses.h"

namespace kqcss::tool {

namespace {

// The tool reads a sheet's bytes as the filter's reader does, from the reader's one table.
constexpr bool isSpaceByte(unsigned char c) { return byteclass::has(c, byteclass::kSpace); }
constexpr bool isControlByte(unsigned char c) { return byteclass::has(c, byteclass::kControl); }
constexpr bool isNameByte(unsigned char c) { return byteclass::has(c, byteclass::kName); }
constexpr bool isValueByte(unsigned char c) { return byteclass::has(c, byteclass::kValue); }

// Line and column of offsets asked for in increasing order, in one pass over the text; an
// offset behind the last one asked starts again from its line.
class PositionCounter {
 public:
  PositionCounter(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {}

  SourcePosition at(std::size_t offset) {
    if (offset < offset_) {
      // Behind the last offset asked: count again from its line, or from the start.
      if (offset < lineStart_) {
        lineStart_ = 0;
        line_ = 1;
      }
      offset_ = lineStart_;
      column_ = 1;
    }
    for (; offset_ < offset && offset_ < text_.size(); ++offset_) {
      const char c = text_[offset_];
      const bool lineFeedFollows = offset_ + 1 < text_.size() && text_[offset_ + 1] == '\n';
      if (c == '\n' || (c == '\r' && !lineFeedFollows)) {
        ++line_;
        column_ = 1;
        lineStart_ = offset_ + 1;
      } else if (!utf8_ || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++column_;
      }
    }
    return {line_, column_, static_cast<std::uint32_t>(offset)};
  }

 private:
  std::string_view text_;
  bool utf8_;
  std::size_t offset_ = 0;
  std::size_t lineStart_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
};

class SourceReader {
 public:
  SourceReader(std::string_view text, bool utf8, bool twoByteCharacters)
      : text_(text), positions_(text, utf8), twoByte_(twoByteCharacters) {}

  SheetSource read();

 private:
  bool atEnd(std::size_t at) const { return at >= text_.size(); }
  // The lead byte of a character of two bytes, in code page 932.
  bool isLead(std::size_t at) const {
    if (!twoByte_ || at + 1 >= text_.size()) return false;
    const auto byte = static_cast<unsigned char>(text_[at]);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  }
  std::size_t skipSpace(std::size_t at) const {
    while (at < text_.size() && isSpaceByte(static_cast<unsigned char>(text_[at]))) ++at;
    return at;
  }
  void skipCommentsAndMarkers(std::size_t& at) const;
  void stepOverStrayBraces(std::size_t& at);
  void readPrelude(std::size_t& at, bool& done);
  void readBlock(std::size_t& at);
  void addUnit(UnitKind kind);
  SourceSpan trimmedSpan(std::size_t from, std::size_t to) const;
  void splitSelectors(SourceUnit& unit);

  enum class State { Prelude, RuleBlock, AtRuleBlock };

  std::string_view text_;
  PositionCounter positions_;
  bool twoByte_;
  SheetSource sheet_;
  // The selector texts met lately, by a hash of the text: numbers in sheet_.selectorNames.
  static constexpr std::size_t kRecentSelectors = 4096;  // a power of two
  std::vector<std::uint32_t> recentSelectors_ =
      std::vector<std::uint32_t>(kRecentSelectors, kNoIndex);
  std::uint32_t selectorNumber(const std::string& text) {
    std::uint32_t& recent =
        recentSelectors_[std::hash<std::string_view>()(text) & (kRecentSelectors - 1)];
    if (recent != kNoIndex && sheet_.selectorNames[recent] == text) return recent;
    recent = static_cast<std::uint32_t>(sheet_.selectorNames.size());
    sheet_.selectorNames.push_back(sheet_.selectorText.keep(text));
    return recent;
  }
  State state_ = State::Prelude;
  // The prelude read last: its collected bytes (control characters and comments left out) with
  // the offset of each, and its first and last bytes that are not white space.
  std::string collected_;
  std::vector<std::uint32_t> collectedAt_;
  std::size_t preludeFirst_ = 0;
  std::size_t preludeEnd_ = 0;
  // How many blocks a browser still holds open after the filter ended an at-rule's block at its
  // first "}", and the at-rule they belong to.
  std::size_t openBlocks_ = 0;
  SourceSpan openAtRule_;
  // The name and kept bytes of the pair being read, until it ends.
  std::string name_;
  std::string kept_;
};

void SourceReader::skipCommentsAndMarkers(std::size_t& at) const {
  const std::size_t size = text_.size();
  using byteclass::kCommentClose, byteclass::kCommentOpen, byteclass::kMarkerClose,
      byteclass::kMarkerOpen, byteclass::standsAt;
  while (standsAt(text_, at, kCommentOpen)) {
    const std::size_t end = text_.find(kCommentClose, at + kCommentOpen.size());
    at = end == std::string_view::npos ? size : end + kCommentClose.size();
  }
  // One marker test a call, and only with five bytes left, as the filter makes it.
  if (size - at >= 5) {
    if (standsAt(text_, at, kMarkerOpen)) at += kMarkerOpen.size();
    if (standsAt(text_, at, kMarkerClose)) at += kMarkerClose.size();
  }
}

// A "}" where a prelude begins closes nothing for the filter; a browser closes the block the
// filter ended early with it.
void SourceReader::stepOverStrayBraces(std::size_t& at) {
  for (;;) {
    std::size_t probe = at;
    std::size_t before;
    do {
      before = probe;
      probe = skipSpace(probe);
      if (!atEnd(probe)) skipCommentsAndMarkers(probe);
    } while (probe != before);
    if (atEnd(probe) || text_[probe] != '}') return;
    if (openBlocks_ > 0) --openBlocks_;
    at = skipSpace(probe + 1);
  }
}

SourceSpan SourceReader::trimmedSpan(std::size_t from, std::size_t to) const {
  while (from < to && isSpaceByte(static_cast<unsigned char>(text_[from]))) ++from;
  while (to > from && isSpaceByte(static_cast<unsigned char>(text_[to - 1]))) --to;
  return {static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from)};
}

void SourceReader::addUnit(UnitKind kind) {
  SourceUnit unit;
  unit.kind = kind;
  unit.at = positions_.at(preludeFirst_);
  unit.prelude = trimmedSpan(preludeFirst_, preludeEnd_);
  unit.firstDeclaration = static_cast<std::uint32_t>(sheet_.declarations.size());
  if (kind == UnitKind::Rule && openBlocks_ > 0) unit.atRule = openAtRule_;
  sheet_.units.push_back(std::move(unit));
}

void SourceReader::readPrelude(std::size_t& at, bool& done) {
  stepOverStrayBraces(at);
  collected_.clear();
  collectedAt_.clear();
  preludeFirst_ = at;
  bool sawText = false;
  bool sawAt = false;
  while (!atEnd(at)) {
    char c = text_[at];
    if (c == '{' || c == ';') break;
    skipCommentsAndMarkers(at);
    if (atEnd(at)) break;
    c = text_[at];
    if (c == '{' || c == ';') break;
    if (isLead(at)) {
      // A character of two bytes: never a brace or a ";", whatever its second byte.
      collected_.append(text_.substr(at, 2));
      collectedAt_.push_back(static_cast<std::uint32_t>(at));
      collectedAt_.push_back(static_cast<std::uint32_t>(at + 1));
      if (!sawText) preludeFirst_ = at;
      sawText = true;
      preludeEnd_ = at + 2;
      at += 2;
      continue;
    }
    if (c == '@') sawAt = true;
    const auto byte = static_cast<unsigned char>(c);
    if (!isControlByte(byte)) {
      collected_.push_back(c);
      collectedAt_.push_back(static_cast<std::uint32_t>(at));
      if (!isSpaceByte(byte)) {
        if (!sawText) preludeFirst_ = at;
        sawText = true;
        preludeEnd_ = at + 1;
      }
    }
    if (c == '}' && openBlocks_ > 0) --openBlocks_;
    ++at;
  }
  if (!sawText) preludeEnd_ = preludeFirst_;
  if (sawAt) state_ = State::AtRuleBlock;
  if (atEnd(at)) {
    if (sawText) addUnit(UnitKind::CutOffPrelude);
    return;
  }
  if (state_ == State::AtRuleBlock && text_[at] == ';') {
    addUnit(UnitKind::AtRuleStatement);
    done = true;
    ++at;
    state_ = State::Prelude;
    if (!atEnd(at) && text_[at] == '}') {
      if (openBlocks_ > 0) --openBlocks_;
      ++at;
    }
  } else if (text_[at] == '{') {
    if (state_ != State::AtRuleBlock) state_ = State::RuleBlock;
    done = true;
    ++at;
  } else {
    if (sawText) addUnit(UnitKind::DroppedPrelude);
    ++at;
  }
}

std::string normaliseSelectorText(std::string_view text) {
  if (text.size() <= 1) return std::string(text);
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isSpaceByte(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && isSpaceByte(static_cast<unsigned char>(text[last - 1]))) --last;
  std::string runs;
  for (std::size_t i = first; i < last; ++i) {
    const bool space = isSpaceByte(static_cast<unsigned char>(text[i]));
    if (space && !runs.empty() && isSpaceByte(static_cast<unsigned char>(runs.back()))) continue;
    runs.push_back(text[i]);
  }
  std::string out;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const char c = runs[i];
    if (c == '>' || c == '+') {
      if (!out.empty() && isSpaceByte(static_cast<unsigned char>(out.back()))) out.pop_back();
      out.push_back(c);
      if (i + 1 < runs.size() && isSpaceByte(static_cast<unsigned char>(runs[i + 1]))) ++i;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

void SourceReader::splitSelectors(SourceUnit& unit) {
  unit.firstSelector = static_cast<std::uint32_t>(sheet_.selectors.size());
  std::size_t partStart = 0;
  const auto endPart = [&](std::size_t end) {
    if (end > partStart) {
      std::string_view part(collected_.data() + partStart, end - partStart);
      std::size_t first = partStart;
      while (first < end && isSpaceByte(static_cast<unsigned char>(collected_[first]))) ++first;
      sheet_.selectors.push_back(selectorNumber(normaliseSelectorText(part)));
      sheet_.selectorAt.push_back(positions_.at(collectedAt_[first < end ? first : partStart]));
      ++unit.selectorCount;
    }
    partStart = end + 1;
  };
  for (std::size_t i = 0; i < collected_.size(); ++i) {
    if (collected_[i] == ',') endPart(i);
  }
  endPart(collected_.size());
}

// The block to its first "}", cut into pairs at every ";" as the declaration filter cuts it. In an
// at-rule's block a "{" starts the nested rule's declarations.
void SourceReader::readBlock(std::size_t& at) {
  const bool atRule = state_ == State::AtRuleBlock;
  SourceUnit* unit = nullptr;
  if (atRule) {
    addUnit(UnitKind::AtRuleBlock);
    openBlocks_ = 1;
    openAtRule_ = sheet_.units.back().prelude;
  } else {
    // Nothing or only commas before the "{" names no style; a blank between commas does.
    bool any = false;
    for (char c : collected_) any = any || c != ',';
    addUnit(any ? UnitKind::Rule : UnitKind::BlockWithoutSelector);
  }
  unit = &sheet_.units.back();
  if (unit->kind == UnitKind::Rule) splitSelectors(*unit);

  SourceDeclaration pair;
  bool pairStarted = false;
  bool inValue = false;
  std::size_t lastText = at;  // after the last byte of the pair that is not white space
  std::size_t colon = 0;
  std::size_t valueFirst = 0;
  bool valueStarted = false;
  bool collectedAny = false;
  // Forgets the pair read so far: after a pair ends, and where a nested rule's "{" stands.
  const auto startNextPair = [&] {
    pair = SourceDeclaration();
    name_.clear();
    kept_.clear();
    pairStarted = false;
    inValue = false;
    valueStarted = false;
  };
  const auto endPair = [&](std::size_t end) {
    if (pairStarted && (!name_.empty() || pair.filteredValue)) {
      const std::size_t nameEnd = inValue ? colon : std::min(lastText, end);
      pair.property = trimmedSpan(pair.at.offset, std::max<std::size_t>(nameEnd, pair.at.offset));
      if (inValue && valueStarted) {
        pair.value = trimmedSpan(valueFirst, std::max(lastText, valueFirst));
      } else {
        pair.value = {static_cast<std::uint32_t>(end), 0};
      }
      if (!inValue) pair.property = trimmedSpan(pair.at.offset, lastText);
      while (!kept_.empty() && kept_.back() == ' ') kept_.pop_back();
      if (!name_.empty()) pair.name = *sheet_.names.insert(name_).first;
      const std::string_view written = text_.substr(pair.value.offset, pair.value.length);
      sheet_.kept.push_back(written == kept_ ? written : sheet_.keptText.keep(kept_));
      sheet_.declarations.push_back(pair);
      ++unit->declarationCount;
    }
    startNextPair();
  };
  while (!atEnd(at) && text_[at] != '}') {
    skipCommentsAndMarkers(at);
    if (atEnd(at) || text_[at] == '}') break;
    if (isLead(at)) {
      collectedAny = true;
      if (!pairStarted) {
        pairStarted = true;
        pair.at = positions_.at(at);
      }
      if (inValue && !valueStarted) {
        valueStarted = true;
        valueFirst = at;
      }
      if (inValue) pair.filteredValue = true;
      at += 2;
      lastText = at;
      continue;
    }
    const char c = text_[at];
    const auto byte = static_cast<unsigned char>(c);
    if (isControlByte(byte)) {
      ++at;
      continue;
    }
    collectedAny = true;
    if (atRule && c == '{') {
      // The nested rule's selector text is what came since the last pair ended.
      ++openBlocks_;
      unit->nestedSelectors = trimmedSpan(pairStarted ? pair.at.offset : at, at);
      startNextPair();
      ++at;
      continue;
    }
    if (!pairStarted && !isSpaceByte(byte)) {
      pairStarted = true;
      pair.at = positions_.at(at);
    }
    if (!isSpaceByte(byte) && c != ';') lastText = at + 1;
    if (c == ':') {
      if (!inValue) colon = at;
      inValue = true;
    } else if (!inValue) {
      if (isNameByte(byte)) name_.push_back(toLowerAscii(c));
    } else {
      if (!valueStarted && !isSpaceByte(byte) && c != ';') {
        valueStarted = true;
        valueFirst = at;
      }
      if (isValueByte(byte)) pair.filteredValue = true;
      if ((isValueByte(byte) && byte < 0x80) ||
          (byte == ' ' && !kept_.empty() && kept_.back() != ' ')) {
        kept_.push_back(c);
      }
    }
    ++at;
    if (c == ';') endPair(at - 1);
  }
  endPair(at);
  if (!atRule && !collectedAny && unit->kind == UnitKind::Rule) unit->kind = UnitKind::EmptyBlock;
  if (!atEnd(at)) {
    ++at;  // the "}"
    if (openBlocks_ > 0 && atRule) --openBlocks_;
  }
}

SheetSource SourceReader::read() {
  // A unit ends at a "{" or a ";", a pair at a ";" or a "}": room for them all at once, so
  // the two largest vectors never copy themselves as they grow.
  const auto count = [this](char c) {
    return static_cast<std::size_t>(std::count(text_.begin(), text_.end(), c));
  };
  sheet_.units.reserve(count('{') + 1);
  sheet_.declarations.reserve(count(';') + count('}') + 1);
  sheet_.kept.reserve(sheet_.declarations.capacity());
  std::size_t at = 0;
  while (!atEnd(at)) {
    at = skipSpace(at);
    bool done = false;
    while (!atEnd(at) && !done) {
      skipCommentsAndMarkers(at);
      if (atEnd(at)) break;
      if (state_ == State::Prelude) {
        readPrelude(at, done);
      } else {
        readBlock(at);
        state_ = State::Prelude;
        done = true;
      }
    }
  }
  return std::move(sheet_);
}

}  // namespace

std::uint32_t LonghandTable::nameOf(const std::string& name) {
  auto [found, added] = nameNumbers_.try_emplace(name, static_cast<std::uint32_t>(names_.size()));
  if (added) names_.push_back(name);
  return found->second;
}

void LonghandTable::add(const std::vector<std::pair<std::string, std::string>>& longhands,
                        std::string_view value) {
  if (chunks_.empty() || chunkUsed_ + longhands.size() > chunkSize_) {
    // Chunks grow from a small one, so that a small sheet holds little.
    chunkSize_ = std::max(std::min(kChunkPairs, std::max(kFirstChunkPairs, 2 * chunkSize_)),
                          longhands.size());
    chunks_.push_back(std::make_unique<Packed[]>(chunkSize_));
    chunkUsed_ = 0;
  }
  const Packed* first = chunks_.back().get() + chunkUsed_;
  const auto valueAt = static_cast<std::uint32_t>(value.data() - source_.data());
  for (const auto& [name, part] : longhands) {
    const std::size_t at = part.empty() ? std::string_view::npos : value.find(part);
    Packed& packed = chunks_.back()[chunkUsed_++];
    packed.name = nameOf(name);
    const auto length = static_cast<std::uint32_t>(part.size());
    if (at != std::string_view::npos) {
      packed.offset = valueAt + static_cast<std::uint32_t>(at);
      packed.length = length;
    } else {
      packed.offset = static_cast<std::uint32_t>(own_.size());
      packed.length = length | kOwn;
      own_ += part;
    }
  }
  at_.push_back(first);
  count_.push_back(static_cast<std::uint32_t>(longhands.size()));
}

void readLonghands(SheetSource& sheet, std::string_view source) {
  sheet.longhands = LonghandTable();
  sheet.longhands.reserve(sheet.declarations.size());
  sheet.longhands.startOn(source);
  for (const SourceDeclaration& declaration : sheet.declarations) {
    const std::string_view value =
        source.substr(declaration.value.offset, declaration.value.length);
    sheet.longhands.add(splitLonghands(declaration.name, value), value);
  }
}

SheetSource readSheetSource(std::string_view source, bool utf8, unsigned codePage) {
  return SourceReader(source, utf8, !utf8 && codePage == 932).read();
}

}  // namespace kqcss::tool
