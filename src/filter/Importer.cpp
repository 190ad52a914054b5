// The Importer: argument checks, decoding, record staging and the output block.
#include "filter/Importer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "host/Result.h"
#include "import/PlainText.h"
#include "import/RecordMapping.h"
#include "platform/Platform.h"
#include "reader/ByteRuns.h"
#include "reader/StyleSheetParser.h"
#include "reader/Vocabulary.h"

namespace kqcss {
namespace {

// The host's handle variable holds a 64-bit handle.
constexpr UINT_PTR kHandleVariableBytes = 8;
constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;
// Byte-order marks as the first two bytes read little-endian: FF FE and FE FF.
constexpr std::uint16_t kLittleEndianMark = 0xFEFF;
constexpr std::uint16_t kBigEndianMark = 0xFFFE;
// The record's name size field is 16 bits wide.
constexpr std::size_t kMaxNameBytes = 0xFFFF;

// Keeps a global block locked for one scope; a block that cannot be locked raises 3.
class BlockLock {
 public:
  explicit BlockLock(HGLOBAL block)
      : block_(block), data_(static_cast<unsigned char*>(GlobalLock(block))) {
    if (data_ == nullptr) fail(Result::MemoryFailure);
  }
  ~BlockLock() { GlobalUnlock(block_); }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;

  unsigned char* data() const { return data_; }

 private:
  HGLOBAL block_;
  unsigned char* data_;
};

// A record head in pieces of sixteen bytes, the last one overlapping the one before, each
// piece one vector load and store (or one store of zeros). Written out piece by piece, because
// a copy or a clearing of the whole 274 bytes becomes a string instruction that costs more to
// start than the bytes take to move, and a loop of pieces more in its counting than in them.
// Worth 5 % of a whole import (kqcss_timing scale 1000 60000: 242 against 229 MB/s).
constexpr std::size_t kHeadPiece = 16;
constexpr std::size_t kHeadPieces = (kRecordHeadBytes + kHeadPiece - 1) / kHeadPiece;
constexpr std::size_t headPieceAt(std::size_t piece) {
  return piece + 1 < kHeadPieces ? piece * kHeadPiece : kRecordHeadBytes - kHeadPiece;
}

template <std::size_t... kPieces>
void copyHeadPieces(unsigned char* out, const unsigned char* in, std::index_sequence<kPieces...>) {
  // The two never overlap, so the last piece brings the same bytes again where it overlaps.
  (std::memcpy(out + headPieceAt(kPieces), in + headPieceAt(kPieces), kHeadPiece), ...);
}

template <std::size_t... kPieces>
void clearHeadPieces(unsigned char* out, std::index_sequence<kPieces...>) {
  (std::memset(out + headPieceAt(kPieces), 0, kHeadPiece), ...);
}

void copyHead(void* to, const void* from) {
  copyHeadPieces(static_cast<unsigned char*>(to), static_cast<const unsigned char*>(from),
                 std::make_index_sequence<kHeadPieces>{});
}

void clearHead(void* head) {
  clearHeadPieces(static_cast<unsigned char*>(head), std::make_index_sequence<kHeadPieces>{});
}

// Passes the reader's reports on and keeps the line of every rule, so that the importer's own
// reports name the line of their selector.
class RuleLines final : public Diagnostics {
 public:
  RuleLines(Diagnostics& listener, std::pmr::vector<std::uint32_t>& lines,
            std::pmr::vector<Importer::DeclarationLine>& declarationLines)
      : listener_(listener), lines_(lines), declarationLines_(declarationLines) {}

  void report(const Diagnostic& diagnostic) override { listener_.report(diagnostic); }
  void ruleAdded(std::uint32_t line) override {
    lines_.push_back(line);
    listener_.ruleAdded(line);
  }
  void declarationKept(const Declaration& declaration, std::uint32_t line) override {
    declarationLines_.push_back({&declaration, line});
    listener_.declarationKept(declaration, line);
  }

 private:
  Diagnostics& listener_;
  std::pmr::vector<std::uint32_t>& lines_;
  std::pmr::vector<Importer::DeclarationLine>& declarationLines_;
};

}  // namespace

// What a call takes from its arena grows with the text: the staging buffer, then from one and a
// half to six bytes for each byte read (the sheet's rules, texts and indexes, and the mapping's
// tables). A sheet of up to about a megabyte gets one chunk for all of it. A larger one starts
// at a few megabytes and doubles from there as before: a first chunk of its whole size would
// leave the rooms its growing tables give back unused, and hold more memory at its peak.
std::size_t Importer::arenaBytesFor(std::size_t textBytes) {
  // Whatever the text: the staging buffer, beside the first chunk an arena makes unasked.
  constexpr std::size_t kFixedBytes = kStagingBufferBytes + Arena::kFirstChunkBytes;
  // Foreseen for each byte of text, within the one and a half to six it takes.
  constexpr std::size_t kBytesPerTextByte = 4;
  // The largest first chunk foreseen, which a sheet of about a megabyte fills; a larger one
  // doubles from there.
  constexpr std::size_t kMostFirstChunkBytes = std::size_t{4} << 20;
  return textBytes >= (kMostFirstChunkBytes - kFixedBytes) / kBytesPerTextByte
             ? kMostFirstChunkBytes
             : kFixedBytes + kBytesPerTextByte * textBytes;
}

void Importer::GlobalFreer::operator()(void* block) const { GlobalFree(block); }

Importer::Importer(void* reserved1, void* reserved2, const void* text, void** outHandle,
                   void* reserved3, void* reserved4, Diagnostics* diagnostics)
    : reserved1_(reserved1),
      reserved2_(reserved2),
      hostText_(text),
      outHandle_(outHandle),
      reserved3_(reserved3),
      reserved4_(reserved4),
      diagnostics_(diagnostics) {}

Importer::~Importer() {
  if (outputLocked_) GlobalUnlock(output_.get());
}

void Importer::run() {
  checkArguments();

  // Everything the model makes lives in the call's arena.
  sheet_ = std::make_unique<Stylesheet>(&arena_);
  int parsed = 0;
  if (diagnostics_ != nullptr) {
    RuleLines listener(*diagnostics_, ruleLines_, declarationLines_);
    parsed = parseStyleSheet(text_, textBytes_, *sheet_, &listener);
  } else {
    parsed = parseStyleSheet(text_, textBytes_, *sheet_);
  }
  if (parsed != 0 || sheet_->isEmpty()) fail(Result::BadArgument);

  RecordScratch scratch;
  const auto& rules = sheet_->rules();
  asciiWidensItself_ = asciiWidensItself();
  scratch.asciiWidensItself = asciiWidensItself_;
  // Every distinct selector text may make a record.
  exactNames_.texts.reserve(sheet_->textCount());
  // The sheet lists the entry of each selector in this same order.
  const auto entries = sheet_->selectorEntries();
  std::size_t next = 0;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (rules[i] == nullptr) continue;
    const std::uint32_t line = i < ruleLines_.size() ? ruleLines_[i] : 0;
    for (const auto& selector : rules[i]->selectors()) {
      if (selector == nullptr) continue;
      Stylesheet::Entry* entry = next < entries.size() ? entries[next++] : nullptr;
      makeRecord(selector->text(), entry, line, scratch);
    }
  }
  finish();
}

// The lines are kept in the order the reader tells them, which costs a push a declaration; only
// a colour the mapping cannot read looks one up, so they are sorted then, once.
std::optional<std::uint32_t> Importer::declarationLine(const Declaration* declaration) {
  const auto byDeclaration = [](const DeclarationLine& a, const DeclarationLine& b) {
    return std::less<const Declaration*>()(a.declaration, b.declaration);
  };
  if (!declarationLinesSorted_) {
    std::stable_sort(declarationLines_.begin(), declarationLines_.end(), byDeclaration);
    declarationLinesSorted_ = true;
  }
  const auto [first, last] = std::equal_range(declarationLines_.begin(), declarationLines_.end(),
                                              DeclarationLine{declaration, 0}, byDeclaration);
  if (first == last) return std::nullopt;
  return std::prev(last)->line;  // told twice, the last line counts
}

void Importer::checkArguments() {
  if (IsBadReadPtr(outHandle_, kHandleVariableBytes) ||
      IsBadWritePtr(outHandle_, kHandleVariableBytes)) {
    fail(Result::BadArgument);
  }

  // Probe before the first read: an unreadable text is bad input, not a crash.
  const auto* bytes = static_cast<const unsigned char*>(hostText_);
  if (bytes == nullptr || IsBadReadPtr(bytes, 1) || bytes[0] == 0) fail(Result::BadInput);

  // A first byte other than zero is followed at least by the terminator.
  const auto mark = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  if (mark == kLittleEndianMark || mark == kBigEndianMark) {
    decodeUtf16(mark == kBigEndianMark);
  } else {
    const auto* text = static_cast<const char*>(hostText_);
    if (IsBadStringPtrA(text, UINT_MAX)) fail(Result::BadInput);
    text_ = text;
    textBytes_ = runs::textLength(text);
    arena_.expectBytes(arenaBytesFor(textBytes_));
  }

  buffer_ = static_cast<unsigned char*>(arena_.allocateBytes(kStagingBufferBytes));
  capacity_ = kStagingBufferBytes;
  used_ = 0;
  recordStart_ = 0;
  currentLength_ = 0;
}

// The host's text stays untouched: a big-endian text is swapped into a copy first.
void Importer::decodeUtf16(bool bigEndian) {
  const auto* units = static_cast<LPCWSTR>(hostText_);
  const int count = lstrlenW(units);  // the mark included, the terminator not
  if (count <= 0) fail(Result::BadInput);
  // A unit takes up to five bytes of copies below (two swapped, three decoded) besides what
  // reading its one or two decoded bytes takes: counted as three bytes of text.
  constexpr std::size_t kTextBytesPerUnit = 3;
  arena_.expectBytes(arenaBytesFor(kTextBytesPerUnit * static_cast<std::size_t>(count)));

  if (bigEndian) {
    const auto* bytes = static_cast<const unsigned char*>(hostText_);
    const std::size_t total = static_cast<std::size_t>(count) + 1;
    auto* swapped =
        static_cast<WCHAR*>(arena_.allocateBytes(total * sizeof(WCHAR), alignof(WCHAR)));
    for (std::size_t i = 0; i < total; ++i) {
      swapped[i] = static_cast<WCHAR>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    }
    units = swapped;
  }

  // The units after the mark, the terminator last. The buffer is sized by the code page, so a
  // double-byte code page gets the two bytes of each of its characters; what the code page
  // lacks becomes its default character.
  const int needed = WideCharToMultiByte(CP_ACP, 0, units + 1, count, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) fail(Result::BadInput);
  auto* decoded = static_cast<char*>(arena_.allocateBytes(static_cast<std::size_t>(needed), 1));
  const int written =
      WideCharToMultiByte(CP_ACP, 0, units + 1, count, decoded, needed, nullptr, nullptr);
  if (written == 0) fail(Result::BadInput);
  text_ = decoded;
  textBytes_ = runs::textLength(decoded);
}

// Whether the code page turns every byte from 1 to 127 into the unit of the same value. Such a
// byte is never part of a character of two bytes in any ANSI code page, so then a text of
// those bytes alone converts unit for unit, without the call.
bool Importer::asciiWidensItself() {
  char bytes[128];
  for (int i = 0; i < 127; ++i) bytes[i] = static_cast<char>(i + 1);
  bytes[127] = 0;
  WCHAR units[128];
  if (MultiByteToWideChar(CP_ACP, 0, bytes, -1, units, 128) != 128) return false;
  for (int i = 0; i < 128; ++i) {
    if (units[i] != static_cast<WCHAR>(static_cast<unsigned char>(bytes[i]))) return false;
  }
  return true;
}

bool Importer::widensItself(std::string_view text) { return isPlainAscii(text); }

void Importer::widen(std::string_view text, void* units) {
  widenBytes(text, units);
  const char16_t terminator = u'\0';
  std::memcpy(static_cast<unsigned char*>(units) + text.size() * sizeof terminator, &terminator,
              sizeof terminator);
}

std::u16string_view Importer::convertName(std::string_view selectorText, bool exact) {
  const std::size_t size = selectorText.size();
  if (wideName_.size() < 2 * size + 2) wideName_.resize(2 * size + 2);
  if (exact) {
    widen(selectorText, wideName_.data());
    return {wideName_.data(), size + 1};
  }
  // The call reads up to a zero byte, so give it a terminated copy; it writes one unit a byte
  // at most, and the terminator.
  narrowName_.assign(selectorText);
  const int room = wideName_.size() > INT_MAX ? INT_MAX : static_cast<int>(wideName_.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, narrowName_.c_str(), -1,
                                        reinterpret_cast<WCHAR*>(wideName_.data()), room);
  return {wideName_.data(), units > 0 ? static_cast<std::size_t>(units) : 0};
}

void Importer::makeRecord(std::string_view selectorText, Stylesheet::Entry* entry,
                          std::uint32_t line, RecordScratch& scratch) {
  if (entry == nullptr) entry = sheet_->findText(selectorText);
  // A text seen before converts to the same name again: it makes no record, and it is told as
  // the first one was.
  std::uint8_t& mark = markOf(selectorText, entry);
  if (mark != kTextUnseen) {
    reportRepeat(mark, selectorText, line);
    return;
  }
  mark = kTextSeen;
  ++textsMet_;
  const RecordName name = recordName(selectorText);
  // A name too long for the 16-bit size field would make a record the host misreads.
  if (name.bytes > kMaxNameBytes) {
    mark = kTextTooLong;
    tell(DiagnosticKind::SelectorTooLong, selectorText, line);
    return;
  }
  if (!keepNewName(name, selectorText, line)) return;
  writeRecord(name, selectorText, entry, line, scratch);
}

// Every selector of the sheet's rules has its text's entry in the sheet, which keeps the mark
// of what this call found for the text; a text no rule holds has its mark in texts_.
std::uint8_t& Importer::markOf(std::string_view selectorText, Stylesheet::Entry* entry) {
  return entry != nullptr ? Stylesheet::callerMark(*entry)
                          : texts_.insert(selectorText).first->mark;
}

Importer::RecordName Importer::recordName(std::string_view selectorText) {
  // exact: the name is the text's bytes widened one by one, so no other text has it.
  const bool exact = asciiWidensItself_ && widensItself(selectorText);
  // While every name so far is exact, an exact name is widened straight into its record.
  if (exact && exactNames_.active) {
    return {{}, (selectorText.size() + 1) * sizeof(char16_t), true};
  }
  const std::u16string_view units = convertName(selectorText, exact);
  return {units, units.size() * sizeof(char16_t), false};
}

// Distinct texts that each widen byte for byte give distinct names, and every text comes here
// once: while all names are such, none can repeat and the texts alone are kept. The first name
// made otherwise may equal any earlier one, so the table of names is made then.
bool Importer::keepNewName(const RecordName& name, std::string_view selectorText,
                           std::uint32_t line) {
  if (name.direct) {
    exactNames_.texts.push_back(selectorText);
    return true;
  }
  if (exactNames_.active) indexExactNames();
  const std::uint64_t nameHash = decltype(names_)::hashOf(name.units);
  if (names_.find(name.units, nameHash) != nullptr) {
    tell(DiagnosticKind::DuplicateSelector, selectorText, line);
    return false;
  }
  keepName(name.units, nameHash);
  return true;
}

void Importer::writeRecord(const RecordName& name, std::string_view selectorText,
                           const Stylesheet::Entry* entry, std::uint32_t line,
                           RecordScratch& scratch) {
  const auto nameBytes = static_cast<std::uint32_t>(name.bytes);
  startRecord(static_cast<std::uint16_t>(nameBytes));
  if (name.direct) {
    widen(selectorText, extend(nameBytes));
  } else {
    append(name.units.data(), nameBytes);
  }
  if (diagnostics_ != nullptr) {
    recordEntry_ = entry;
    recordLine_ = line;
    mapRecord(*sheet_, entry, *this, scratch, this);
  } else {
    mapRecord(*sheet_, entry, *this, scratch);
  }
  // The head now counts the attribute blocks in its record length as well.
  copyHead(buffer_ + recordStart_, &head_);
}

void Importer::keepName(std::u16string_view name, std::uint64_t hash) {
  const std::size_t nameBytes = name.size() * sizeof(char16_t);
  auto* kept = static_cast<char16_t*>(arena_.allocateBytes(nameBytes + 1, alignof(char16_t)));
  if (nameBytes != 0) std::memcpy(kept, name.data(), nameBytes);
  names_.insertHashed(std::u16string_view(kept, name.size()), hash);
}

void Importer::indexExactNames() {
  exactNames_.active = false;
  names_.reserve(std::max(sheet_->textCount(), exactNames_.texts.size() + 1));
  for (const std::string_view text : exactNames_.texts) {
    const std::size_t units = text.size() + 1;
    auto* kept =
        static_cast<char16_t*>(arena_.allocateBytes(units * sizeof(char16_t), alignof(char16_t)));
    widen(text, kept);
    const std::u16string_view name(kept, units);
    names_.insertHashed(name, decltype(names_)::hashOf(name));
  }
  exactNames_.texts.clear();
  exactNames_.texts.shrink_to_fit();
}

void Importer::reportRepeat(std::uint8_t mark, std::string_view selectorText, std::uint32_t line) {
  tell(mark == kTextTooLong ? DiagnosticKind::SelectorTooLong : DiagnosticKind::DuplicateSelector,
       selectorText, line);
}

void Importer::tell(DiagnosticKind kind, std::string_view selectorText, std::uint32_t line) {
  if (diagnostics_ != nullptr) diagnostics_->report(Diagnostic{kind, line, selectorText, {}});
}

// The value is the merged one, so it comes from the last declaration of the property among
// the rules of the record's selector text, which the sheet's entry lists in order.
void Importer::colorUnread(std::int16_t property, std::string_view value) {
  if (recordEntry_ != nullptr) {
    for (auto rule = recordEntry_->rules.rbegin(); rule != recordEntry_->rules.rend(); ++rule) {
      const auto& declarations = (*rule)->declarations();
      for (std::size_t k = declarations.size(); k-- > 0;) {
        const Declaration* declaration = declarations[k].get();
        if (declaration == nullptr || declaration->property() != property) continue;
        if (!toldUnread_.insert(declaration).second) return;
        const std::optional<std::uint32_t> line = declarationLine(declaration);
        diagnostics_->report(Diagnostic{DiagnosticKind::UnreadColor, line.value_or(recordLine_),
                                        propertyName(property), value});
        return;
      }
    }
  }
  diagnostics_->report(
      Diagnostic{DiagnosticKind::UnreadColor, recordLine_, propertyName(property), value});
}

void Importer::startRecord(std::uint16_t nameSize) {
  ++header_.recordCount;
  recordStart_ = used_;
  currentLength_ = 0;

  // The two colours are the host's "not set" values, not set attributes: no flag bits.
  clearHead(&head_);
  head_.backColor = kBackColorNotSet;
  head_.textColor = kTextColorNotSet;
  head_.nameSize = nameSize;
  // Room for the head, which is written over the record once it is complete.
  extend(kRecordHeadBytes);
}

void Importer::append(const void* bytes, std::uint32_t length) {
  unsigned char* to = extend(length);
  const auto* from = static_cast<const unsigned char*>(bytes);
  std::memcpy(to, from, length);
}

unsigned char* Importer::extend(std::uint32_t length) {
  if (static_cast<std::uint64_t>(used_) + length > capacity_) makeRoom(length);
  unsigned char* at = buffer_ + used_;
  head_.length += length;
  currentLength_ += length;
  used_ += length;
  return at;
}

void Importer::makeRoom(std::uint32_t length) {
  if (writingInPlace_) {
    growInPlace(static_cast<std::uint64_t>(used_) + length);
  } else if (recordStart_ != 0) {
    startWritingInPlace(length);
  } else {
    // Only a first record larger than the buffer gets here; the buffer grows to exactly its
    // size.
    if (length > UINT32_MAX - used_) fail(Result::MemoryFailure);
    const std::uint32_t size = used_ + length;
    auto* grown = static_cast<unsigned char*>(arena_.allocateBytes(size));
    std::memcpy(grown, buffer_, used_);
    buffer_ = grown;
    capacity_ = size;
  }
}

// The staged records go into a block made to measure; the record being built, and every
// record after it, is written straight into the block, which stays locked while it fills.
void Importer::startWritingInPlace(std::uint32_t length) {
  flush(false);
  lockOutput();
  writingInPlace_ = true;
  const std::uint32_t staged = currentLength_;
  const unsigned char* const stagedBytes = buffer_ + recordStart_;
  buffer_ = outputData_;
  used_ = header_.totalSize;
  recordStart_ = used_;
  capacity_ = used_;
  // The texts that made the complete records tell what the others will take, so the block is
  // made about the table's final size at once, not doubled from one batch on.
  const std::uint64_t needed = static_cast<std::uint64_t>(used_) + staged + length;
  const std::uint64_t textsLeft =
      sheet_->textCount() > textsMet_ - 1 ? sheet_->textCount() - (textsMet_ - 1) : 1;
  growInPlace(std::max(needed, outputEstimate(header_.totalSize, textsMet_ - 1, textsLeft)));
  std::memcpy(buffer_ + used_, stagedBytes, staged);
  used_ += staged;
}

std::uint64_t Importer::outputEstimate(std::uint64_t written, std::uint64_t textsDone,
                                       std::uint64_t textsLeft) {
  const std::uint64_t recordBytes = written > kImportHeaderBytes ? written - kImportHeaderBytes : 0;
  // The bytes a text made on average, rounded up, and an eighth more for what varies.
  const std::uint64_t perText = textsDone != 0 ? (recordBytes + textsDone - 1) / textsDone : 0;
  const std::uint64_t projected = written + textsLeft * (perText + perText / 8);
  // Every text that makes a record makes at least its head, so the room stays within twice
  // the final size, as doubling would leave it, even when the first records were the largest.
  const std::uint64_t smallest = written + textsLeft * kRecordHeadBytes;
  return std::min({projected, 2 * smallest, std::uint64_t{UINT32_MAX}});
}

void Importer::growInPlace(std::uint64_t size) {
  // The header's 32-bit total size bounds the block.
  if (size > UINT32_MAX) fail(Result::MemoryFailure);
  unlockOutput();
  reserveOutput(static_cast<std::size_t>(size));
  lockOutput();
  buffer_ = outputData_;
  capacity_ = outputRoom_ > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(outputRoom_);
}

void Importer::lockOutput() {
  outputData_ = static_cast<unsigned char*>(GlobalLock(output_.get()));
  if (outputData_ == nullptr) fail(Result::MemoryFailure);
  outputLocked_ = true;
}

void Importer::unlockOutput() {
  if (!outputLocked_) return;
  GlobalUnlock(output_.get());
  outputLocked_ = false;
  outputData_ = nullptr;
}

void Importer::flush(bool everything) {
  const std::uint32_t amount = everything ? used_ : used_ - currentLength_;
  if (amount == 0) return;
  // The header's 32-bit total size bounds the block.
  if (amount > UINT32_MAX - header_.totalSize) fail(Result::MemoryFailure);
  const std::uint32_t size = header_.totalSize + amount;

  reserveOutput(size);
  {
    BlockLock lock(output_.get());
    std::memcpy(lock.data() + header_.totalSize, buffer_, amount);
  }
  header_.totalSize = size;
}

void Importer::reserveOutput(std::size_t size) {
  if (output_ && size <= outputRoom_) return;
  // The first block is made to measure, so a table of one batch is never grown or cut.
  resizeOutput(output_ ? std::max(size, 2 * outputRoom_) : size);
}

void Importer::resizeOutput(std::size_t size) {
  if (output_) {
    // Growing leaves the new room as it is: every byte the host gets is written, and room
    // never touched costs the process no memory.
    const UINT flags = size > outputRoom_ ? GMEM_MOVEABLE : kBlockFlags;
    HGLOBAL resized = GlobalReAlloc(output_.get(), size, flags);
    if (resized == nullptr) fail(Result::MemoryFailure);
    if (resized != output_.get()) {
      static_cast<void>(output_.release());  // the old handle is gone with the move
      output_.reset(resized);
    }
  } else {
    // Made to measure for what is written into it next, and the header last. No byte of it
    // reaches the host unwritten, but the block the import makes is a movable, zero-initialised
    // one.
    HGLOBAL block = GlobalAlloc(kBlockFlags, size);
    if (block == nullptr) fail(Result::MemoryFailure);
    output_.reset(block);
  }
  outputRoom_ = size;
}

void Importer::finish() {
  if (writingInPlace_) {
    header_.totalSize = used_;
    unlockOutput();
  } else if (header_.recordCount > 0) {
    flush(true);
  }
  if (!output_) {
    resizeOutput(kImportHeaderBytes);
  } else if (outputRoom_ != header_.totalSize) {
    // The host sees the block's size: it holds the table and nothing after it.
    resizeOutput(header_.totalSize);
  }
  {
    BlockLock lock(output_.get());
    std::memcpy(lock.data(), &header_, kImportHeaderBytes);
  }
  // The host's variable is written last and only now; the block is the host's from here on.
  void* handle = output_.get();
  std::memcpy(outHandle_, &handle, sizeof handle);
  static_cast<void>(output_.release());
}

}  // namespace kqcss
