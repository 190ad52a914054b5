// The Exporter: one call of KQ_Export, from the host's document block to CSS text.
#pragma once

#include <cstdint>

namespace kqcss {

class Exporter {
 public:
  // Stores the arguments; allocates nothing but the empty style sheet.
  Exporter(void* document, void* file, void** outHandle, const void* hostBlock,
           std::int32_t* outCount);
  ~Exporter();
  Exporter(const Exporter&) = delete;
  Exporter& operator=(const Exporter&) = delete;

  // The whole export; completes or throws a Result.
  void run();

 private:
  void* document_;
  void* file_;
  void** outHandle_;
  const void* hostBlock_;
  std::int32_t* outCount_;
};

}  // namespace kqcss
