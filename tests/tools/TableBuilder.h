// Hand-made style records, import blocks and document blocks for the tool's tests. They write
// the host's documented offsets as numbers, not through host/Layouts.h: the tool reads the
// bytes through the filter's own layout, and these bytes are what holds both to the host's.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kqcss/Bytes.h"

namespace kqcss::tool::testing {

inline constexpr std::size_t kHeadBytes = 274;

// One style record: a 274-byte head, the name and the attribute blocks.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::u16string name, std::uint16_t kind = 1) : name_(std::move(name)) {
    set<std::uint16_t>(4, kind);
    set<std::uint32_t>(142, 0x40000000);
    set<std::uint32_t>(146, 0x50000000);
  }

  template <typename T>
  RecordBuilder& set(std::size_t offset, T value) {
    std::memcpy(head_.data() + offset, &value, sizeof value);
    return *this;
  }
  RecordBuilder& attributes(std::uint32_t flags) { return orAt(248, flags); }
  RecordBuilder& paragraph(std::uint32_t flags) { return orAt(252, flags); }
  RecordBuilder& parent(std::int16_t position) { return set<std::int16_t>(8, position); }

  // A block with a 32-bit payload (form 3), an 8-bit one (form 17) or none (form 0).
  RecordBuilder& block(std::uint32_t kind, std::uint32_t value, std::uint32_t form,
                       std::optional<std::int32_t> payload = std::nullopt) {
    ByteVector bytes;
    std::uint32_t payloadBytes = 0;
    if (payload) payloadBytes = form == 17 ? 1 : 4;
    appendLe<std::uint32_t>(bytes, 16 + payloadBytes);
    appendLe<std::uint32_t>(bytes, kind);
    appendLe<std::uint32_t>(bytes, value);
    appendLe<std::uint32_t>(bytes, form);
    if (payload && form == 17) bytes.push_back(static_cast<std::uint8_t>(*payload));
    if (payload && form != 17) appendLe<std::int32_t>(bytes, *payload);
    blocks_.push_back(bytes);
    return *this;
  }
  // Any bytes as a block, its size field included.
  RecordBuilder& rawBlock(ByteVector bytes) {
    blocks_.push_back(std::move(bytes));
    return *this;
  }
  // Overrides the name size the builder would give (2 per unit plus the terminator).
  RecordBuilder& nameSize(std::uint16_t bytes) {
    nameSize_ = bytes;
    return *this;
  }

  ByteVector bytes() const {
    ByteVector record = head_;
    for (char16_t unit : name_) appendLe<char16_t>(record, unit);
    appendLe<char16_t>(record, 0);
    std::uint16_t size = nameSize_.value_or(static_cast<std::uint16_t>(2 * (name_.size() + 1)));
    storeLe<std::uint16_t>(record, 246, size);
    for (const ByteVector& block : blocks_) record.insert(record.end(), block.begin(), block.end());
    storeLe<std::uint32_t>(record, 0, static_cast<std::uint32_t>(record.size()));
    return record;
  }

 private:
  RecordBuilder& orAt(std::size_t offset, std::uint32_t flags) {
    std::uint32_t value;
    std::memcpy(&value, head_.data() + offset, 4);
    return set<std::uint32_t>(offset, value | flags);
  }

  ByteVector head_ = ByteVector(kHeadBytes, 0);
  std::u16string name_;
  std::vector<ByteVector> blocks_;
  std::optional<std::uint16_t> nameSize_;
};

// {total size, 12, count} and the records.
inline ByteVector importBlock(const std::vector<ByteVector>& records) {
  ByteVector block(12, 0);
  for (const ByteVector& record : records) block.insert(block.end(), record.begin(), record.end());
  storeLe<std::uint32_t>(block, 0, static_cast<std::uint32_t>(block.size()));
  storeLe<std::uint32_t>(block, 4, 12);
  storeLe<std::uint32_t>(block, 8, static_cast<std::uint32_t>(records.size()));
  return block;
}

// A document block the way a host may lay it out: chunks (or entries) of any size before the
// style table section, and a table head whose three sizes add up to its length.
struct DocumentBuilder {
  std::uint16_t version = 2000;
  std::vector<std::pair<std::uint16_t, std::uint32_t>> chunks = {{0, 0}};  // {L, N}
  std::vector<std::uint32_t> entries;  // the dword at each entry's offset 22; used when not empty
  std::uint32_t sectionLength = 0;     // 0: the true length
  std::uint16_t headSizes[3] = {34, 0, 0};
  std::vector<ByteVector> records;

  ByteVector bytes() const {
    ByteVector doc(14, 0);
    storeLe<std::uint16_t>(doc, 0, version);
    storeLe<std::uint16_t>(doc, 2, static_cast<std::uint16_t>(chunks.size()));
    storeLe<std::uint32_t>(doc, 4, 14);
    if (entries.empty()) {
      for (auto [units, length] : chunks) {
        appendLe<std::uint32_t>(doc, 0x00020000u | units);
        for (unsigned i = 0; i <= units; ++i) appendLe<std::uint16_t>(doc, 0x5A5A);
        appendLe<std::uint32_t>(doc, length);
        doc.insert(doc.end(), length, 0xA5);
      }
    } else {
      storeLe<std::uint16_t>(doc, 8, static_cast<std::uint16_t>(entries.size()));
      storeLe<std::uint32_t>(doc, 10, 14);
      for (std::uint32_t extra : entries) {
        std::size_t at = doc.size();
        doc.resize(at + 36 + extra, 0xC3);
        storeLe<std::uint32_t>(doc, at + 22, extra);
      }
    }
    std::size_t section = doc.size();
    std::size_t headBytes = std::size_t{headSizes[0]} + headSizes[1] + headSizes[2];
    doc.resize(section + 8 + std::max<std::size_t>(headBytes, 34), 0);
    storeLe<std::uint16_t>(doc, section + 8, headSizes[0]);
    storeLe<std::uint16_t>(doc, section + 8 + 28, headSizes[1]);
    storeLe<std::uint16_t>(doc, section + 8 + 30, headSizes[2]);
    storeLe<std::uint16_t>(doc, section + 8 + 32, static_cast<std::uint16_t>(records.size()));
    doc.resize(section + 8 + headBytes);
    for (const ByteVector& record : records) doc.insert(doc.end(), record.begin(), record.end());
    storeLe<std::uint32_t>(doc, section + 4,
                           sectionLength != 0 ? sectionLength
                                              : static_cast<std::uint32_t>(doc.size() - section));
    return doc;
  }
};

}  // namespace kqcss::tool::testing
