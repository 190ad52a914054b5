// Generated inputs for the benchmarks.
#include "bench/Generated.h"

#include <cstdint>
#include <cstring>

#include "filter/Layouts.h"
#include "platform/Platform.h"

namespace kqcss::bench {

std::string generatedSheet(int n) {
  std::string css;
  css.reserve(static_cast<std::size_t>(n) * 120);
  for (int i = 0; i < n; ++i) {
    std::string name = "Style" + std::to_string(i);
    css += name;
    css += " { font: italic bold 12pt/14pt 'Times New Roman', serif; color: #";
    css += std::to_string(100000 + i % 800000).substr(0, 6);
    css += "; margin: 1pt 2pt; text-align: center; border-left: 1pt solid red }\n";
  }
  return css;
}

void* documentFromImportBlock(void* importBlock) {
  const auto* table = static_cast<const std::uint8_t*>(GlobalLock(importBlock));
  const auto header = loadAt<ImportBlockHeader>(table, 0);
  const std::uint32_t recordBytes = header.totalSize - kImportHeaderBytes;

  // header (14), chunk: tag, one unit, length 0 (10), section: reserved, length (8), table head (34)
  constexpr std::uint32_t kChunkAt = 14, kSectionAt = 24, kHeadAt = 32, kHeadBytes = 34;
  const std::uint32_t size = kHeadAt + kHeadBytes + recordBytes;
  HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* doc = static_cast<std::uint8_t*>(GlobalLock(document));
  storeAt<std::uint16_t>(doc, 0, 2000);
  storeAt<std::uint16_t>(doc, 2, 1);
  storeAt<std::uint32_t>(doc, 4, kChunkAt);
  storeAt<std::uint32_t>(doc, kChunkAt, 0x00020000);
  storeAt<std::uint32_t>(doc, kSectionAt + 4, kHeadBytes + recordBytes + 8);
  storeAt<std::uint16_t>(doc, kHeadAt, kHeadBytes);
  storeAt<std::uint16_t>(doc, kHeadAt + 32, static_cast<std::uint16_t>(header.recordCount));
  std::memcpy(doc + kHeadAt + kHeadBytes, table + kImportHeaderBytes, recordBytes);
  GlobalUnlock(document);
  GlobalUnlock(importBlock);
  return document;
}

}  // namespace kqcss::bench
