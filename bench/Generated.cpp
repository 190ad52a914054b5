// Generated inputs for the benchmarks: the placing of an import block into a document block.
#include "bench/Generated.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/ImportDocument.h"
#include "platform/Platform.h"

namespace kqcss::bench {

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
