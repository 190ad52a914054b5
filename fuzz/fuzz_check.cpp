// Feeds arbitrary bytes to KQ_Check with a listener that touches every text it is given; every
// input must end in the result code the import gives it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kqcss/check.h"
#include "fuzz/HostChecks.h"
#include "fuzz/HostText.h"
#include "kqcss/kqcss.h"
#include "platform/Platform.h"

namespace {

void listen(void* context, std::int32_t, std::uint32_t, const char* text, const char* detail) {
  auto* total = static_cast<std::size_t*>(context);
  if (text != nullptr) *total += std::strlen(text);
  if (detail != nullptr) *total += std::strlen(detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> text = hostText(data, size);
  std::size_t total = 0;
  const std::uint16_t checked = KQ_Check(text.data(), listen, &total);
  void* handle = nullptr;
  const std::uint16_t imported =
      KQ_Import(nullptr, nullptr, text.data(), &handle, nullptr, nullptr);
  if (imported == 0) {
    checkImportBlock(handle);
    GlobalFree(handle);
  }
  if (checked != imported) std::abort();
  return 0;
}
