// Generated inputs for the benchmarks.
#include "bench/Generated.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/ImportDocument.h"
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
  const std::vector<std::uint8_t> bytes =
      test::documentFromImportBlock(table, GlobalSize(importBlock));
  GlobalUnlock(importBlock);
  HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(document), bytes.data(), bytes.size());
  GlobalUnlock(document);
  return document;
}

}  // namespace kqcss::bench
