// Document blocks for the export tests: header, chunks or entries, the style table section,
// its head and records, each with defaults so a case states only what matters to it.
#include "support/DocumentBuilder.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace kqcss::test {
namespace {

// The count at 32 is two bytes wide, so a head needs 34 bytes to hold all four fields.
constexpr std::size_t kTableHeadFieldsBytes = 34;  // sizes at 0, 28, 30; the count at 32
constexpr std::uint32_t kSmallestTableSection = 49;

// Copies by memcpy because the offsets need not be aligned for T. It does not grow the vector: at
// + sizeof value must already lie inside it.
template <typename T>
void put(std::vector<std::uint8_t>& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

// Callers name T explicitly, since its size decides how many bytes are added.
template <typename T>
void append(std::vector<std::uint8_t>& out, T value) {
  out.resize(out.size() + sizeof value);
  put(out, out.size() - sizeof value, value);
}

}  // namespace

TestRecord TestRecord::ofKind(std::uint16_t kind, std::u16string_view name) {
  TestRecord r;
  r.head.kind = kind;
  r.head.textColor = kTextColorNotSet;
  r.head.backColor = kBackColorNotSet;
  r.head.listType = listtype::kNone;
  r.name = std::u16string(name);
  return r;
}

TestRecord TestRecord::paragraph(std::u16string_view name) { return ofKind(kKindParagraph, name); }

TestRecord TestRecord::character(std::u16string_view name) { return ofKind(kKindCharacter, name); }

// Both name fields are cleared first, so a second call with a shorter name leaves no tail of the
// longer one. A name of 32 bytes or more is cut to 32 and fills faceName without a terminating
// zero.
TestRecord& TestRecord::face(std::string_view name) {
  auto* bytes = reinterpret_cast<unsigned char*>(&head);
  std::memset(bytes + offsetof(StyleRecordHead, faceName), 0, 32);
  std::memset(bytes + offsetof(StyleRecordHead, wideFaceName), 0, 64);
  std::memcpy(bytes + offsetof(StyleRecordHead, faceName), name.data(),
              std::min<std::size_t>(name.size(), 32));
  // Latin-1 widened unit by unit: enough for the ASCII names the tests use.
  for (std::size_t i = 0; i < name.size() && i < 32; ++i) {
    storeAt<std::uint16_t>(bytes, offsetof(StyleRecordHead, wideFaceName) + 2 * i,
                           static_cast<unsigned char>(name[i]));
  }
  head.attrFlags = head.attrFlags | attr::kFaceName;
  return *this;
}

TestRecord& TestRecord::parent(std::int16_t number) {
  head.parent = number;
  return *this;
}

std::vector<std::uint8_t> TestRecord::bytes() const {
  // Counts the terminating zero unit: a name of two units takes 6 bytes. The zero itself needs no
  // write, as the buffer starts out zeroed.
  std::size_t nameBytes = 2 * (name.size() + 1);
  std::vector<std::uint8_t> out(kRecordHeadBytes + nameBytes + blocks.size(), 0);
  // Works on a copy, so the record is unchanged and can be written again.
  StyleRecordHead h = head;
  // A value set by the test replaces only the number in the field; the buffer is still laid out by
  // the real sizes. That is how a case gets a record whose stated sizes disagree with its bytes.
  h.nameSize = nameSize.value_or(static_cast<std::uint16_t>(nameBytes));
  h.length = length.value_or(static_cast<std::uint32_t>(out.size()));
  std::memcpy(out.data(), &h, sizeof h);
  for (std::size_t i = 0; i < name.size(); ++i) {
    put<std::uint16_t>(out, kRecordHeadBytes + 2 * i, name[i]);
  }
  if (!blocks.empty()) {
    std::memcpy(out.data() + kRecordHeadBytes + nameBytes, blocks.data(), blocks.size());
  }
  return out;
}

DocumentBuilder& DocumentBuilder::version(std::uint16_t value) {
  version_ = value;
  return *this;
}

// Changes only the count written in the header, not the chunks themselves. The other field setters
// work in the same way, and a field left alone is computed in bytes().
DocumentBuilder& DocumentBuilder::chunkCountField(std::uint16_t value) {
  chunkCount_ = value;
  return *this;
}

DocumentBuilder& DocumentBuilder::firstChunkField(std::uint32_t value) {
  firstChunk_ = value;
  return *this;
}

DocumentBuilder& DocumentBuilder::entryCountField(std::uint16_t value) {
  entryCount_ = value;
  return *this;
}

// The extra zero bytes push the chunks and everything after them back, and the computed offsets in
// the header follow.
DocumentBuilder& DocumentBuilder::gapAfterHeader(std::size_t bytes) {
  gap_ = bytes;
  return *this;
}

DocumentBuilder& DocumentBuilder::addChunk(std::size_t units, std::uint32_t dataBytes,
                                           std::uint16_t tagHigh) {
  // The tag keeps units - 1 in its low 16 bits, so 0x10000 units are stored as 0xFFFF, and zero
  // units could not be expressed.
  assert(units >= 1 && units <= 0x10000);
  std::vector<std::uint8_t> chunk;
  append<std::uint32_t>(chunk,
                        std::uint32_t{tagHigh} << 16 | static_cast<std::uint32_t>(units - 1));
  for (std::size_t i = 0; i < units; ++i) append<std::uint16_t>(chunk, 0xC0DE);
  append<std::uint32_t>(chunk, dataBytes);
  chunk.resize(chunk.size() + dataBytes, 0xA5);
  chunks_.push_back(std::move(chunk));
  return *this;
}

DocumentBuilder& DocumentBuilder::addEntry(std::uint32_t extraBytes) {
  // An entry is 36 fixed bytes and then the extra ones, whose number stands at offset 22. The
  // filler is not zero, so bytes read from the wrong place do not look like empty fields.
  std::vector<std::uint8_t> entry(36 + extraBytes, 0x5A);
  put<std::uint32_t>(entry, 22, extraBytes);
  entries_.push_back(std::move(entry));
  return *this;
}

DocumentBuilder& DocumentBuilder::sectionLength(std::uint32_t value) {
  sectionLength_ = value;
  return *this;
}

DocumentBuilder& DocumentBuilder::headSizes(std::uint16_t at0, std::uint16_t at28,
                                            std::uint16_t at30) {
  // bytes() writes up to offset 33 of the head, so a smaller total would put those fields outside
  // the space reserved for it.
  assert(std::size_t{at0} + at28 + at30 >= kTableHeadFieldsBytes);
  headSizes_[0] = at0;
  headSizes_[1] = at28;
  headSizes_[2] = at30;
  return *this;
}

DocumentBuilder& DocumentBuilder::recordCountField(std::uint16_t value) {
  recordCount_ = value;
  return *this;
}

DocumentBuilder& DocumentBuilder::add(const TestRecord& record) {
  // The record is turned into bytes at once; changes made to it after this call have no effect
  // here.
  records_.push_back(record.bytes());
  return *this;
}

DocumentBuilder& DocumentBuilder::addRaw(std::vector<std::uint8_t> recordBytes) {
  records_.push_back(std::move(recordBytes));
  return *this;
}

// Lays the parts out in order: header, gap, chunks, entries, section and records. Offsets are
// taken from the growing buffer's size, so header fields are filled in only once the parts they
// point to are placed.
std::vector<std::uint8_t> DocumentBuilder::bytes(DocumentLayout* layout) const {
  DocumentLayout where;
  std::vector<std::uint8_t> out(kDocumentHeaderBytes + gap_, 0);

  std::vector<std::vector<std::uint8_t>> chunks = chunks_;
  // Only a builder with neither chunks nor entries gets the default chunk, which takes 4 + 4 + 4 +
  // 6 = 18 bytes. With entries alone no chunk is added, though the count field still says 1.
  if (chunks.empty() && entries_.empty()) {
    DocumentBuilder small;
    small.addChunk(2, 6);
    chunks = small.chunks_;
  }
  std::size_t firstChunk = out.size();
  for (const auto& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  std::size_t firstEntry = out.size();
  for (const auto& entry : entries_) out.insert(out.end(), entry.begin(), entry.end());
  where.walkStart = entries_.empty() ? firstChunk : firstEntry;

  put<std::uint16_t>(out, 0, version_);
  put<std::uint16_t>(
      out, 2,
      chunkCount_.value_or(static_cast<std::uint16_t>(std::max<std::size_t>(chunks.size(), 1))));
  put<std::uint32_t>(out, 4, firstChunk_.value_or(static_cast<std::uint32_t>(firstChunk)));
  put<std::uint16_t>(out, 8, entryCount_.value_or(static_cast<std::uint16_t>(entries_.size())));
  put<std::uint32_t>(out, 10, static_cast<std::uint32_t>(firstEntry));

  std::size_t headBytes = std::size_t{headSizes_[0]} + headSizes_[1] + headSizes_[2];
  std::size_t recordBytes = 0;
  for (const auto& r : records_) recordBytes += r.size();

  where.section = out.size();
  where.tableHead = where.section + 8;
  std::size_t sectionBytes = 8 + headBytes + recordBytes;
  out.resize(where.tableHead + headBytes, 0);
  // The stated length is at least 49, but no bytes are added to reach it: a 34-byte head without
  // records takes 8 + 34 = 42 bytes. The section's first four bytes stay zero.
  put<std::uint32_t>(out, where.section + 4,
                     sectionLength_.value_or(std::max(kSmallestTableSection,
                                                      static_cast<std::uint32_t>(sectionBytes))));
  put<std::uint16_t>(out, where.tableHead + 0, headSizes_[0]);
  put<std::uint16_t>(out, where.tableHead + 28, headSizes_[1]);
  put<std::uint16_t>(out, where.tableHead + 30, headSizes_[2]);
  put<std::uint16_t>(out, where.tableHead + 32,
                     recordCount_.value_or(static_cast<std::uint16_t>(records_.size())));

  // Each position is noted before the record goes in, so it is the offset of the record's first
  // byte in the whole block.
  for (const auto& r : records_) {
    where.records.push_back(out.size());
    out.insert(out.end(), r.begin(), r.end());
  }
  where.size = out.size();
  if (layout != nullptr) *layout = where;
  return out;
}

ScopedGlobal::~ScopedGlobal() {
  if (handle_ != nullptr) GlobalFree(handle_);
}

ScopedGlobal& ScopedGlobal::operator=(ScopedGlobal&& other) noexcept {
  // Without this check, moving an object onto itself would free its block and then keep the dead
  // handle.
  if (this != &other) {
    if (handle_ != nullptr) GlobalFree(handle_);
    handle_ = other.release();
  }
  return *this;
}

ScopedGlobal ScopedGlobal::holding(const std::vector<std::uint8_t>& bytes) {
  // At least one byte is asked for, because a moveable block of size zero is created as discarded
  // and has no memory to lock.
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, std::max<std::size_t>(bytes.size(), 1));
  if (handle == nullptr) throw std::runtime_error("GlobalAlloc failed in a test");
  void* p = GlobalLock(handle);
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(handle);
  return ScopedGlobal(handle);
}

// After this the caller owns the handle and must free it or pass it on; the destructor finds null
// and does nothing.
HGLOBAL ScopedGlobal::release() {
  HGLOBAL handle = handle_;
  handle_ = nullptr;
  return handle;
}

std::vector<std::uint8_t> ScopedGlobal::contents() const {
  if (handle_ == nullptr) return {};
  // GlobalSize may report more than was asked for, so the result can have extra bytes after those
  // given to holding().
  std::size_t size = GlobalSize(handle_);
  std::vector<std::uint8_t> out(size);
  const void* p = GlobalLock(handle_);
  if (p != nullptr && size != 0) std::memcpy(out.data(), p, size);
  GlobalUnlock(handle_);
  return out;
}

}  // namespace kqcss::test
