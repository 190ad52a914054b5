// Parent styles: a record loses every attribute equal to its parent's, as already reduced.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "export/StyleRecord.h"
#include "export/StyleTable.h"

namespace kqcss {

// The reduced copy of every record visited so far in one export, by table position (from 1),
// so that a child is compared with its parent as the export has already reduced it.
class VisitedStyles {
 public:
  // Keeps a copy of the record under its position, replacing an earlier one.
  void store(std::size_t position, const StyleRecord& record);
  // Makes room for the copies of a table of `count` records at once.
  void reserve(std::size_t count) { byPosition_.reserve(count); }
  // The copy stored under the position, or nullptr; borrowed until the next store.
  const StyleRecord* find(std::size_t position) const;

 private:
  std::vector<std::optional<StyleRecord>> byPosition_;  // slot 0 is position 1
};

// Resets in `copy` every attribute equal to its parent's (the record at its parent number)
// and stores the result in `visited` under `position`. A parent number of 1 or less, one
// beyond the table, or a parent named "body" leaves the attributes as they are.
void compareWithParent(StyleRecord& copy, std::size_t position, const StyleTable& table,
                       VisitedStyles& visited);

}  // namespace kqcss
