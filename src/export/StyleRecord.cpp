// A private copy of one style record: its 274-byte head and its UTF-16 name.
#include "export/StyleRecord.h"

#include <cassert>
#include <cstring>

namespace kqcss {

// Detaches one host record from the document: the constructor copies the fixed head and the name
// into the object, and faceName later reads from that copied head, so changing head() leaves the
// document's bytes alone.
StyleRecord::StyleRecord(const unsigned char* record, std::size_t bytes) {
  assert(bytes >= kRecordHeadBytes);
  std::memcpy(&head_, record, kRecordHeadBytes);
  std::size_t units = head_.nameSize / 2;
  assert(bytes - kRecordHeadBytes >= units * 2);
  (void)bytes;
  // nameSize is in bytes and may include the zero unit: 10 bytes holding "body" and its terminator
  // give 5 units but a length of 4.
  std::size_t length = 0;
  while (length < units && loadAt<char16_t>(record, kRecordHeadBytes + 2 * length) != 0) ++length;
  nameUnits_ = length;
  char16_t* name = inlineName_;
  if (length > kInlineNameUnits) {
    longName_.resize(length);
    name = longName_.data();
  }
  std::memcpy(name, record + kRecordHeadBytes, 2 * length);
}

std::string_view StyleRecord::faceName() const {
  const char* face = head_.faceName;
  // A face name filling all 32 bytes has no zero byte, so the search is bounded.
  const void* zero = std::memchr(face, 0, sizeof head_.faceName);
  std::size_t length = zero != nullptr
                           ? static_cast<std::size_t>(static_cast<const char*>(zero) - face)
                           : sizeof head_.faceName;
  return std::string_view(face, length);
}

}  // namespace kqcss
