// Feeds arbitrary bytes to KQ_Import as ANSI or UTF-16 text; every input must end in a result code,
// and a table handed over must be one the host can walk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/HostChecks.h"
#include "fuzz/HostText.h"
#include "kqcss/kqcss.h"
#include "platform/Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> text = hostText(data, size);
  void* handle = nullptr;
  if (KQ_Import(nullptr, nullptr, text.data(), &handle, nullptr, nullptr) == 0) {
    checkImportBlock(handle);
    GlobalFree(handle);
  }
  return 0;
}
