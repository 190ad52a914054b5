// The style table of a document block: where each record lies, found once by the exporter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "export/StyleRecord.h"

namespace kqcss {

// Borrows the document's bytes; each offset points at a record that lies wholly inside them
// and holds at least its head and its name (the exporter checked that while walking).
class StyleTable {
 public:
  StyleTable(const unsigned char* document, std::vector<std::size_t> recordOffsets)
      : document_(document), offsets_(std::move(recordOffsets)) {}

  std::size_t count() const { return offsets_.size(); }

  // The bytes of the record at a position counted from 1.
  const unsigned char* recordAt(std::size_t position) const {
    return document_ + offsets_[position - 1];
  }

  // The head alone, and the name's first units (up to its zero unit, at most maxUnits): a
  // child reads these of a parent without copying the parent's whole name.
  StyleRecordHead headAt(std::size_t position) const;
  std::u16string nameAt(std::size_t position, std::size_t maxUnits) const;

 private:
  const unsigned char* document_;
  std::vector<std::size_t> offsets_;
};

}  // namespace kqcss
