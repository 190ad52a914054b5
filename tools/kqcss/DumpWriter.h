// The dump of an import block or a document: every record with its fields and attribute
// blocks, as text for people or as JSON for programs (the JSON form is described in
// tools/README.md and keeps its keys from one version of the tool to the next).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Bytes.h"
#include "RecordDecoder.h"
#include "StyleTable.h"

namespace kqcss::tool {

inline constexpr int kDumpFormatVersion = 1;

struct Dump {
  std::string file;  // as named on the command line, "-" for standard input
  StyleTable table;
  std::vector<DecodedRecord> records;
};

// Finds and decodes every record. Throws LayoutError for a container the tool cannot walk.
Dump readDump(Bytes bytes, std::string file);

void writeDumpText(std::ostream& out, const Dump& dump);

// The JSON text, indented by two spaces, with a final line feed.
std::string dumpJson(const Dump& dump);

}  // namespace kqcss::tool
