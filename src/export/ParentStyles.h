// Parent styles: a record loses every attribute equal to its parent's, as already reduced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "export/StyleRecord.h"
#include "export/StyleTable.h"

namespace kqcss {

// The reduced copy of every record visited so far in one export, by table position (from 1),
// so that a child is compared with its parent as the export has already reduced it.
class VisitedStyles {
 public:
  // Keeps a copy of the record under its position, replacing an earlier one, unless the
  // position is one limitTo left out.
  void store(std::size_t position, const StyleRecord& record);
  // Makes room for the positions of a table of `count` records at once.
  void reserve(std::size_t count) { slotOf_.reserve(count); }
  // From now on keeps only the positions marked in `wanted` (slot 0 is position 1): the
  // copies no later record asks for need not be held. An empty list keeps every position.
  void limitTo(std::vector<bool> wanted) { wanted_ = std::move(wanted); }
  // The copy stored under the position, or nullptr; borrowed until the next store.
  const StyleRecord* find(std::size_t position) const;

 private:
  std::vector<std::uint32_t> slotOf_;  // by position - 1: 0 for none, else index + 1 in kept_
  std::vector<StyleRecord> kept_;
  std::vector<bool> wanted_;
};

// Resets in `copy` every attribute equal to its parent's (the record at its parent number)
// and stores the result in `visited` under `position`. A parent number of 1 or less, one
// beyond the table, or a parent named "body" leaves the attributes as they are.
void compareWithParent(StyleRecord& copy, std::size_t position, const StyleTable& table,
                       VisitedStyles& visited);

}  // namespace kqcss
