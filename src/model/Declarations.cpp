// Declarations: one property id and its value text.
#include "model/Declarations.h"

namespace kqcss {

Declaration::~Declaration() { value_.release(size_); }

ColorDecl::~ColorDecl() = default;

DisplayDecl::~DisplayDecl() = default;

}  // namespace kqcss
