// Generated inputs for the benchmarks: large style sheets and the document blocks a host holds.
#pragma once

#include <string>

#include "support/GeneratedSheets.h"

namespace kqcss::bench {

// A sheet of n rules with n distinct selectors: the same sheet the golden outputs pin.
using test::generatedSheet;

// A document block (a movable global block) holding the records of an import block,
// placed behind a header, one empty chunk, the style table section and its head.
void* documentFromImportBlock(void* importBlock);

// The document a host holds after importing generatedSheet(n); null when the import fails.
void* generatedDocument(int n);

}  // namespace kqcss::bench
