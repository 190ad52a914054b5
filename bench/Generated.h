// Generated inputs for the benchmarks: large style sheets and the document blocks a host holds.
#pragma once

#include <string>

namespace kqcss::bench {

// A sheet of n rules with n distinct selectors and a handful of declarations each.
std::string generatedSheet(int n);

// A document block (a movable global block) holding the records of an import block,
// placed behind a header, one empty chunk, the style table section and its head.
void* documentFromImportBlock(void* importBlock);

}  // namespace kqcss::bench
