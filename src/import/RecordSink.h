// What the import mapping writes into: the head of the record being built and its bytes.
#pragma once

#include <cstdint>

#include "host/Layouts.h"

namespace kqcss {

// The record under construction, as the mapping sees it. The importer implements it; the
// mapping writes head fields directly and appends attribute blocks in their final order.
class RecordSink {
 public:
  // Adds bytes to the end of the current record and counts them in the head's record length.
  // May raise the importer's result code when the output block cannot grow.
  virtual void append(const void* bytes, std::uint32_t length) = 0;

  // The head of the current record; it is copied over the record when the record is complete.
  virtual StyleRecordHead& head() = 0;

 protected:
  ~RecordSink() = default;
};

}  // namespace kqcss
