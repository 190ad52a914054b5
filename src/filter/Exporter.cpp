// The Exporter: document checks, the walk to the style table, the text buffer and its output.
#include "filter/Exporter.h"

#include <algorithm>
#include <cstring>

#include "export/ParentStyles.h"
#include "export/StyleConversion.h"
#include "export/StyleNames.h"
#include "host/Result.h"
#include "platform/Platform.h"
#include "reader/Vocabulary.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

constexpr std::uint32_t kHostBlockBytes = 514;
constexpr std::uint32_t kOutHandleBytes = 8;
constexpr std::uint32_t kOutCountBytes = 4;
constexpr std::uint32_t kRecordLengthAt = offsetof(StyleRecordHead, length);
constexpr std::uint32_t kRecordKindAt = offsetof(StyleRecordHead, kind);
constexpr std::uint32_t kRecordNameSizeAt = offsetof(StyleRecordHead, nameSize);
constexpr std::uint16_t kEmptyNameBytes = 2;  // a name of nothing but its zero unit
constexpr std::uint16_t kNormalNameMinBytes = 9;
constexpr std::u16string_view kNormalName = u"[NORMAL]";
// The output block doubles up to this size, then grows by projection.
constexpr std::uint64_t kProjectFrom = std::uint64_t{64} << 10;
// The most a projection counts for each style still to be written; rules of a few hundred
// bytes are usual.
constexpr std::uint64_t kProjectedRuleBytesAtMost = 1024;

// Reads the document block strictly within its size: the host's offsets and lengths are
// never trusted, and one that points outside the block makes the document bad input.
class BlockReader {
 public:
  BlockReader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  // Fails unless the `length` bytes at `offset` lie inside the block.
  void need(std::uint64_t offset, std::uint64_t length) const {
    if (offset > size_ || length > size_ - offset) fail(Result::BadInput);
  }
  // A value or a layout of the host, read whole.
  template <typename T>
  T load(std::uint64_t offset) const {
    need(offset, sizeof(T));
    return loadAt<T>(bytes_, static_cast<std::size_t>(offset));
  }
  std::uint16_t u16(std::uint64_t offset) const { return load<std::uint16_t>(offset); }
  std::uint32_t u32(std::uint64_t offset) const { return load<std::uint32_t>(offset); }

 private:
  const unsigned char* bytes_;
  std::uint64_t size_;
};

bool isNormalName(std::u16string_view name) { return equalsIgnoringAsciiCase(name, kNormalName); }

}  // namespace

Exporter::Exporter(void* document, void* file, void** outHandle, const void* hostBlock,
                   std::int32_t* outCount)
    : document_(document),
      file_(file),
      outHandle_(outHandle),
      hostBlock_(hostBlock),
      outCount_(outCount) {}

Exporter::~Exporter() {
  if (outputBlock_ != nullptr) GlobalFree(outputBlock_);
  if (documentBytes_ != nullptr) GlobalUnlock(document_);
}

bool Exporter::memoryMode() const { return file_ == INVALID_HANDLE_VALUE; }

void Exporter::run() {
  checkDocument();
  prepareOutput();
  StyleTable table = findStyleTable();
  visitRecords(table);
  writeRules(table);
  rulesWritten_ = true;
  flush();
  handOver();
}

void Exporter::checkDocument() {
  if (document_ == nullptr) fail(Result::BadInput);
  documentSize_ = GlobalSize(document_);
  if (documentSize_ <= kDocumentHeaderBytes) fail(Result::BadInput);
  void* locked = GlobalLock(document_);
  if (locked == nullptr) fail(Result::BadInput);
  documentBytes_ = static_cast<const unsigned char*>(locked);
  std::memcpy(&header_, documentBytes_, kDocumentHeaderBytes);

  std::uint32_t version = header_.version;
  if (version < kLowestVersion || version > kHighestVersion || header_.chunkCount == 0 ||
      header_.firstChunk < kDocumentHeaderBytes) {
    fail(version > kHighestVersion ? Result::NewerData : Result::BadInput);
  }
}

void Exporter::prepareOutput() {
  // The host block is only probed: a host that passes an unreadable one is treated as
  // passing none.
  if (hostBlock_ != nullptr && IsBadReadPtr(hostBlock_, kHostBlockBytes)) hostBlock_ = nullptr;

  if (!memoryMode()) {
    // The text replaces whatever follows the file's current position.
    if (!SetEndOfFile(file_)) fail(Result::OutputFailure);
    return;
  }
  if (outHandle_ != nullptr && IsBadWritePtr(outHandle_, kOutHandleBytes)) outHandle_ = nullptr;
  if (outHandle_ == nullptr) fail(Result::OutputFailure);
  outputBlock_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
  if (outputBlock_ == nullptr) fail(Result::MemoryFailure);
  capacity_ = 1;
}

StyleTable Exporter::findStyleTable() const {
  BlockReader reader(documentBytes_, documentSize_);
  std::uint64_t at = 0;
  if (header_.entryCount != 0) {
    at = header_.firstEntry;
    for (std::uint32_t i = 0; i < header_.entryCount; ++i) {
      std::uint64_t entryBytes = kEntryBytes + std::uint64_t{reader.u32(at + kEntryExtraAt)};
      reader.need(at, entryBytes);
      at += entryBytes;
    }
  } else {
    at = header_.firstChunk;
    for (std::uint32_t i = 0; i < header_.chunkCount; ++i) {
      std::uint32_t tag = reader.u32(at);
      if (!isChunkTag(tag)) fail(Result::BadInput);
      std::uint64_t lengthAt = at + chunkLengthAt(tag);
      std::uint32_t dataBytes = reader.u32(lengthAt);
      reader.need(lengthAt + kChunkLengthBytes, dataBytes);
      at = lengthAt + kChunkLengthBytes + dataBytes;
    }
  }

  std::vector<std::size_t> offsets;
  if (reader.load<TableSectionHead>(at).length <= kLongestEmptySection) {
    return StyleTable(documentBytes_, std::move(offsets));
  }
  std::uint64_t headAt = at + kSectionHeadBytes;
  const auto head = reader.load<TableHead>(headAt);
  std::uint16_t count = head.recordCount;
  if (count == 0) return StyleTable(documentBytes_, std::move(offsets));

  std::uint64_t record =
      headAt + std::uint64_t{head.firstSize} + head.secondSize + head.thirdSize;
  offsets.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    reader.need(record, kRecordHeadBytes);
    std::uint32_t length = reader.u32(record + kRecordLengthAt);
    std::uint16_t nameSize = reader.u16(record + kRecordNameSizeAt);
    // A record holds at least its head and its name, which also keeps the walk moving.
    if (length < std::uint64_t{kRecordHeadBytes} + nameSize) fail(Result::BadInput);
    reader.need(record, length);
    offsets.push_back(static_cast<std::size_t>(record));
    record += length;
  }
  return StyleTable(documentBytes_, std::move(offsets));
}

void Exporter::visitRecords(const StyleTable& table) {
  bool normalMet = false;
  SelectorTexts texts;
  // The positions some later style names as its parent: only their reduced copies are kept
  // while the rules are written.
  std::vector<bool> parents(table.count(), false);
  rules_.reserve(table.count());
  for (std::size_t position = 1; position <= table.count(); ++position) {
    const unsigned char* record = table.recordAt(position);
    auto nameSize = loadAt<std::uint16_t>(record, kRecordNameSizeAt);
    auto kind = loadAt<std::uint16_t>(record, kRecordKindAt);
    if (nameSize <= kEmptyNameBytes || (kind != kKindParagraph && kind != kKindCharacter)) continue;

    StyleRecord copy(record, loadAt<std::uint32_t>(record, kRecordLengthAt));
    // "[NORMAL]" is the host's default style, not one of the sheet's; only the first is left out.
    if (!normalMet && nameSize >= kNormalNameMinBytes && isNormalName(copy.name())) {
      normalMet = true;
      continue;
    }
    std::int16_t parent = copy.head().parent;
    if (parent >= 1 && static_cast<std::size_t>(parent) < position) {
      parents[static_cast<std::size_t>(parent) - 1] = true;
    }
    std::string_view selector = texts.textOf(copy);
    rules_.push_back({static_cast<std::uint32_t>(position),
                      static_cast<std::uint32_t>(selector.size()), selectors_.size(),
                      SelectorTexts::isBody(copy)});
    selectors_ += selector;
  }
  visited_.reserve(table.count());
  visited_.limitTo(std::move(parents));
}

namespace {

// The vocabulary's name of a property, measured once; empty for an id without a name.
std::string_view nameOf(std::int16_t property) {
  static const auto kNames = [] {
    std::array<std::string_view, prop::kCount> names{};
    for (int id = 0; id < prop::kCount; ++id) {
      const char* name = propertyName(static_cast<std::int16_t>(id));
      if (name != nullptr) names[static_cast<std::size_t>(id)] = name;
    }
    return names;
  }();
  if (property >= 0 && property < prop::kCount) return kNames[static_cast<std::size_t>(property)];
  const char* name = propertyName(property);
  return name != nullptr ? name : "";
}

// Writes one style's rule as its declarations arrive: the head goes out just before the first
// one, so a style with nothing to declare writes no rule, not even its head, and a style may
// declare any number of values of any length. The sink sees the same pieces in the same order
// as if the rule were gathered first.
class StreamedRule final : public DeclarationSink {
 public:
  StreamedRule(TextSink& sink, std::string_view selector) : sink_(sink), selector_(selector) {}
  void declare(std::int16_t property, std::string_view value) override {
    if (!opened_) {
      writeRuleHead(sink_, selector_);
      opened_ = true;
    }
    writeDeclaration(sink_, property, nameOf(property), value);
  }
  // Closes the rule, if it was opened.
  void finish() {
    if (opened_) writeRuleEnd(sink_);
  }

 private:
  TextSink& sink_;
  std::string_view selector_;
  bool opened_ = false;
};

}  // namespace

void Exporter::writeRules(const StyleTable& table) {
  // Each style is reduced against its parent just before its rule is written, in table order,
  // so a parent at an earlier position is seen as already reduced and a later one as stored.
  rulesDone_ = 0;
  for (const PendingRule& rule : rules_) {
    ++rulesDone_;  // counted before its text, which may end with a flush
    const unsigned char* bytes = table.recordAt(rule.position);
    StyleRecord record(bytes, loadAt<std::uint32_t>(bytes, kRecordLengthAt));
    compareWithParent(record, rule.position, table, visited_);
    StreamedRule out(*this, std::string_view(selectors_).substr(rule.selectorAt, rule.selectorBytes));
    convertDeclarations(record, rule.isBody, out);
    out.finish();
  }
}

void Exporter::append(std::string_view piece) {
  while (!piece.empty()) {
    std::size_t room = kTextBufferBytes - fill_;
    if (piece.size() <= room) {
      std::memcpy(text_.data() + fill_, piece.data(), piece.size());
      fill_ += piece.size();
      return;
    }
    if (fill_ != 0) {
      flush();
      continue;
    }
    // Longer than the whole buffer: it goes out in buffer-sized parts, in order.
    std::memcpy(text_.data(), piece.data(), kTextBufferBytes);
    fill_ = kTextBufferBytes;
    piece.remove_prefix(kTextBufferBytes);
    flush();
  }
}

char* Exporter::reserve(std::size_t bytes) {
  // The same place append gives a piece: behind what waits when it fits, else at the start
  // once the waiting text is sent on.
  if (bytes > kTextBufferBytes) return nullptr;
  if (bytes > kTextBufferBytes - fill_) flush();
  return text_.data() + fill_;
}

void Exporter::flush() {
  if (fill_ == 0) return;
  if (!memoryMode()) {
    DWORD written = 0;
    if (!WriteFile(file_, text_.data(), static_cast<DWORD>(fill_), &written, nullptr) ||
        written != fill_) {
      fail(Result::OutputFailure);
    }
  } else {
    // The block grows by doubling, so each byte is copied a bounded number of times however
    // long the text; handOver cuts it to the text and one zero byte. The grown part is not
    // zeroed, which would touch every new page before the text does: each flush ends its text
    // with the zero byte itself, so the last one leaves the terminator.
    std::uint64_t bytes = total_ + fill_ + 1;
    if (bytes > capacity_) resizeOutput(grownCapacity(bytes));
    void* locked = GlobalLock(outputBlock_);
    if (locked == nullptr) fail(Result::MemoryFailure);
    char* end = static_cast<char*>(locked) + total_;
    std::memcpy(end, text_.data(), fill_);
    end[fill_] = '\0';
    GlobalUnlock(outputBlock_);
  }
  total_ += fill_;
  fill_ = 0;
}

std::uint64_t Exporter::grownCapacity(std::uint64_t bytes) const {
  // The last flush knows the whole text: the block takes exactly its size, which is also the
  // size the host receives.
  if (rulesWritten_) return bytes;
  // A short text grows by doubling. Past that the block takes the size the text so far
  // projects for all the styles, with a margin: on some heaps every move of a large block
  // copies it into fresh pages, so a long text should move once, not at every doubling. A
  // later step grows by at least a quarter, which still copies each byte a bounded number of
  // times, and a projection never asks for more than a generous room for each style still to
  // come, so a few long rules at the start cannot make it ask for far more than the text.
  if (capacity_ < kProjectFrom || rulesDone_ == 0 || rulesDone_ >= rules_.size()) {
    return std::max(bytes, 2 * capacity_);
  }
  std::uint64_t remaining = rules_.size() - rulesDone_;
  std::uint64_t projected = bytes * rules_.size() / rulesDone_;
  projected += projected / 16;
  projected = std::min(projected, bytes + remaining * kProjectedRuleBytesAtMost);
  return std::max({bytes, capacity_ + capacity_ / 4, projected});
}

void Exporter::resizeOutput(std::uint64_t bytes) {
  HGLOBAL resized = GlobalReAlloc(outputBlock_, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE);
  if (resized == nullptr) fail(Result::MemoryFailure);
  outputBlock_ = resized;
  capacity_ = bytes;
}

void Exporter::handOver() {
  if (memoryMode()) {
    // The host receives exactly the text and one zero byte.
    if (capacity_ != total_ + 1) resizeOutput(total_ + 1);
    *outHandle_ = outputBlock_;
    outputBlock_ = nullptr;  // the host's from now on
  }
  if (outCount_ != nullptr && !IsBadWritePtr(outCount_, kOutCountBytes)) {
    *outCount_ = static_cast<std::int32_t>(total_);
  }
}

}  // namespace kqcss
