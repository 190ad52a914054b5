// Feeds arbitrary bytes to KQ_Export as the host's document block, in memory mode.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE, size);
  if (document == nullptr) return 0;
  if (size > 0) {
    void* p = GlobalLock(document);
    std::memcpy(p, data, size);
    GlobalUnlock(document);
  }
  void* text = nullptr;
  std::int32_t count = 0;
  if (KQ_Export(document, INVALID_HANDLE_VALUE, &text, nullptr, &count) == 0) GlobalFree(text);
  GlobalFree(document);
  return 0;
}
