// Length texts as the mapping reads them: the usual number and unit in one pass, without the
// copies of the general reading, and every other text by parseLength.
#pragma once

#include <string_view>

#include "values/Lengths.h"

namespace kqcss {

// Exactly what parseLength(text) gives, the value to the bit.
Length readLength(std::string_view text);

}  // namespace kqcss
