// A private copy of one style record: its 274-byte head and its UTF-16 name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/Layouts.h"

namespace kqcss {

// The part of a host style record that the export reads and reduces. The attribute blocks
// behind the name carry nothing the export writes, so they are not copied.
class StyleRecord {
 public:
  // Copies the head and the name of a record of `bytes` bytes. The caller has made sure the
  // record holds at least its head and nameSize bytes of name.
  StyleRecord(const unsigned char* record, std::size_t bytes);

  StyleRecordHead& head() { return head_; }
  const StyleRecordHead& head() const { return head_; }

  // The name's units up to the first zero unit, at most nameSize / 2 of them.
  std::u16string_view name() const {
    return nameUnits_ <= kInlineNameUnits ? std::u16string_view(inlineName_, nameUnits_)
                                          : std::u16string_view(longName_);
  }

  // The face name as stored: at most 32 bytes, up to its first zero byte.
  std::string_view faceName() const;

 private:
  // Most names fit inside the copy itself, so copying a record costs no allocation.
  static constexpr std::size_t kInlineNameUnits = 32;

  StyleRecordHead head_;
  std::size_t nameUnits_ = 0;
  char16_t inlineName_[kInlineNameUnits] = {};
  std::u16string longName_;  // a name longer than the inline room
};

}  // namespace kqcss
