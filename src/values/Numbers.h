// Number reading as the C library's atof and strtol do it in the "C" locale, whatever the
// process locale is.
#pragma once

#include <cstdint>
#include <string_view>

namespace kqcss {

// Reads a number the way atof does: leading white space, an optional sign, then the longest
// decimal (or hexadecimal, "inf", "nan") number; 0 when none.
double readDouble(std::string_view text);

// Reads a base-10 integer the way strtol does where long is 32 bits (the host's platform):
// leading white space, an optional sign, digits; 0 when none; clamped to the 32-bit range.
std::int32_t readLong(std::string_view text);

}  // namespace kqcss
