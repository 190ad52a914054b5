// Style names as selectors: the record's UTF-16 name becomes the text of a plain selector.
#pragma once

#include <memory>

#include "export/StyleRecord.h"
#include "model/Selectors.h"

namespace kqcss {

struct StyleSelector {
  std::unique_ptr<SimpleSelector> selector;  // the caller's
  bool isBody = false;                       // the style named "body", in any ASCII case
};

// The selector for a record's name: the name in the ANSI code page with blanks turned into
// "_". Throws Result::BadStyleName for a name holding one of # { } / @ \, which cannot stand
// in a selector. A name the code page cannot express gives an empty text.
StyleSelector makeSelector(const StyleRecord& record);

}  // namespace kqcss
