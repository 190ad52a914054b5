// The style table of a document block: where each record lies, found once by the exporter.
#include "export/StyleTable.h"

#include <cassert>
#include <cstddef>
#include <cstring>

namespace kqcss {

StyleRecordHead StyleTable::headAt(std::size_t position) const {
  assert(position >= 1 && position <= count());
  StyleRecordHead head;
  std::memcpy(&head, recordAt(position), kRecordHeadBytes);
  return head;
}

std::u16string StyleTable::nameAt(std::size_t position, std::size_t maxUnits) const {
  assert(position >= 1 && position <= count());
  const unsigned char* record = recordAt(position);
  std::size_t units = loadAt<std::uint16_t>(record, offsetof(StyleRecordHead, nameSize)) / 2;
  // The limit bounds the scan too: nameSize 10 with maxUnits 3 reads three units, so "body" comes
  // back as "bod".
  if (units > maxUnits) units = maxUnits;
  std::u16string name;
  for (std::size_t i = 0; i < units; ++i) {
    auto unit = loadAt<char16_t>(record, kRecordHeadBytes + 2 * i);
    if (unit == 0) break;
    name.push_back(unit);
  }
  return name;
}

}  // namespace kqcss
