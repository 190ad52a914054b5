// The filter's result codes, as the tool reports them and as it answers for faults it finds
// first.
#pragma once

#include <cstdint>

namespace kqcss::tool {

inline constexpr std::uint16_t kResultOk = 0;
inline constexpr std::uint16_t kResultBadInput = 1;
inline constexpr std::uint16_t kResultMemory = 3;
inline constexpr std::uint16_t kResultOutput = 5;
inline constexpr std::uint16_t kResultFailedConversion = 9;
inline constexpr std::uint16_t kResultNewerData = 10;
inline constexpr std::uint16_t kResultBadStyleName = 11;

}  // namespace kqcss::tool
