// Generated inputs for the benchmarks: import blocks placed into document blocks.
#include "bench/Generated.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "kqcss/kqcss.h"
#include "support/ImportDocument.h"
#include "platform/Platform.h"

namespace kqcss::bench {

// The caller still owns importBlock afterwards and must release the returned block with
// GlobalFree.
void* documentFromImportBlock(void* importBlock) {
  const auto* table = static_cast<const std::uint8_t*>(GlobalLock(importBlock));
  // The vector owns its bytes, so the import block can be unlocked before the document is
  // allocated.
  const std::vector<std::uint8_t> bytes =
      test::documentFromImportBlock(table, GlobalSize(importBlock));
  GlobalUnlock(importBlock);
  HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(document), bytes.data(), bytes.size());
  GlobalUnlock(document);
  return document;
}

void* generatedDocument(int n) {
  const std::string css = generatedSheet(n);
  void* table = nullptr;
  if (KQ_Import(nullptr, nullptr, css.c_str(), &table, nullptr, nullptr) != 0) return nullptr;
  void* document = documentFromImportBlock(table);
  // The records were copied into the document, so the table block can go before the document is
  // used.
  GlobalFree(table);
  return document;
}

}  // namespace kqcss::bench
