// The per-property value check of the reader, and the length and number tests it is made of.
#pragma once

#include <cstdint>
#include <string_view>

#include "values/LeadBytes.h"

namespace kqcss {

// True when the value is accepted for the property. The tests run on a lower-cased copy, so
// keywords and units are matched in any case; the caller keeps the value as written. Trail
// bytes stay as they are; a lead byte is in no class, so a value holding one passes only the
// checks that stop before it. Unknown ids, and the shorthands, accept nothing.
bool isValidValue(std::int16_t property, std::string_view value, const LeadBytes& leads);

// A number (digits and dots, one leading "-" allowed) followed by "%" or a two-letter unit
// in lower case (cm em in mm pt px pc); whatever follows the unit is not examined.
bool isLength(std::string_view text);

// Every byte is a digit (so the empty text is one too).
bool isDigitString(std::string_view text);

// An optional "-" and then one digit or more, nothing else.
bool isInteger(std::string_view text);

// An optional "-", any number of blanks, then one byte or more, all digits or dots, with at
// most one dot.
bool isNumber(std::string_view text);

}  // namespace kqcss
