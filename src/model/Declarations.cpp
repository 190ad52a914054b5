// Declarations: one property id and its value text.
#include "model/Declarations.h"

#include <cstring>

#include "values/Chars.h"

namespace kqcss {

Declaration::~Declaration() { value_.release(size_); }

bool Declaration::equals(const Declaration& other) const {
  return property_ == other.property_ && value() == other.value();
}

bool Declaration::valueIs(std::string_view text) const {
  return equalsIgnoringAsciiCase(value(), text);
}

ColorDecl::~ColorDecl() = default;

DisplayDecl::~DisplayDecl() = default;

}  // namespace kqcss
