// The Importer: one call of KQ_Import, from CSS text to a new style-table block for the host.
#pragma once

namespace kqcss {

class Importer {
 public:
  // Only stores the arguments; allocates nothing.
  Importer(void* reserved1, void* reserved2, const void* text, void** outHandle, void* reserved3,
           void* reserved4);
  ~Importer();
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  // The whole import; completes or throws a Result.
  void run();

 private:
  void* reserved1_;
  void* reserved2_;
  const void* text_;
  void** outHandle_;
  void* reserved3_;
  void* reserved4_;
};

}  // namespace kqcss
