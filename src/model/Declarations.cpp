// Declarations: one property id and its value text.
#include "model/Declarations.h"

#include <utility>

#include "values/Chars.h"

namespace kqcss {

Declaration::Declaration(std::int16_t property, std::string value)
    : property_(property), value_(std::move(value)) {}

Declaration::~Declaration() = default;

bool Declaration::equals(const Declaration& other) const {
  return property_ == other.property_ && value_ == other.value_;
}

bool Declaration::valueIs(std::string_view text) const {
  return equalsIgnoringAsciiCase(value_, text);
}

ColorDecl::~ColorDecl() = default;

DisplayDecl::~DisplayDecl() = default;

}  // namespace kqcss
