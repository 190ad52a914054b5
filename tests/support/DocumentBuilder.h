// Document blocks for the export tests: header, chunks or entries, the style table section,
// its head and records, each with defaults so a case states only what matters to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Layouts.h"
#include "platform/Platform.h"

namespace kqcss::test {

// One style record: a head, a UTF-16 name and raw attribute blocks. The length and name size
// fields are computed unless set.
struct TestRecord {
  StyleRecordHead head{};
  std::u16string name;
  std::vector<std::uint8_t> blocks;
  std::optional<std::uint32_t> length;
  std::optional<std::uint16_t> nameSize;

  // A record as the host keeps a fresh style: colours not set, no list.
  static TestRecord paragraph(std::u16string_view name);
  static TestRecord character(std::u16string_view name);
  static TestRecord ofKind(std::uint16_t kind, std::u16string_view name);

  // Sets both face names (the ANSI one cut to 32 bytes) and the face-name flag.
  TestRecord& face(std::string_view name);
  TestRecord& parent(std::int16_t number);

  std::vector<std::uint8_t> bytes() const;
};

// Where the builder put things, as byte offsets into the document.
struct DocumentLayout {
  std::size_t walkStart = 0;  // the first chunk, or the first entry when entries are used
  std::size_t section = 0;
  std::size_t tableHead = 0;
  std::vector<std::size_t> records;
  std::size_t size = 0;
};

class DocumentBuilder {
 public:
  DocumentBuilder& version(std::uint16_t value);
  // Header fields written as given instead of as built.
  DocumentBuilder& chunkCountField(std::uint16_t value);
  DocumentBuilder& firstChunkField(std::uint32_t value);
  DocumentBuilder& entryCountField(std::uint16_t value);
  // Zero bytes between the header and the first chunk.
  DocumentBuilder& gapAfterHeader(std::size_t bytes);
  // A chunk: tag (high 16 bits tagHigh, low 16 bits units - 1), units 16-bit units, a 32-bit
  // length and that many data bytes. Without any chunk the document gets one small chunk.
  DocumentBuilder& addChunk(std::size_t units, std::uint32_t dataBytes, std::uint16_t tagHigh = 2);
  // An entry of 36 bytes plus extraBytes; with entries the export walks the entry list.
  DocumentBuilder& addEntry(std::uint32_t extraBytes);
  DocumentBuilder& sectionLength(std::uint32_t value);
  // The three sizes of the table head whose sum leads to the first record; at least 34 in all.
  DocumentBuilder& headSizes(std::uint16_t at0, std::uint16_t at28, std::uint16_t at30);
  DocumentBuilder& recordCountField(std::uint16_t value);
  DocumentBuilder& add(const TestRecord& record);
  DocumentBuilder& addRaw(std::vector<std::uint8_t> recordBytes);

  std::vector<std::uint8_t> bytes(DocumentLayout* layout = nullptr) const;

 private:
  std::uint16_t version_ = 1000;
  std::optional<std::uint16_t> chunkCount_;
  std::optional<std::uint32_t> firstChunk_;
  std::optional<std::uint16_t> entryCount_;
  std::size_t gap_ = 0;
  std::vector<std::vector<std::uint8_t>> chunks_;
  std::vector<std::vector<std::uint8_t>> entries_;
  std::optional<std::uint32_t> sectionLength_;
  std::uint16_t headSizes_[3] = {36, 2, 2};
  std::optional<std::uint16_t> recordCount_;
  std::vector<std::vector<std::uint8_t>> records_;
};

// A movable global block that the test owns and frees.
class ScopedGlobal {
 public:
  ScopedGlobal() = default;
  explicit ScopedGlobal(HGLOBAL handle) : handle_(handle) {}
  ~ScopedGlobal();
  ScopedGlobal(ScopedGlobal&& other) noexcept : handle_(other.release()) {}
  ScopedGlobal& operator=(ScopedGlobal&& other) noexcept;
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;

  // A new movable block holding exactly these bytes; an empty block is never made, so a
  // one-byte block stands in for no bytes.
  static ScopedGlobal holding(const std::vector<std::uint8_t>& bytes);

  HGLOBAL get() const { return handle_; }
  HGLOBAL* out() { return &handle_; }
  HGLOBAL release();
  // The block's whole content.
  std::vector<std::uint8_t> contents() const;

 private:
  HGLOBAL handle_ = nullptr;
};

// The document as a block for KQ_Export.
inline ScopedGlobal documentBlock(const DocumentBuilder& builder) {
  return ScopedGlobal::holding(builder.bytes());
}

}  // namespace kqcss::test
