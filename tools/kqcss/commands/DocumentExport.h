// Exporting a document block through the filter, by the host's file mode or its memory block.
#pragma once

#include <string>

#include "kqcss/Bytes.h"
#include "kqcss/commands/Command.h"

namespace kqcss::tool {

struct ExportTarget {
  std::string output = "-";  // a file, or "-" for standard output
  bool memory = false;       // --memory: through the memory block even for a file
};

// Checks the document first, so that the filter never sees bytes that run past their own end,
// then calls KQ_Export: onto the handle of a (temporary) output file in file mode, or into a
// memory block whose text the tool writes out. Standard output, devices and pipes always take
// the memory block, since the file mode cuts the file at its position first. Throws ToolError
// naming subject, with the filter's result code; hint is added to a result 11 message.
void exportDocument(Bytes document, const std::string& subject, const ExportTarget& target,
                    ToolStreams& streams, const std::string& hint = "");

// The output option and --memory, shared by export and convert.
void addExportTargetOptions(CLI::App& command, ExportTarget& target);

}  // namespace kqcss::tool
