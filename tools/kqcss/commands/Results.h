// The filter's result codes in the tool's messages: "(result 1: bad input)".
#pragma once

#include <cstdint>
#include <string>

#include "ResultCodes.h"

namespace kqcss::tool {

// "result 1: bad input"; "result 7" for a code the filter does not list.
std::string resultLabel(std::uint16_t code);

// The message followed by " (result N: meaning)".
std::string withResult(const std::string& message, std::uint16_t code);

}  // namespace kqcss::tool
