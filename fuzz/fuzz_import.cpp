// Feeds arbitrary bytes to KQ_Import as ANSI or UTF-16 text; every input must end in a result code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> text(data, data + size);
  // A zero byte ends ANSI text; a whole zero unit must end UTF-16 text, as the host guarantees.
  text.push_back(0);
  if (text.size() % 2 != 0) text.push_back(0);
  text.push_back(0);
  text.push_back(0);
  void* handle = nullptr;
  if (KQ_Import(nullptr, nullptr, text.data(), &handle, nullptr, nullptr) == 0) {
    GlobalFree(handle);
  }
  return 0;
}
