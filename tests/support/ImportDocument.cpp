// Places the records of an import block into the smallest document block an export accepts.
#include "support/ImportDocument.h"

#include <cstring>

namespace kqcss::test {
namespace {

constexpr std::size_t kImportHeader = 12;
constexpr std::size_t kRecordHead = 274;
constexpr std::size_t kDocumentHeader = 14;
constexpr std::size_t kTableHead = 34;  // three sizes at 0, 28 and 30, the count at 32
constexpr std::uint16_t kVersion = 2000;
constexpr std::uint32_t kMaxRecords = 0xFFFF;

std::uint32_t load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

}  // namespace

std::vector<std::uint8_t> documentFromImportBlock(const std::uint8_t* block, std::size_t size) {
  if (block == nullptr || size < kImportHeader) return {};
  std::uint32_t first = load32(block + 4);
  std::uint32_t count = load32(block + 8);
  if (count > kMaxRecords || first < kImportHeader || first > size) return {};

  // Find where the records end, stepping by their lengths within the block.
  std::size_t end = first;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (size - end < kRecordHead) return {};
    std::uint32_t length = load32(block + end);
    if (length < kRecordHead || length > size - end) return {};
    end += length;
  }
  std::size_t recordBytes = end - first;

  // Header, one chunk of one unit and no data, the section head, the table head, records.
  constexpr std::size_t kChunk = 4 + 2 + 4;
  constexpr std::size_t kSection = kDocumentHeader + kChunk;
  std::vector<std::uint8_t> doc(kSection + 8 + kTableHead + recordBytes, 0);
  put16(doc, 0, kVersion);
  put16(doc, 2, 1);                         // one chunk
  put32(doc, 4, kDocumentHeader);           // right after the header
  put32(doc, kDocumentHeader, 0x00020000);  // tag 2, L = 0: one unit follows
  put32(doc, kDocumentHeader + 6, 0);       // no chunk data
  put32(doc, kSection + 4, static_cast<std::uint32_t>(8 + kTableHead + recordBytes));
  std::size_t head = kSection + 8;
  put16(doc, head + 0, static_cast<std::uint16_t>(kTableHead));
  put16(doc, head + 32, static_cast<std::uint16_t>(count));
  if (recordBytes != 0) std::memcpy(doc.data() + head + kTableHead, block + first, recordBytes);
  return doc;
}

}  // namespace kqcss::test
