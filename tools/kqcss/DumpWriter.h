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

// The same text straight from the bytes, decoding one record at a time: what the dump holds
// besides its text is one record, however large the table. Throws LayoutError as readDump does;
// the text written by then ends before the record that failed.
void writeDumpText(std::ostream& out, Bytes bytes, const std::string& file);

// The JSON text, indented by two spaces, with a final line feed.
std::string dumpJson(const Dump& dump);

}  // namespace kqcss::tool
