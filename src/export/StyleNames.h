// Style names as selectors: the record's UTF-16 name becomes the text of a plain selector.
#pragma once

#include <string>
#include <string_view>

#include "export/StyleRecord.h"

namespace kqcss {

// The selector text for a record's name: the name in the ANSI code page with blanks turned into
// "_", made with buffers kept from one name to the next, so that an export of many styles
// converts their names without new allocations.
class SelectorTexts {
 public:
  // The selector text of the record's name, valid until the next call. Throws
  // Result::BadStyleName for a name holding one of # { } / @ \, which cannot stand in a
  // selector; a name the code page cannot express gives an empty text.
  std::string_view textOf(const StyleRecord& record);
  // Whether the record is the style named "body", in any ASCII case.
  static bool isBody(const StyleRecord& record);

 private:
  std::u16string wide_;
  std::string narrow_;
};

}  // namespace kqcss
