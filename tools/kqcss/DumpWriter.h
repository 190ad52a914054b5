// The dump of an import block or a document: every record with its fields and attribute
// blocks, as text for people or as JSON for programs (the JSON form is described in
// tools/README.md and keeps its keys from one version of the tool to the next).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kqcss/Bytes.h"
#include "kqcss/RecordDecoder.h"
#include "kqcss/StyleTable.h"

namespace kqcss::tool {

inline constexpr int kDumpFormatVersion = 1;

struct Dump {
  std::string file;  // as named on the command line, "-" for standard input
  StyleTable table;
  std::vector<DecodedRecord> records;
};

// Finds and decodes every record. Throws a ToolError of inBytes for a container the tool cannot
// walk.
Dump readDump(Bytes bytes, std::string file);

void writeDumpText(std::ostream& out, const Dump& dump);

// The same text straight from the bytes, decoding one attribute block at a time: what the dump
// holds besides the bytes is the list of record spans and one record head, however many records
// and blocks there are. The whole table is checked first, so a ToolError (as readDump throws)
// comes before anything is written.
void writeDumpText(std::ostream& out, Bytes bytes, const std::string& file);

// The JSON text, indented by two spaces, with a final line feed.
std::string dumpJson(const Dump& dump);

// The same JSON, byte for byte, written as writeDumpText writes its text: checked first, then
// one attribute block at a time.
void writeDumpJson(std::ostream& out, Bytes bytes, const std::string& file);

}  // namespace kqcss::tool
