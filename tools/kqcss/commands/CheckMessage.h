// The words of kqcss check for one finding, for the subcommands that show findings.
#pragma once

#include <string>

#include "kqcss/library/FilterCalls.h"

namespace kqcss::tool {

// What the finding says after "FILE:LINE: ", texts printable and cut as check prints them.
std::string checkMessage(const CheckFinding& finding);

}  // namespace kqcss::tool
