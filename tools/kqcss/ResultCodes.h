// The filter's result codes under the names the tool gave them before it took them from
// kqcss/kqcss.h. The tool's own code uses the KQ_RESULT_ codes; this header goes once its last
// users (the preview and the check) have moved to them.
#pragma once

#include <cstdint>

#include "kqcss/kqcss.h"

namespace kqcss::tool {

inline constexpr std::uint16_t kResultOk = KQ_RESULT_OK;
inline constexpr std::uint16_t kResultBadInput = KQ_RESULT_BAD_INPUT;
inline constexpr std::uint16_t kResultMemory = KQ_RESULT_MEMORY;
inline constexpr std::uint16_t kResultOutput = KQ_RESULT_OUTPUT;
inline constexpr std::uint16_t kResultFailedConversion = KQ_RESULT_BAD_ARGUMENT;
inline constexpr std::uint16_t kResultNewerData = KQ_RESULT_NEWER_DATA;
inline constexpr std::uint16_t kResultBadStyleName = KQ_RESULT_BAD_STYLE_NAME;

}  // namespace kqcss::tool
